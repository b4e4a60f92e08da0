#pragma once
// The page that shows one session, shared by every session type: the file areas, the channel
// table and the settings form on the left; the plots in tabs on the right, with the status line
// below them.
//
// Ownership: the page owns its session record (moved in, never copied: it holds the
// recordings) and edits it in place; each plot panel holds references to the record's format
// and label list of its plot, which keep their addresses (see files/session.hpp). The page holds
// its own dialog hooks and hands a copy to every panel it makes, so all its messages end in one
// place.
//
// Building: a page is made in two steps by make_page (below): construct, then build(), since
// the steps of building call the declarations and operations an analysis page replaces
// (DATASETS, OPTIONS, CHANNEL_CHOICES, START_PLOT, plots, make_file_area, choice_channels),
// which a base constructor cannot reach. Building draws the start tab once and never calls the
// change callback: a freshly shown session counts as unchanged.
//
// Every Qt slot of the page runs inside the slot guard (gui/guard.hpp). GUI thread only.

#include <QPoint>
#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "files/session.hpp"
#include "files/settings.hpp"
#include "gui/dialog_hooks.hpp"
#include "gui/guard.hpp"
#include "gui/plot_records.hpp"
#include "pages/result_cache.hpp"

class QCheckBox;
class QComboBox;
class QDragEnterEvent;
class QDropEvent;
class QFormLayout;
class QLabel;
class QListWidget;
class QSpinBox;
class QTabWidget;

namespace gui {
class PlotPanel;
}

namespace pages {

class ChannelTable;

// Columns of the channel table.
inline constexpr int SHOW = 0;
inline constexpr int NAME = 1;
inline constexpr int TYPE = 2;
inline constexpr int UNIT = 3;
inline constexpr int CAL = 4;
inline constexpr int REF = 5;

// The channel table's headers, in column order.
inline constexpr std::array<std::string_view, 6> COLUMN_NAMES = {
    "Show", "Name", "Type", "Unit", "Unit per WAV value", "0 dB reference"};

// The block sizes the settings form offers, in samples.
inline constexpr std::array<int, 10> BLOCK_SIZES = {256,   512,   1024,  2048,  4096,
                                                    8192,  16384, 32768, 65536, 131072};

// One file area: the dataset key its files get, and the hint above its list.
struct DatasetArea {
    std::string_view key;
    std::string_view hint;
};

// One item of an option box: the value stored in the settings and the text shown.
struct OptionItem {
    std::string_view value;
    std::string_view text;
};

// One option box of the settings form: the setting it writes, its row label, its items in
// order.
struct OptionBox {
    files::TextSetting setting;
    std::string_view label;
    std::span<const OptionItem> items;
};

// One channel box of the settings form: the setting (a channel index) it writes and its row
// label.
struct ChannelChoice {
    files::IntSetting setting;
    std::string_view label;
};

// The shared page's declarations.
inline constexpr std::array<DatasetArea, 1> SESSION_DATASETS = {
    {{"", "Drop WAV files here, or use Add WAV files."}}};
inline constexpr std::string_view SESSION_START_PLOT = "psd";

// One plot of the page, in tab order: its plot key, its tab title, the operation that draws it
// and sets the status line, and its range-table operation.
struct PlotEntry {
    std::string key;
    std::string title;
    std::function<void()> refresh;
    gui::RangeTableOperation metric_table;
};

// While it lasts the page counts as writing its own controls (`filling`); scopes nest, and the
// previous state comes back when a scope ends, also by an error.
class [[nodiscard]] FillingScope {
public:
    explicit FillingScope(bool& filling) : filling_(filling), before_(filling) { filling_ = true; }
    ~FillingScope() { filling_ = before_; }
    FillingScope(const FillingScope&) = delete;
    FillingScope& operator=(const FillingScope&) = delete;

private:
    bool& filling_;
    bool before_;
};

// The controls of one file area.
struct FileArea {
    std::string dataset;
    QWidget* area = nullptr;
    QListWidget* list = nullptr;
};

// A channel box of the form and its setting.
struct ChoiceBox {
    files::IntSetting setting;
    QComboBox* box = nullptr;
};

// An option box of the form and its setting.
struct OptionControl {
    files::TextSetting setting;
    QComboBox* box = nullptr;
};

class SessionPage;

// A built page of class `Page` (SessionPage or a page derived from it) for `session`, which is
// moved in. Building fills the controls and draws the start tab; its errors reach the caller.
template <class Page>
std::unique_ptr<Page> make_page(files::Session&& session, std::function<void()> on_dirty = {},
                                gui::DialogHooks hooks = gui::qt_dialog_hooks());

class SessionPage : public QWidget {
public:
    // `on_dirty`: called after every change the user makes (none does nothing). `hooks`: the
    // page's modal steps and error reports. Use make_page, which also builds the page.
    SessionPage(files::Session&& session, std::function<void()> on_dirty = {},
                gui::DialogHooks hooks = gui::qt_dialog_hooks());
    ~SessionPage() override;
    SessionPage(const SessionPage&) = delete;
    SessionPage& operator=(const SessionPage&) = delete;

    // --- declarations, replaced by the analysis pages ---------------------------------------
    virtual std::span<const DatasetArea> DATASETS() const { return SESSION_DATASETS; }
    virtual std::span<const OptionBox> OPTIONS() const { return {}; }
    virtual std::span<const ChannelChoice> CHANNEL_CHOICES() const { return {}; }
    virtual std::string_view START_PLOT() const { return SESSION_START_PLOT; }

    // The plots in tab order: "time" and "psd" here; an analysis page appends its own.
    virtual std::vector<PlotEntry> plots();
    // The channel indices the channel box of setting `key` offers, in channel order: every
    // channel here.
    virtual std::vector<int> choice_channels(std::string_view key) const;

    // --- frame ------------------------------------------------------------------------------
    // The change operation: the change callback, then a redraw of the shown tab.
    void changed();
    // Redraws the shown tab under the busy cursor; while the session has no channels it empties
    // the tab's plot and says so in the status line. Catches nothing.
    void refresh();
    // The status line: the notes, at most MAX_NOTES of them, then "… and N more".
    void show_notes(const std::vector<std::string>& notes);
    // The page's message box (the hooks' `show_error`), text shown unchanged.
    void show_error(const std::string& message);
    // The scope during which the page writes its own controls; the edit handlers ignore the
    // signals that causes.
    FillingScope program_is_filling() { return FillingScope(filling_); }
    bool filling() const { return filling_; }
    // Commits every edit the user has started but not confirmed: an open cell editor, an
    // overlap or a unit typed but not yet entered. The main window calls it before it saves or
    // drops the session, so what is saved is what is shown.
    void commit_pending_edits();

    // --- left side --------------------------------------------------------------------------
    // One file area: the hint, the file list (registered for `dataset`) and the button row,
    // last in the area's vertical layout, so that a page can add a widget below the buttons.
    virtual QWidget* make_file_area(std::string_view dataset, std::string_view hint);
    // Writes the whole session into the left side: file lists, channel table, channel boxes and
    // settings form. Writes nothing into the session and calls no change callback.
    void fill_controls();
    // Refills the channel boxes of the form from the channel names.
    void fill_channel_choice();
    // Copies every control of the settings form into the settings, then `changed`; nothing
    // while filling.
    void settings_changed();

    // --- channel table ----------------------------------------------------------------------
    // Rebuilds every row from the channel records.
    void fill_table();
    // An edit of the cell at (row, column); nothing while filling.
    void cell_changed(int row, int column);
    // Writes the stored name, unit, calibration and reference of channel `row` into its cells.
    void write_cells(int row);
    // A new type label for channel `row`: stored, then only the change callback (no plot of
    // this page depends on types). An analysis page that draws by types also refreshes.
    virtual void type_changed(int row, const std::string& text);
    // A unit chosen or typed for channel `row`: trimmed, and when new stored with its default
    // reference, then `changed`; an empty or unchanged unit does nothing.
    void unit_changed(int row, std::string_view unit);

    // --- files ------------------------------------------------------------------------------
    // A drag is offered a drop when it holds at least one local file (web links alone are
    // not); extensions and the place are not looked at.
    void dragEnterEvent(QDragEnterEvent* event) override;
    // Adds the dropped local files to the dataset of the area under the drop (dataset_at);
    // other links are skipped. A drop between the areas of a page with several says where to
    // drop instead.
    void dropEvent(QDropEvent* event) override;
    // The dataset key of the file area at `pos` (the page's coordinates): the one key wherever
    // `pos` lies when the page has one area; with several, the key of the area (hint, list and
    // buttons) that holds `pos`, or none.
    std::optional<std::string> dataset_at(QPoint pos) const;
    // The file dialog of the area `dataset` (several files), then adding the chosen files; a
    // cancelled dialog does nothing.
    void ask_files(std::string_view dataset);
    // Adds the files at `paths` to `dataset` under the busy cursor, all or none. A user error
    // (a bad or repeated file, a batch too large for the memory budget) is shown once the
    // cursor is back and changes nothing: session, controls and cache stay as they were, and
    // the change callback is not called. Otherwise the controls are filled anew and the
    // change operation runs; the cache keeps every entry.
    void add_files(const std::vector<std::string>& paths, std::string_view dataset = "");
    // Removes the file current in the list of area `dataset`, then empties the cache, fills
    // the controls anew and runs the change operation. Without a current row it only says so.
    void remove_selected_file(std::string_view dataset = "");
    // The index in the session's files of row `row` (valid) of the list of area `dataset`.
    int file_number(std::string_view dataset, int row) const;
    // The bytes of samples the session may hold after an addition: about half of the
    // machine's memory unless set otherwise.
    std::uint64_t sample_budget() const { return sample_budget_; }
    void set_sample_budget(std::uint64_t bytes) { sample_budget_ = bytes; }

    // --- the time and PSD tabs --------------------------------------------------------------
    // The calibrated time signals of the shown channels on the "time" panel, read in place
    // from the recordings; the status line says what they are.
    void refresh_time();
    // The calibrated PSDs of the shown channels on the "psd" panel, from the cache; one note
    // per shown channel in the status line (its averages and line spacing, or its error).
    void refresh_psd();
    // The range table of the time plot over the shown channels, or over `indices`.
    gui::RangeTable time_table(double t1, double t2);
    gui::RangeTable time_table(double t1, double t2, const std::vector<int>& indices);
    // The range table of the PSD plot, over the curves its panel drew.
    gui::RangeTable band_table(double f1, double f2);

    // --- state, for the analysis pages, the main window, the self-test and tests ------------
    files::Session& session() { return session_; }
    const files::Session& session() const { return session_; }
    // The page's own hooks; each panel holds the copy it was given when the page was built.
    gui::DialogHooks& hooks() { return hooks_; }
    // The results computed for this page's session, shared with the analysis pages; empty when
    // the page is built, emptied whenever a file is removed.
    ResultCache& cache() { return cache_; }
    QTabWidget* tabs() const { return tabs_; }
    QLabel* status() const { return status_; }
    // Plot key -> panel, in plot-entry order.
    const std::vector<std::pair<std::string, gui::PlotPanel*>>& panels() const { return panels_; }
    // The panel of plot `key`; std::out_of_range when the page has no such plot.
    gui::PlotPanel* panel(std::string_view key) const;
    // The file areas in DATASETS order, and the list of one (std::out_of_range for another key).
    const std::vector<FileArea>& file_areas() const { return file_areas_; }
    QListWidget* file_list(std::string_view dataset) const;
    ChannelTable* table() const { return table_; }
    QComboBox* nfft() const { return nfft_; }
    QSpinBox* overlap() const { return overlap_; }
    QComboBox* window_type() const { return window_type_; }
    QCheckBox* remove_mean() const { return remove_mean_; }
    const std::vector<ChoiceBox>& choices() const { return choices_; }
    const std::vector<OptionControl>& options() const { return options_; }
    // Null in a session whose settings hold no `simultaneous`.
    QCheckBox* simultaneous() const { return simultaneous_; }

protected:
    // Runs a handler's body inside the slot guard, reporting to the page's hooks.
    template <class Body>
    void guarded(Body&& body)
    {
        gui::guarded(this, hooks_, std::forward<Body>(body));
    }

private:
    template <class Page>
    friend std::unique_ptr<Page> make_page(files::Session&& session,
                                           std::function<void()> on_dirty,
                                           gui::DialogHooks hooks);

    // The construction's steps that reach the declarations of the page's own class.
    void build();
    void make_panels();
    QWidget* make_right_side();
    QWidget* make_left_side();
    void add_settings_form(QFormLayout& form);
    void connect_settings_form();
    void fill_settings_form();
    void fill_row(int row);

    // Lets the time panel go of the curves that read the recordings in place, before a file
    // they read leaves the session.
    void release_time_curves();

    files::Session session_;
    std::function<void()> on_dirty_;
    gui::DialogHooks hooks_;
    ResultCache cache_;
    bool filling_ = false;
    std::uint64_t sample_budget_ = 0;

    std::vector<std::pair<std::string, gui::PlotPanel*>> panels_;
    QTabWidget* tabs_ = nullptr;
    QLabel* status_ = nullptr;

    std::vector<FileArea> file_areas_;
    ChannelTable* table_ = nullptr;
    QComboBox* nfft_ = nullptr;
    QSpinBox* overlap_ = nullptr;
    QComboBox* window_type_ = nullptr;
    QCheckBox* remove_mean_ = nullptr;
    std::vector<ChoiceBox> choices_;
    std::vector<OptionControl> options_;
    QCheckBox* simultaneous_ = nullptr;
};

template <class Page>
std::unique_ptr<Page> make_page(files::Session&& session, std::function<void()> on_dirty,
                                gui::DialogHooks hooks)
{
    auto page = std::make_unique<Page>(std::move(session), std::move(on_dirty), std::move(hooks));
    static_cast<SessionPage&>(*page).build();
    return page;
}

}  // namespace pages
