/*
 * Builds the plot format dialog without showing it, sets its widgets directly and reads the result
 * back through values(). Two constructor flags decide which rows appear, but the hidden entries
 * still take part in values() and in templates. For the file tests a fake answers the file dialogs
 * at once and collects the warnings, while real templates are written and read in a temporary
 * folder. The fake's paths are read only when a hook is called, so a test sets them before
 * ask_save or ask_load and looks at the warnings afterwards.
 */
#include "gui/format_dialog.hpp"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QDir>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "files/template.hpp"

namespace {

using files::PlotFormat;
using gui::FormatDialog;

// Hooks that answer file dialogs with fixed paths and record every warning, so nothing blocks.
struct FakeDialogs {
    // A path that is left unset answers the way a cancelled file dialog does.
    QString save_path;
    QString open_path;
    std::vector<QString> warnings;

    // The lambdas point back to this object, so it has to stay in place and outlive each dialog
    // that got the hooks. Hooks that are not replaced here keep their Qt defaults.
    gui::DialogHooks hooks()
    {
        gui::DialogHooks h = gui::qt_dialog_hooks();
        h.save_file_name = [this](QWidget*, const QString& caption, const QString& start,
                                  const QString& filter) {
            EXPECT_EQ(caption, "Save plot template");
            EXPECT_EQ(start, "");
            EXPECT_EQ(filter, "Plot template (*.json)");
            return save_path;
        };
        h.open_file_name = [this](QWidget*, const QString& caption, const QString& folder,
                                  const QString& filter) {
            EXPECT_EQ(caption, "Load plot template");
            EXPECT_EQ(folder, "");
            EXPECT_EQ(filter, "Plot template (*.json)");
            return open_path;
        };
        h.show_error = [this](QWidget*, const QString& text) { warnings.push_back(text); };
        // A failed load or save must arrive as a warning; anything that reaches this hook fails
        // the running test.
        h.unexpected = [](QWidget*, std::exception_ptr) { ADD_FAILURE() << "unexpected error"; };
        return h;
    }
};

// Sets x_log and y_scale on purpose: a dialog may hide both, so a round trip with this format
// shows whether hidden entries survive.
PlotFormat psd_format()
{
    PlotFormat fmt;
    fmt.title = "PSD";
    fmt.x_label = "Frequency";
    fmt.title_size = 20;
    fmt.line_width = 2.5;
    fmt.grid = false;
    fmt.x_log = true;
    fmt.y_scale = "log";
    return fmt;
}

// The label text of each form row, top to bottom (empty for the check-box rows).
std::vector<QString> row_labels(const FormatDialog& dialog)
{
    std::vector<QString> labels;
    for (int row = 0; row < dialog.form->rowCount(); ++row) {
        QLayoutItem* item = dialog.form->itemAt(row, QFormLayout::LabelRole);
        // A row without a label may have no item in this role. It still adds an empty string, so
        // that index and row number stay in step.
        const auto* label = item ? qobject_cast<QLabel*>(item->widget()) : nullptr;
        labels.push_back(label ? label->text() : QString());
    }
    return labels;
}

TEST(FormatDialog, RowsFollowTheFlags)
{
    struct Case {
        bool with_scales;
        bool with_log;
        int rows;
        bool log_row;
        bool scale_row;
    };
    // Eight rows are common to all dialogs. with_log adds the frequency row, 8 + 1 = 9.
    // with_scales adds that row and the scale row, 8 + 2 = 10, whatever with_log says.
    const Case cases[] = {
        {false, false, 8, false, false},  // time plot
        {false, true, 9, true, false},    // coherence plot
        {true, false, 10, true, true},    // PSD plot
        {true, true, 10, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "with_scales " << c.with_scales << " with_log "
                                        << c.with_log);
        FormatDialog dialog(PlotFormat{}, c.with_scales, nullptr, c.with_log);
        EXPECT_EQ(dialog.windowTitle(), "Plot format");
        EXPECT_EQ(dialog.minimumWidth(), 420);
        EXPECT_EQ(dialog.form->rowCount(), c.rows);
        const std::vector<QString> labels = row_labels(dialog);
        const std::vector<QString> first = {"Title",           "X axis name",
                                            "Y axis name",     "Title font size",
                                            "Axis name font size", "Axis number font size",
                                            "Line width",      ""};
        // Must stop the test on failure, because the next line takes eight elements from the list.
        ASSERT_GE(labels.size(), first.size());
        EXPECT_EQ(std::vector<QString>(labels.begin(), labels.begin() + 8), first);
        // Each row holds the entry of its key.
        const std::vector<QWidget*> fields = {
            dialog.texts[0].second,    dialog.texts[1].second,    dialog.texts[2].second,
            dialog.numbers.title_size, dialog.numbers.label_size, dialog.numbers.tick_size,
            dialog.numbers.line_width, dialog.grid};
        for (int row = 0; row < 8; ++row) {
            QLayoutItem* field = dialog.form->itemAt(row, QFormLayout::FieldRole);
            EXPECT_EQ(field ? field->widget() : nullptr, fields[static_cast<std::size_t>(row)])
                << "row " << row;
        }
        // indexOf gives -1 for a widget that is not in the layout, so this tells a row that was
        // left out from one that is there.
        EXPECT_EQ(dialog.form->indexOf(dialog.x_log) >= 0, c.log_row);
        EXPECT_EQ(dialog.form->indexOf(dialog.y_scale) >= 0, c.scale_row);
        // isHidden tells whether the widget itself was hidden. isVisible would be false for all of
        // them, as the dialog is never shown.
        EXPECT_EQ(dialog.x_log->isHidden(), !c.log_row);
        EXPECT_EQ(dialog.y_scale->isHidden(), !c.scale_row);
        // Hidden or not, both are children of the dialog.
        EXPECT_EQ(dialog.x_log->parent(), &dialog);
        EXPECT_EQ(dialog.y_scale->parent(), &dialog);
        if (c.scale_row) {
            EXPECT_EQ(labels.back(), "PSD scale");
        }
    }
}

TEST(FormatDialog, EntriesAndRanges)
{
    FormatDialog dialog(PlotFormat{}, true);
    EXPECT_EQ(dialog.texts[0].first, "title");
    EXPECT_EQ(dialog.texts[1].first, "x_label");
    EXPECT_EQ(dialog.texts[2].first, "y_label");
    EXPECT_EQ(dialog.texts[0].second->placeholderText(), "no title");
    EXPECT_EQ(dialog.texts[1].second->placeholderText(), "automatic");
    EXPECT_EQ(dialog.texts[2].second->placeholderText(), "automatic");
    const auto& numbers = dialog.numbers;
    // The three font sizes share the range 6 to 48, the bounds that the clamping test and the
    // rejected template with 49 rely on.
    for (QSpinBox* box : {numbers.title_size, numbers.label_size, numbers.tick_size}) {
        EXPECT_EQ(box->minimum(), 6);
        EXPECT_EQ(box->maximum(), 48);
        EXPECT_EQ(box->singleStep(), 1);
    }
    EXPECT_DOUBLE_EQ(dialog.numbers.line_width->minimum(), 0.5);
    EXPECT_DOUBLE_EQ(dialog.numbers.line_width->maximum(), 10.0);
    EXPECT_DOUBLE_EQ(dialog.numbers.line_width->singleStep(), 0.5);
    EXPECT_EQ(dialog.numbers.line_width->decimals(), 2);
    EXPECT_EQ(dialog.grid->text(), "Show grid");
    EXPECT_EQ(dialog.x_log->text(), "Logarithmic frequency axis");
    ASSERT_EQ(dialog.y_scale->count(), 3);
    EXPECT_EQ(dialog.y_scale->itemText(0), "dB");
    EXPECT_EQ(dialog.y_scale->itemText(1), "log");
    EXPECT_EQ(dialog.y_scale->itemText(2), "linear");

    // Stepping stops at the bounds.
    dialog.numbers.line_width->setValue(9.5);
    // The first step goes from 9.5 to 10.0 and the second has to be held there; one step alone
    // would never push against the bound.
    dialog.numbers.line_width->stepUp();
    dialog.numbers.line_width->stepUp();
    EXPECT_DOUBLE_EQ(dialog.numbers.line_width->value(), 10.0);
    dialog.numbers.line_width->setValue(1.0);
    dialog.numbers.line_width->stepDown();
    dialog.numbers.line_width->stepDown();
    EXPECT_DOUBLE_EQ(dialog.numbers.line_width->value(), 0.5);
    dialog.numbers.title_size->setValue(48);
    dialog.numbers.title_size->stepUp();
    EXPECT_EQ(dialog.numbers.title_size->value(), 48);
}

TEST(FormatDialog, TemplateButtonsLoadLeftOfSave)
{
    FormatDialog dialog(PlotFormat{}, false);
    EXPECT_EQ(dialog.load_button->text(), QString::fromUtf8("Load template\u2026"));
    EXPECT_EQ(dialog.save_button->text(), QString::fromUtf8("Save as template\u2026"));
    QLayout* row = dialog.load_button->parentWidget()->layout();
    ASSERT_NE(row, nullptr);
    // Find the horizontal row that holds both and compare positions in it.
    QLayout* template_row = nullptr;
    for (int i = 0; i < row->count(); ++i) {
        // This is null for entries that are plain widgets, hence the check below. Only layouts
        // directly inside the outer one are searched.
        QLayout* inner = row->itemAt(i)->layout();
        if (inner && inner->indexOf(dialog.load_button) >= 0) {
            template_row = inner;
        }
    }
    ASSERT_NE(template_row, nullptr);
    // Were the save button in some other row, its index would be -1 and the comparison would fail,
    // so this also checks that both share a row.
    EXPECT_LT(template_row->indexOf(dialog.load_button), template_row->indexOf(dialog.save_button));
}

TEST(FormatDialog, ValuesComeBackWithTheirKinds)
{
    FormatDialog dialog(psd_format(), false);  // time plot: x_log and y_scale hidden
    PlotFormat opened = dialog.values();
    PlotFormat expected = psd_format();
    EXPECT_EQ(opened, expected);  // hidden entries keep what the dialog was opened with

    // Only the outer spaces are cut: the three between the words stay. The field of blanks below
    // comes back as an empty text.
    dialog.texts[0].second->setText("  Peak   levels  ");
    dialog.texts[1].second->setText("   ");
    dialog.numbers.label_size->setValue(13);
    dialog.numbers.line_width->setValue(1.5);
    const PlotFormat edited = dialog.values();
    EXPECT_EQ(edited.title, "Peak   levels");
    EXPECT_EQ(edited.x_label, "");
    EXPECT_EQ(edited.label_size, 13);
    // decltype of a member access gives the member's declared type, so the const on edited does
    // not matter here.
    static_assert(std::is_same_v<decltype(edited.label_size), int>);
    static_assert(std::is_same_v<decltype(edited.line_width), double>);
    EXPECT_DOUBLE_EQ(edited.line_width, 1.5);
    EXPECT_TRUE(edited.extra.is_null());
}

TEST(FormatDialog, SetValuesKeepsAnUnknownScaleAndClampsNumbers)
{
    FormatDialog dialog(PlotFormat{}, true);
    // Starts from "linear" so that a match ignoring case would show: taking "DB" for "dB" would
    // move the box to its first entry.
    dialog.y_scale->setCurrentIndex(2);
    PlotFormat odd;
    odd.y_scale = "DB";  // no such item: the box keeps its current one
    // Lies above the spin box maximum, so it comes back from values() as 48.
    odd.tick_size = 100;
    dialog.set_values(odd);
    EXPECT_EQ(dialog.y_scale->currentText(), "linear");
    EXPECT_EQ(dialog.values().tick_size, 48);
}

class FormatDialogFiles : public testing::Test {
protected:
    // Each test gets a fresh fixture, thus an empty folder and a fake without paths or warnings.
    // The folder is removed along with the fixture.
    QTemporaryDir dir;
    FakeDialogs fake;

    QString path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }
};

TEST_F(FormatDialogFiles, SaveWritesTheEntriesAsTheyStand)
{
    FormatDialog dialog(PlotFormat{}, false, nullptr, false, fake.hooks());
    // The Greek letter lies outside ASCII, so the title comes back intact only if writing and
    // reading agree on the encoding.
    dialog.texts[0].second->setText("Edited \u0394f");
    // Set after the hooks were handed over, which works because the hook looks the path up when it
    // is called.
    fake.save_path = path("look.json");
    dialog.ask_save();
    EXPECT_TRUE(fake.warnings.empty());
    const PlotFormat saved = files::load_template(fake.save_path.toStdString());
    EXPECT_EQ(saved, dialog.values());
    EXPECT_EQ(saved.title, "Edited \u0394f");
}

TEST_F(FormatDialogFiles, CancelledFileDialogsDoNothing)
{
    // Neither path of the fake is set, so both requests below count as cancelled.
    FormatDialog dialog(psd_format(), false, nullptr, false, fake.hooks());
    dialog.ask_save();
    dialog.ask_load();
    EXPECT_TRUE(fake.warnings.empty());
    EXPECT_EQ(dialog.values(), psd_format());
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

TEST_F(FormatDialogFiles, LoadFillsHiddenEntriesToo)
{
    files::save_template(path("psd.json").toStdString(), psd_format());
    // Both flags are off, so x_log and y_scale are hidden here, yet the template has to reach
    // them.
    FormatDialog dialog(PlotFormat{}, false, nullptr, false, fake.hooks());
    fake.open_path = path("psd.json");
    dialog.ask_load();
    EXPECT_TRUE(fake.warnings.empty());
    EXPECT_EQ(dialog.values(), psd_format());
    EXPECT_TRUE(dialog.values().x_log);
    EXPECT_EQ(dialog.values().y_scale, "log");
}

TEST_F(FormatDialogFiles, FailedLoadShowsTheMessageAndKeepsTheEntries)
{
    struct Case {
        const char* content;  // nullptr: no file at all
        const char* message;
    };
    // The cases fail at different depths: no file, text that is not JSON, valid JSON that is an
    // array and no template, and a template whose title size is one above the limit of 48.
    const Case cases[] = {
        {nullptr, "Cannot read this file as a plot template."},
        {"not json", "Cannot read this file as a plot template."},
        {"[1, 2]", "This is not an Orvane plot template."},
        {R"({"orvane_template": 1, "format": {"title_size": 49}})",
         "Plot template has a bad value for 'title_size': 49"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const QString file = path("bad.json");
        // Clears away the file of the case before, so the case without content does not depend on
        // its place in the table.
        QFile::remove(file);
        if (c.content) {
            // Closed at the end of this block, which puts the content on disk before ask_load
            // reads it.
            QFile out(file);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(c.content);
        }
        FormatDialog dialog(psd_format(), true, nullptr, false, fake.hooks());
        // An edit that is in no file and not in the opened format, so a failed load that reset the
        // entries would be noticed.
        dialog.texts[2].second->setText("typed");
        PlotFormat before = dialog.values();
        // The fake is shared by all cases; without this the count of one would hold only for the
        // first.
        fake.warnings.clear();
        fake.open_path = file;
        dialog.ask_load();
        ASSERT_EQ(fake.warnings.size(), 1u);
        EXPECT_EQ(fake.warnings[0], QString::fromUtf8(c.message));
        EXPECT_EQ(dialog.values(), before);
    }
}

TEST_F(FormatDialogFiles, FailedSaveShowsTheFileSystemError)
{
    FormatDialog dialog(psd_format(), false, nullptr, false, fake.hooks());
    // The parent folders do not exist, so the file cannot be created.
    fake.save_path = path("no/such/folder/look.json");
    dialog.ask_save();
    ASSERT_EQ(fake.warnings.size(), 1u);
    EXPECT_TRUE(fake.warnings[0].startsWith("Cannot save the template: "));
    // The rest of the message comes from the file system and differs between platforms, so only
    // its presence is checked.
    EXPECT_GT(fake.warnings[0].size(), QString("Cannot save the template: ").size());
    EXPECT_EQ(dialog.values(), psd_format());
}

}  // namespace
