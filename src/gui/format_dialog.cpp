/*
 * Builds a form for editing a PlotFormat and moves values between the two. Two tables tie the text
 * and font size fields to their widgets, and the constructor, set_values and values all walk them;
 * the remaining fields are handled by name in each of the three. The constructor fills the widgets
 * through set_values, and values() reads them back into a new PlotFormat. Loading a template goes
 * through set_values too, and saving one writes what values() returns, so a template holds what
 * the form shows at that moment, accepted or not.
 */
#include "gui/format_dialog.hpp"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <system_error>

#include "gui/guard.hpp"

namespace gui {

namespace {

using files::PlotFormat;

// One text field of the format. The member pointer lets the same loop write `fmt.*field` from the
// line edit and read it back.
struct TextEntry {
    std::string_view key;
    std::string PlotFormat::*field;
    const char* row;
    const char* placeholder;
};
constexpr std::array<TextEntry, 3> TEXT_ENTRIES = {{
    {"title", &PlotFormat::title, "Title", "no title"},
    {"x_label", &PlotFormat::x_label, "X axis name", "automatic"},
    {"y_label", &PlotFormat::y_label, "Y axis name", "automatic"},
}};

// One font size, linked by two member pointers: `field` into the PlotFormat and `entry` into the
// dialog's Numbers. The key also finds the range, so "title_size" leads to its limit, to the box
// `numbers.title_size` and to `fmt.title_size`.
struct SizeEntry {
    std::string_view key;
    int PlotFormat::*field;
    QSpinBox* FormatDialog::Numbers::*entry;
    const char* row;
};
constexpr std::array<SizeEntry, 3> SIZE_ENTRIES = {{
    {"title_size", &PlotFormat::title_size, &FormatDialog::Numbers::title_size, "Title font size"},
    {"label_size", &PlotFormat::label_size, &FormatDialog::Numbers::label_size,
     "Axis name font size"},
    {"tick_size", &PlotFormat::tick_size, &FormatDialog::Numbers::tick_size,
     "Axis number font size"},
}};

// `key` must be one of the keys in files::LIMITS, because the search result is dereferenced
// directly. A new SIZE_ENTRIES row therefore needs a limit with the same key.
const files::Limit& limit_of(std::string_view key)
{
    return *std::find_if(files::LIMITS.begin(), files::LIMITS.end(),
                         [key](const files::Limit& limit) { return limit.key == key; });
}

QString qstring(const std::string& text) { return QString::fromStdString(text); }

QString qstring(std::string_view text)
{
    // A string_view need not end in a null character, so the length is passed along.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

const QString TEMPLATE_FILTER = QStringLiteral("Plot template (*.json)");

}  // namespace

FormatDialog::FormatDialog(const PlotFormat& fmt, bool with_scales, QWidget* parent,
                           bool with_log, DialogHooks dialog_hooks)
    : QDialog(parent), hooks(std::move(dialog_hooks))
{
    setWindowTitle(QStringLiteral("Plot format"));
    setMinimumWidth(420);

    form = new QFormLayout;
    for (std::size_t i = 0; i < TEXT_ENTRIES.size(); ++i) {
        auto* edit = new QLineEdit(this);
        edit->setPlaceholderText(QString::fromUtf8(TEXT_ENTRIES[i].placeholder));
        // `texts` keeps the order of TEXT_ENTRIES; set_values and values rely on index i meaning
        // the same field in both.
        texts[i] = {TEXT_ENTRIES[i].key, edit};
        form->addRow(QString::fromUtf8(TEXT_ENTRIES[i].row), edit);
    }
    for (std::size_t i = 0; i < SIZE_ENTRIES.size(); ++i) {
        auto* box = new QSpinBox(this);
        const files::Limit& limit = limit_of(SIZE_ENTRIES[i].key);
        // Set before any value arrives: a spin box clamps what it is given to its current range,
        // which is 0 to 99 until changed.
        box->setRange(static_cast<int>(limit.low), static_cast<int>(limit.high));
        numbers.*SIZE_ENTRIES[i].entry = box;
        form->addRow(QString::fromUtf8(SIZE_ENTRIES[i].row), box);
    }
    numbers.line_width = new QDoubleSpinBox(this);
    // Numbers read and shown the same way whatever the system's locale.
    numbers.line_width->setLocale(QLocale::c());
    const files::Limit& width_limit = limit_of("line_width");
    numbers.line_width->setRange(width_limit.low, width_limit.high);
    // Only the arrows and the wheel move by 0.5; a typed value in between is kept to the box's two
    // decimals, so 1.25 stays 1.25.
    numbers.line_width->setSingleStep(0.5);
    form->addRow(QStringLiteral("Line width"), numbers.line_width);

    grid = new QCheckBox(QStringLiteral("Show grid"), this);
    form->addRow(QString(), grid);

    x_log = new QCheckBox(QStringLiteral("Logarithmic frequency axis"), this);
    if (with_scales || with_log) {
        form->addRow(QString(), x_log);
    } else {
        // The box is a child of the dialog but in no layout, so unhidden it would be drawn over
        // the form's corner. It still exists because set_values and values use it either way,
        // which carries the format's `x_log` through unchanged.
        x_log->hide();
    }

    y_scale = new QComboBox(this);
    for (std::string_view scale : files::Y_SCALES) {
        y_scale->addItem(qstring(scale));
    }
    if (with_scales) {
        form->addRow(QStringLiteral("PSD scale"), y_scale);
    } else {
        // As with `x_log`, the hidden combo box still holds the format's scale and gives it back
        // in values().
        y_scale->hide();
    }

    load_button = new QPushButton(QStringLiteral("Load template…"), this);
    save_button = new QPushButton(QStringLiteral("Save as template…"), this);
    connect(load_button, &QPushButton::clicked, this, [this] { ask_load(); });
    connect(save_button, &QPushButton::clicked, this, [this] { ask_save(); });
    auto* template_row = new QHBoxLayout;
    template_row->addWidget(load_button);
    template_row->addWidget(save_button);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // OK only closes the dialog with Accepted. The format passed in is never written to; the
    // result is read through values().
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(template_row);
    layout->addWidget(buttons);

    // Comes last because set_values touches every input widget, and the scale can only be selected
    // once the combo box has its items.
    set_values(fmt);
}

// Overwrites every field, hidden ones included. Numbers outside a box's range are clamped to it,
// so values() may return something other than what was set.
void FormatDialog::set_values(const PlotFormat& fmt)
{
    for (std::size_t i = 0; i < TEXT_ENTRIES.size(); ++i) {
        texts[i].second->setText(qstring(fmt.*TEXT_ENTRIES[i].field));
    }
    for (std::size_t i = 0; i < SIZE_ENTRIES.size(); ++i) {
        (numbers.*SIZE_ENTRIES[i].entry)->setValue(fmt.*SIZE_ENTRIES[i].field);
    }
    numbers.line_width->setValue(fmt.line_width);
    grid->setChecked(fmt.grid);
    x_log->setChecked(fmt.x_log);
    const int item = y_scale->findText(qstring(fmt.y_scale), Qt::MatchExactly | Qt::MatchCaseSensitive);
    // findText gives -1 for a scale that is not in the list; the current choice then stays,
    // whereas setting index -1 would clear it and make values() return an empty scale.
    if (item >= 0) {
        y_scale->setCurrentIndex(item);
    }
}

PlotFormat FormatDialog::values() const
{
    PlotFormat fmt;
    for (std::size_t i = 0; i < TEXT_ENTRIES.size(); ++i) {
        // Surrounding blanks are dropped, so " Level " becomes "Level" and a text of blanks alone
        // counts as empty.
        fmt.*TEXT_ENTRIES[i].field = texts[i].second->text().trimmed().toStdString();
    }
    for (std::size_t i = 0; i < SIZE_ENTRIES.size(); ++i) {
        fmt.*SIZE_ENTRIES[i].field = (numbers.*SIZE_ENTRIES[i].entry)->value();
    }
    fmt.line_width = numbers.line_width->value();
    fmt.grid = grid->isChecked();
    fmt.x_log = x_log->isChecked();
    fmt.y_scale = y_scale->currentText().toStdString();
    return fmt;
}

void FormatDialog::ask_save()
{
    guarded(this, hooks, [this] {
        const QString path = hooks.save_file_name(this, QStringLiteral("Save plot template"),
                                                  QString(), TEMPLATE_FILTER);
        // An empty path means the user cancelled, which is no error.
        if (path.isEmpty()) {
            return;
        }
        try {
            files::save_template(path.toStdString(), values());
        } catch (const std::system_error& error) {
            // A file-system failure has no message of its own for the user; this gives it one.
            hooks.show_error(this, QStringLiteral("Cannot save the template: ") +
                                       QString::fromUtf8(error.what()));
        }
    });
}

void FormatDialog::ask_load()
{
    // A template that cannot be read ends in its user error, which the guard shows.
    guarded(this, hooks, [this] {
        const QString path = hooks.open_file_name(this, QStringLiteral("Load plot template"),
                                                  QString(), TEMPLATE_FILTER);
        if (path.isEmpty()) {
            return;
        }
        // load_template finishes before set_values starts, so a template that fails to load leaves
        // the form as it was.
        set_values(files::load_template(path.toStdString()));
    });
}

}  // namespace gui
