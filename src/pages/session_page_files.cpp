// Adding and removing files: drops on the page, the buttons of a file area, and what the page
// writes and draws again afterwards.

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QListWidget>
#include <QMimeData>
#include <QUrl>

#include <cstddef>

#include "common/user_error.hpp"
#include "pages/session_page.hpp"
#include "pages/file_rows.hpp"
#include "pages/wait_cursor.hpp"

namespace pages {

namespace {

const QString ADD_CAPTION = QStringLiteral("Add WAV files");
const QString WAV_FILTER = QStringLiteral("WAV files (*.wav)");
const std::string DROP_ON_A_LIST = "Drop the files on one of the two file lists at the top left.";
const std::string SELECT_FIRST = "Select a file in the list first.";

bool holds_local_file(const QMimeData* data)
{
    if (data == nullptr) {
        return false;
    }
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile()) {
            return true;
        }
    }
    return false;
}

}  // namespace

void SessionPage::dragEnterEvent(QDragEnterEvent* event)
{
    guarded([&] {
        // Neither the extension nor the place is looked at: add_wavs names what is wrong.
        if (holds_local_file(event->mimeData())) {
            event->acceptProposedAction();
        }
    });
}

void SessionPage::dropEvent(QDropEvent* event)
{
    guarded([&] {
        event->acceptProposedAction();
        std::vector<std::string> paths;
        if (const QMimeData* data = event->mimeData()) {
            for (const QUrl& url : data->urls()) {
                if (url.isLocalFile()) {
                    paths.push_back(url.toLocalFile().toStdString());
                }
            }
        }
        const std::optional<std::string> dataset = dataset_at(event->position().toPoint());
        if (!dataset) {
            show_error(DROP_ON_A_LIST);
            return;
        }
        add_files(paths, *dataset);
    });
}

std::optional<std::string> SessionPage::dataset_at(QPoint pos) const
{
    // With one list every drop that reaches the page is meant for it, wherever it lands.
    if (DATASETS().size() == 1) {
        return std::string(DATASETS().front().key);
    }
    for (const FileArea& area : file_areas_) {
        if (area.area != nullptr && area.area->rect().contains(area.area->mapFrom(this, pos))) {
            return area.dataset;
        }
    }
    return std::nullopt;
}

void SessionPage::ask_files(std::string_view dataset)
{
    const QStringList chosen = hooks_.open_file_names(this, ADD_CAPTION, QString(), WAV_FILTER);
    if (chosen.isEmpty()) {
        return;
    }
    std::vector<std::string> paths;
    paths.reserve(static_cast<std::size_t>(chosen.size()));
    for (const QString& path : chosen) {
        paths.push_back(path.toStdString());
    }
    add_files(paths, dataset);
}

void SessionPage::add_files(const std::vector<std::string>& paths, std::string_view dataset)
{
    try {
        auto busy = wait_cursor();
        files::add_wavs(session_, paths, dataset, sample_budget_);
    } catch (const common::UserError& e) {
        // The busy cursor has ended with its scope, before the box opens. add_wavs added all
        // of the files or none, so the session, the controls and the cache are as they were.
        show_error(e.what());
        return;
    }
    fill_controls();
    changed();
}

void SessionPage::remove_selected_file(std::string_view dataset)
{
    const int row = file_list(dataset)->currentRow();
    if (row < 0) {
        show_error(SELECT_FIRST);
        return;
    }
    const int file = file_number(dataset, row);
    // The time curves read the recordings in place; they go before the file they read does.
    release_time_curves();
    files::remove_file(session_, file);
    // File and channel indices have moved, so every key may now name another signal.
    cache_.clear();
    fill_controls();
    changed();
}

int SessionPage::file_number(std::string_view dataset, int row) const
{
    return pages::file_number(session_, dataset, row);
}

}  // namespace pages
