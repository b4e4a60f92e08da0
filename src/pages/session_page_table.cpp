// The channel table: one row per channel record, rebuilt from the records by every fill, and
// the edits of its cells and boxes written straight into the records.

#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>

#include "common/format.hpp"
#include "dsp/levels.hpp"
#include "pages/channel_table.hpp"
#include "pages/channel_values.hpp"
#include "pages/session_page.hpp"

namespace pages {

namespace {

// Calibration factors and references with up to ten significant digits.
QString number_text(double value) { return QString::fromStdString(common::format_g(value, 10)); }

QString text_of(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Shows `unit` in an editable unit box, on its item when it is one.
void show_unit(QComboBox& box, const std::string& unit)
{
    const QString text = QString::fromStdString(unit);
    const int item = box.findText(text);
    if (item >= 0) {
        box.setCurrentIndex(item);
    }
    box.setEditText(text);
}

QComboBox* unit_box()
{
    auto* box = new QComboBox;
    box->setEditable(true);
    // The list stays the table of known units, and a typed unit is taken as typed: "pa" is
    // not "Pa", so neither the completion nor Enter may turn one into the other.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->completer()->setCaseSensitivity(Qt::CaseSensitive);
    // A text field takes a dropped file as its text; files dropped on the table go to the page.
    box->lineEdit()->setAcceptDrops(false);
    for (const auto& entry : dsp::DB_REFERENCE) {
        box->addItem(text_of(entry.first));
    }
    return box;
}

}  // namespace

void SessionPage::fill_table()
{
    {
        auto filling = program_is_filling();
        // The old boxes are deleted only once control returns to the event loop; until then a
        // box losing the focus would still report an edit for a row that is gone or is now
        // another channel's.
        for (int row = 0; row < table_->rowCount(); ++row) {
            if (auto* type = qobject_cast<QComboBox*>(table_->cellWidget(row, TYPE))) {
                type->disconnect(this);
            }
            if (auto* unit = qobject_cast<QComboBox*>(table_->cellWidget(row, UNIT))) {
                unit->disconnect(this);
                unit->lineEdit()->disconnect(this);
            }
        }
        table_->setRowCount(0);
        table_->setRowCount(static_cast<int>(session_.channels.size()));
        for (int row = 0; row < table_->rowCount(); ++row) {
            fill_row(row);
        }
    }
    table_->resizeColumnsToContents();
}

void SessionPage::fill_row(int row)
{
    const files::ChannelRecord& channel = session_.channels.at(static_cast<std::size_t>(row));
    auto* show = new QTableWidgetItem;
    show->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    show->setCheckState(channel.show ? Qt::Checked : Qt::Unchecked);
    table_->setItem(row, SHOW, show);
    table_->setItem(row, NAME, new QTableWidgetItem(QString::fromStdString(channel.name)));
    table_->setItem(row, CAL, new QTableWidgetItem(number_text(channel.cal)));
    table_->setItem(row, REF, new QTableWidgetItem(number_text(channel.ref)));

    // The boxes are connected only once they show the record, so filling reports no edit.
    auto* type = new QComboBox;
    const std::string& dataset = session_.files.at(static_cast<std::size_t>(channel.file)).dataset;
    for (std::string_view label : files::channel_types(session_.type, dataset)) {
        type->addItem(text_of(label));
    }
    type->setCurrentText(QString::fromStdString(channel.type));
    connect(type, &QComboBox::currentTextChanged, this, [this, row](const QString& text) {
        guarded([&] {
            if (!filling_ && static_cast<std::size_t>(row) < session_.channels.size()) {
                type_changed(row, text.toStdString());
            }
        });
    });
    table_->set_cell_box(row, TYPE, type);

    QComboBox* unit = unit_box();
    show_unit(*unit, channel.unit);
    const auto unit_edit = [this, row, unit] {
        guarded([&] { unit_changed(row, unit->currentText().toStdString()); });
    };
    connect(unit, &QComboBox::activated, this, unit_edit);
    connect(unit->lineEdit(), &QLineEdit::editingFinished, this, unit_edit);
    table_->set_cell_box(row, UNIT, unit);
}

void SessionPage::cell_changed(int row, int column)
{
    if (filling_ || row < 0 || static_cast<std::size_t>(row) >= session_.channels.size()) {
        return;
    }
    files::ChannelRecord& channel = session_.channels[static_cast<std::size_t>(row)];
    const QTableWidgetItem* item = table_->item(row, column);
    if (item != nullptr) {
        const std::string typed = item->text().toStdString();
        if (column == SHOW) {
            channel.show = item->checkState() == Qt::Checked;
        } else if (column == NAME) {
            if (std::optional<std::string> name = accepted_name(typed)) {
                channel.name = *name;
            }
            fill_channel_choice();
        } else if (column == CAL || column == REF) {
            const NumberColumn kind = column == CAL ? NumberColumn::cal : NumberColumn::ref;
            if (std::optional<double> value = accepted_number(kind, typed)) {
                (column == CAL ? channel.cal : channel.ref) = *value;
            } else {
                show_error(rejected_number_message(typed));
            }
        }
    }
    // Also after a refused number: the cell shows the stored value again, and the edit counts
    // as a change.
    write_cells(row);
    changed();
}

void SessionPage::write_cells(int row)
{
    auto filling = program_is_filling();
    const files::ChannelRecord& channel = session_.channels.at(static_cast<std::size_t>(row));
    if (QTableWidgetItem* name = table_->item(row, NAME)) {
        name->setText(QString::fromStdString(channel.name));
    }
    if (auto* unit = qobject_cast<QComboBox*>(table_->cellWidget(row, UNIT))) {
        show_unit(*unit, channel.unit);
    }
    if (QTableWidgetItem* cal = table_->item(row, CAL)) {
        cal->setText(number_text(channel.cal));
    }
    if (QTableWidgetItem* ref = table_->item(row, REF)) {
        ref->setText(number_text(channel.ref));
    }
}

void SessionPage::type_changed(int row, const std::string& text)
{
    session_.channels.at(static_cast<std::size_t>(row)).type = text;
    on_dirty_();
}

void SessionPage::unit_changed(int row, std::string_view unit)
{
    if (filling_ || row < 0 || static_cast<std::size_t>(row) >= session_.channels.size()) {
        return;
    }
    files::ChannelRecord& channel = session_.channels[static_cast<std::size_t>(row)];
    const std::optional<std::string> accepted = accepted_unit(unit, channel.unit);
    if (!accepted) {
        return;
    }
    channel.unit = *accepted;
    // A new unit always brings its own reference, also over one the user typed.
    channel.ref = dsp::default_reference(channel.unit);
    write_cells(row);
    changed();
}

}  // namespace pages
