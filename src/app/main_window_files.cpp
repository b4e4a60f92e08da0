// The window's sessions: showing one on a new page, opening and saving session files, and the
// questions and dialogs before a session is replaced or written.

#include <new>
#include <stdexcept>
#include <string>
#include <utility>

#include "app/main_window.hpp"
#include "app/qt_text.hpp"
#include "common/user_error.hpp"
#include "files/session_file.hpp"
#include "pages/session_page.hpp"
#include "pages/wait_cursor.hpp"

namespace app {

template <class Body>
bool MainWindow::shows_user_failure(Body&& body)
{
    // The message is shown once the body, and the busy cursor inside it, has ended.
    QString message;
    try {
        std::forward<Body>(body)();
        return true;
    } catch (const common::UserError& e) {
        message = QString::fromUtf8(e.what());
    } catch (const std::bad_alloc&) {
        message = text_of(gui::OUT_OF_MEMORY);
    }
    show_error(message);
    return false;
}

void MainWindow::show_session(files::Session&& session, std::optional<QString> path)
{
    const pages::PageType* page_type = page_type_of(session.type);
    if (page_type == nullptr) {
        throw common::UserError("This version of Orvane cannot show a session of type '" +
                                session.type + "'.");
    }
    std::unique_ptr<pages::SessionPage> built =
        page_type->make(std::move(session), [this] { mark_dirty(); }, hooks_);
    // Only a page built whole replaces the shown one. Qt deletes the widget it replaces once
    // control is back in the event loop, since a card of the start screen may be the sender of
    // the signal that got us here.
    page_ = built.get();
    setCentralWidget(built.release());
    // Whatever the old page reported as it was hidden, the new session starts unchanged.
    path_ = std::move(path);
    set_dirty(false);
}

bool MainWindow::open_session(const QString& path)
{
    return shows_user_failure([&] {
        files::Session session = [&] {
            auto busy = pages::wait_cursor();
            return files::load_session(path.toStdString());
        }();
        show_session(std::move(session), path);
    });
}

bool MainWindow::save_to(const QString& path)
{
    if (page_ == nullptr) {
        throw std::logic_error("save_to needs a shown session");
    }
    const bool saved = shows_user_failure([&] {
        auto busy = pages::wait_cursor();
        files::save_session(path.toStdString(), page_->session());
    });
    if (!saved) {
        return false;
    }
    path_ = path;
    set_dirty(false);
    return true;
}

void MainWindow::ask_new(std::string_view type)
{
    if (may_discard()) {
        show_session(files::new_session(type));
    }
}

void MainWindow::ask_open()
{
    if (!may_discard()) {
        return;
    }
    // The dialog's own start folder, never the shown session's.
    const QString chosen = hooks_.open_file_name(this, QStringLiteral("Open session"), QString(),
                                                 text_of(FILE_FILTER));
    if (!chosen.isEmpty()) {
        open_session(chosen);
    }
}

bool MainWindow::ask_save()
{
    if (page_ == nullptr) {
        return false;
    }
    page_->commit_pending_edits();
    if (path_ && !path_->isEmpty()) {
        return save_to(*path_);
    }
    return ask_save_as();
}

bool MainWindow::ask_save_as()
{
    if (page_ == nullptr) {
        return false;
    }
    page_->commit_pending_edits();
    const QString start = path_ ? *path_ : QString();
    // The path as chosen: the window adds no extension of its own.
    const QString chosen = hooks_.save_file_name(this, QStringLiteral("Save session"), start,
                                                 text_of(FILE_FILTER));
    if (chosen.isEmpty()) {
        return false;
    }
    return save_to(chosen);
}

bool MainWindow::may_discard()
{
    if (page_ != nullptr) {
        // An edit typed but not confirmed is a change too.
        page_->commit_pending_edits();
    }
    if (!dirty_) {
        return true;
    }
    switch (hooks_.save_question(this, QStringLiteral("Save the changes to this session first?"))) {
    case gui::SaveAnswer::save:
        return ask_save();
    case gui::SaveAnswer::discard:
        return true;
    case gui::SaveAnswer::cancel:
        break;
    }
    return false;
}

}  // namespace app
