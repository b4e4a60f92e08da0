#include "pages/channel_table.hpp"

#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QStyledItemDelegate>

namespace pages {

namespace {

// The item delegate of the table, which remembers the text editor it opened last, so that the
// table can commit it on request.
class EditorDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        editor_ = editor;
        return editor;
    }

    QWidget* editor() const { return editor_; }

private:
    mutable QPointer<QWidget> editor_;
};

// A key that starts typing into a cell: printable text without Ctrl, Alt or Meta.
bool types_text(const QKeyEvent& key)
{
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        return false;
    }
    const QString text = key.text();
    return !text.isEmpty() && text.at(0).isPrint();
}

}  // namespace

ChannelTable::ChannelTable(QWidget* parent) : QTableWidget(parent)
{
    setItemDelegate(new EditorDelegate(this));
    setTabKeyNavigation(true);
    setEditTriggers(DoubleClicked | EditKeyPressed | AnyKeyPressed);
}

void ChannelTable::commit_open_editor()
{
    QWidget* editor = static_cast<EditorDelegate*>(itemDelegate())->editor();
    if (state() == EditingState && editor != nullptr) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void ChannelTable::set_cell_box(int row, int column, QComboBox* box)
{
    setCellWidget(row, column, box);
    box->installEventFilter(this);
}

void ChannelTable::changeEvent(QEvent* event)
{
    QTableWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        resizeColumnsToContents();
    }
}

bool ChannelTable::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    const bool by_key = (trigger == EditKeyPressed || trigger == AnyKeyPressed) &&
                        event != nullptr && event->type() == QEvent::KeyPress;
    if (auto* box = qobject_cast<QComboBox*>(indexWidget(index))) {
        // The cell has no item of its own: a text editor opened here would edit nothing the
        // user can see.
        if (by_key && (trigger == EditKeyPressed || types_text(*static_cast<QKeyEvent*>(event)))) {
            open_box(box, trigger == AnyKeyPressed ? event : nullptr);
            return true;
        }
        return false;
    }
    QTableWidgetItem* item = itemFromIndex(index);
    if (trigger == EditKeyPressed && item != nullptr &&
        (item->flags() & Qt::ItemIsUserCheckable) && !(item->flags() & Qt::ItemIsEditable)) {
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        return true;
    }
    return QTableWidget::edit(index, trigger, event);
}

void ChannelTable::open_box(QComboBox* box, QEvent* typed)
{
    box->setFocus(Qt::OtherFocusReason);
    if (!box->isEditable()) {
        box->showPopup();
        return;
    }
    text_before_ = box->currentText();
    const auto* key = static_cast<QKeyEvent*>(typed);
    if (key != nullptr && key->key() != Qt::Key_Space) {
        box->setEditText(key->text());  // typing replaces the cell's text, as in a text cell
    } else {
        box->lineEdit()->selectAll();
    }
}

bool ChannelTable::eventFilter(QObject* watched, QEvent* event)
{
    auto* box = qobject_cast<QComboBox*>(watched);
    if (box == nullptr) {
        return QTableWidget::eventFilter(watched, event);
    }
    if (event->type() == QEvent::FocusIn && box->isEditable()) {
        text_before_ = box->currentText();
    }
    if (event->type() != QEvent::KeyPress) {
        return QTableWidget::eventFilter(watched, event);
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        return false;  // Alt+Down opens the list, as in any combo box
    }
    switch (key->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Up:
    case Qt::Key_Down:
        leave_box(box, event);
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (box->isEditable()) {
            return false;  // they move the text cursor
        }
        leave_box(box, event);
        return true;
    case Qt::Key_Escape:
        if (box->isEditable()) {
            box->setEditText(text_before_);
        }
        leave_box(box, nullptr);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
    case Qt::Key_F2:
        if (box->isEditable()) {
            return false;  // Enter commits the typed unit
        }
        box->showPopup();
        return true;
    default:
        return false;
    }
}

void ChannelTable::leave_box(QComboBox* box, QEvent* key)
{
    // The box may have got the focus from a click, elsewhere than the current cell.
    setCurrentIndex(indexAt(box->geometry().center()));
    // Losing the focus ends the box's edit (an editable box commits what was typed).
    setFocus(Qt::OtherFocusReason);
    if (key != nullptr) {
        const auto* k = static_cast<QKeyEvent*>(key);
        QKeyEvent copy(QEvent::KeyPress, k->key(), k->modifiers(), k->text());
        QCoreApplication::sendEvent(this, &copy);
    }
}

}  // namespace pages
