#pragma once
// The "Plot format" dialog: title, axis names, font sizes, line width, grid and, on the plots
// that offer them, the logarithmic frequency axis and the PSD scale; it also saves its entries
// as a plot template or fills them from one. It never changes the record it was opened with:
// the caller takes values() after OK.

#include <QDialog>

#include <array>
#include <string_view>
#include <utility>

#include "files/template.hpp"
#include "gui/dialog_hooks.hpp"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFormLayout;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace gui {

class FormatDialog : public QDialog {
    Q_OBJECT

public:
    // `with_scales`: the PSD plot (log axis and PSD scale offered); `with_log`: the coherence
    // plot (log axis only). Hidden entries still exist and are filled and read.
    FormatDialog(const files::PlotFormat& fmt, bool with_scales, QWidget* parent = nullptr,
                 bool with_log = false, DialogHooks hooks = qt_dialog_hooks());

    // Puts a complete record into the entries (spin boxes keep values inside their ranges).
    void set_values(const files::PlotFormat& fmt);
    // A new record of the ten keys read from the entries, texts trimmed; `extra` stays empty.
    files::PlotFormat values() const;

    void ask_save();
    void ask_load();

    // The number entries, one per key of the record, in record order.
    struct Numbers {
        QSpinBox* title_size = nullptr;
        QSpinBox* label_size = nullptr;
        QSpinBox* tick_size = nullptr;
        QDoubleSpinBox* line_width = nullptr;
    };

    // The entries, in record order, for the caller and tests to read.
    std::array<std::pair<std::string_view, QLineEdit*>, 3> texts{};
    Numbers numbers;
    QCheckBox* grid = nullptr;
    QCheckBox* x_log = nullptr;
    QComboBox* y_scale = nullptr;
    QFormLayout* form = nullptr;
    QPushButton* load_button = nullptr;
    QPushButton* save_button = nullptr;

    // Replaceable modal steps (file dialogs, message boxes) and error reports.
    DialogHooks hooks;
};

}  // namespace gui
