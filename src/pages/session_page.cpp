/*
 * Builds the frame around a session's plots and sends each redraw to the visible one. build()
 * makes the panels first, since the right side places the tabs they sit in, then fills the
 * controls and draws once. An edit ends in changed(), which reports it and calls refresh(); that
 * picks the entry of plots() at the current tab's index and runs its drawing operation. The tabs
 * and plots() must therefore keep one order.
 */
#include "pages/session_page.hpp"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLabel>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

#include <stdexcept>

#include "gui/plot_panel.hpp"
#include "pages/channel_table.hpp"
#include "pages/page_texts.hpp"
#include "pages/wait_cursor.hpp"

namespace pages {

namespace {

const QString NO_DATA = QStringLiteral("No data yet. Drop WAV files into this window.");

// Initial widths of the splitter's two sides, in pixels.
constexpr int LEFT_WIDTH = 460;
constexpr int RIGHT_WIDTH = 900;

}  // namespace

// An empty `on_dirty` becomes a function that does nothing, so changed() can call it without a
// test.
SessionPage::SessionPage(files::Session&& session, std::function<void()> on_dirty,
                         gui::DialogHooks hooks)
    : session_(std::move(session)),
      on_dirty_(on_dirty ? std::move(on_dirty) : [] {}),
      hooks_(std::move(hooks)),
      sample_budget_(files::sample_budget())
{
}

SessionPage::~SessionPage()
{
    // The widgets go first, while the session they show and the hooks of their handlers still
    // exist: a box that loses the focus as it goes still reports its edit, which a page on its
    // way out ignores.
    filling_ = true;
    // Direct children only: each deletes its own descendants, so a recursive list would hold
    // pointers already freed.
    qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
}

void SessionPage::build()
{
    setAcceptDrops(true);
    make_panels();
    status_ = new QLabel;
    status_->setWordWrap(true);
    // Notes hold channel names and messages, which must never be read as markup.
    status_->setTextFormat(Qt::PlainText);
    auto* splitter = new QSplitter(Qt::Horizontal);
    splitter->addWidget(make_left_side());
    splitter->addWidget(make_right_side());
    // Index 1 is the right side, so the plots take the extra width when the window grows.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({LEFT_WIDTH, RIGHT_WIDTH});
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(splitter);
    fill_controls();
    // Connected only once the tabs exist and the controls are filled, so that selecting the start
    // tab draws nothing and building draws once, through the call below.
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int) { guarded([this] { refresh(); }); });
    refresh();
}

void SessionPage::make_panels()
{
    tabs_ = new QTabWidget;
    // The list is a temporary of this loop, so each table operation can be moved into its panel;
    // refresh() calls plots() again for its own entries.
    for (PlotEntry& entry : plots()) {
        auto* panel = new gui::PlotPanel(
            session_.formats.at(entry.key), session_.labels.at(entry.key),
            std::move(entry.metric_table), [this] { changed(); }, entry.key == "psd",
            entry.key == "coherence", hooks_);
        // Files dropped on a plot go to the page, also those dropped on its text fields.
        panel->z_low()->setAcceptDrops(false);
        panel->z_high()->setAcceptDrops(false);
        panels_.emplace_back(entry.key, panel);
        tabs_->addTab(panel, QString::fromStdString(entry.title));
    }
    // Chosen by key, not position: "psd" is the second tab here. A start key that plots() does not
    // list throws std::out_of_range.
    tabs_->setCurrentWidget(panel(START_PLOT()));
}

QWidget* SessionPage::make_right_side()
{
    auto* right = new QWidget;
    auto* layout = new QVBoxLayout(right);
    layout->addWidget(tabs_, 1);
    layout->addWidget(status_);
    return right;
}

std::vector<PlotEntry> SessionPage::plots()
{
    return {
        {"time", "Time", [this] { refresh_time(); },
         [this](double t1, double t2) { return time_table(t1, t2); }},
        {"psd", "PSD", [this] { refresh_psd(); },
         [this](double f1, double f2) { return band_table(f1, f2); }},
    };
}

std::vector<int> SessionPage::choice_channels(std::string_view) const
{
    std::vector<int> indices(session_.channels.size());
    for (std::size_t k = 0; k < indices.size(); ++k) {
        indices[k] = static_cast<int>(k);
    }
    return indices;
}

void SessionPage::changed()
{
    // The callback runs first, so the change is reported even when the redraw throws.
    on_dirty_();
    refresh();
}

void SessionPage::refresh()
{
    const int index = tabs_->currentIndex();
    std::vector<PlotEntry> entries = plots();
    // The index is -1 when no tab is current; with two entries, only 0 and 1 go on to draw.
    if (index < 0 || static_cast<std::size_t>(index) >= entries.size()) {
        return;
    }
    auto busy = wait_cursor();
    if (session_.channels.empty()) {
        panels_.at(static_cast<std::size_t>(index)).second->set_curves({}, "", "");
        status_->setText(NO_DATA);
        return;
    }
    entries[static_cast<std::size_t>(index)].refresh();
}

void SessionPage::show_notes(const std::vector<std::string>& notes)
{
    status_->setText(QString::fromStdString(notes_text(notes)));
}

void SessionPage::show_error(const std::string& message)
{
    hooks_.show_error(this, QString::fromStdString(message));
}

void SessionPage::commit_pending_edits()
{
    table_->commit_open_editor();
    // A typed overlap counts only once entered; the box reads its text now.
    overlap_->interpretText();
    // Every unit box is passed on, edited or not, because unit_changed() ignores a text that is
    // empty or already stored.
    for (int row = 0; row < table_->rowCount(); ++row) {
        if (auto* box = qobject_cast<QComboBox*>(table_->cellWidget(row, UNIT))) {
            unit_changed(row, box->currentText().toStdString());
        }
    }
}

gui::PlotPanel* SessionPage::panel(std::string_view key) const
{
    // Searches in tab order; the list is filled by make_panels(), so before that every key throws.
    for (const auto& [plot_key, panel] : panels_) {
        if (plot_key == key) {
            return panel;
        }
    }
    throw std::out_of_range("The page has no plot " + std::string(key) + ".");
}

QListWidget* SessionPage::file_list(std::string_view dataset) const
{
    for (const FileArea& area : file_areas_) {
        if (area.dataset == dataset) {
            return area.list;
        }
    }
    throw std::out_of_range("The page has no file area for the dataset '" +
                            std::string(dataset) + "'.");
}

}  // namespace pages
