#pragma once
// The program's one top-level window: the File menu, the start screen until the first session
// is shown and from then on the page of the current session, the session file's path and the
// unsaved-changes flag, both shown in the title.
//
// Ownership: the window owns its central widget, first the start screen, then the current
// page; the page owns the session record (moved in) and edits it in place; the window reads the
// record only to save it. Showing another session replaces the page with a new one; there is no
// way back to the start screen.
//
// Every question, file dialog and message box goes through the window's dialog hooks, which it
// hands to each page it builds (and the page to its panels): a test or the self-test that
// replaces them before showing a session hears everything and never blocks on a modal box.
// Every menu action, start-screen card and the close event run inside the slot guard. GUI
// thread only.

#include <QMainWindow>
#include <QString>

#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "files/session.hpp"
#include "gui/dialog_hooks.hpp"
#include "gui/guard.hpp"
#include "pages/page_types.hpp"

class QAction;
class QCloseEvent;

namespace pages {
class SessionPage;
}

namespace app {

// The name filter of both session file dialogs.
inline constexpr std::string_view FILE_FILTER = "Orvane session (*.orv)";

// The window's start size, in pixels.
inline constexpr int WINDOW_WIDTH = 1360;
inline constexpr int WINDOW_HEIGHT = 820;

class MainWindow : public QMainWindow {
public:
    // `page_types`: the page of each session type (it must outlive the window); a type without
    // one has its menu entry and start-screen card disabled. `hooks`: the window's modal steps.
    explicit MainWindow(std::span<const pages::PageType> page_types = pages::PAGES,
                        gui::DialogHooks hooks = gui::qt_dialog_hooks());
    ~MainWindow() override;
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    // Enables the save entries exactly while a page is shown and sets the title: "Orvane" on
    // the start screen, else "* " while changed, the file's base name (or "Unsaved session"),
    // and " - Orvane".
    void update_title();
    // The change callback of every page: the session is changed.
    void mark_dirty();
    // The window's message box, through the hooks' `show_error`; text shown unchanged.
    void show_error(const QString& message);

    // Shows `session` (moved into a new page) as read from `path` (none: never saved), the
    // page first built whole, its first tab drawn: only then does it replace the current page
    // or the start screen, so when building fails (common::UserError, also for a type without
    // a page here) the shown session, path, flag and title stay. Asks nothing.
    void show_session(files::Session&& session, std::optional<QString> path = std::nullopt);
    // Reads the session file at `path` under the busy cursor and shows it. A user error (of
    // reading or of building its page) is shown through show_error and gives false, the
    // window as it was.
    bool open_session(const QString& path);
    // Writes the shown session to `path` under the busy cursor; then that is the session's
    // file and nothing is unsaved. A user error is shown through show_error and gives false,
    // path, flag and title as they were. Needs a shown session (std::logic_error otherwise).
    bool save_to(const QString& path);

    // A new session of session type `type`, once may_discard allows.
    void ask_new(std::string_view type);
    // The open dialog, once may_discard allows, then open_session with the chosen file.
    void ask_open();
    // Saves to the session's file, or asks for one when it has none. The page's pending edits
    // are committed first, so what is saved is what the user sees. False when nothing was
    // written (cancelled or failed) or no session is shown.
    bool ask_save();
    // Asks for a path (starting at the session's file) and saves there; pending edits first.
    bool ask_save_as();
    // Whether the shown session may be dropped: the pending edits are committed, then, when
    // the session has unsaved changes, the question Save, Discard or Cancel; Save counts only
    // when the session was written.
    bool may_discard();

    // --- state, for the self-test and tests ------------------------------------------------
    // The page of the shown session; null on the start screen.
    pages::SessionPage* page() const { return page_; }
    // The session file the shown session was opened from or saved to; none if never saved.
    const std::optional<QString>& path() const { return path_; }
    bool dirty() const { return dirty_; }
    // Sets the unsaved-changes flag, the title with it (the self-test clears it so that closing
    // asks nothing).
    void set_dirty(bool dirty);
    gui::DialogHooks& hooks() { return hooks_; }
    QAction* save_action() const { return save_action_; }
    QAction* save_as_action() const { return save_as_action_; }
    // The menu entry that starts a session of `type`; null for a type without one.
    QAction* new_action(std::string_view type) const;
    QAction* open_action() const { return open_action_; }
    QAction* exit_action() const { return exit_action_; }

protected:
    // Closes only when may_discard allows.
    void closeEvent(QCloseEvent* event) override;

private:
    template <class Body>
    void guarded(Body&& body)
    {
        gui::guarded(this, hooks_, std::forward<Body>(body));
    }
    // Runs `body`; a user error (or a request too large for memory) it raises is shown
    // through show_error and gives false. Other errors pass.
    template <class Body>
    bool shows_user_failure(Body&& body);
    // The page of session type `type`; null when there is none here.
    const pages::PageType* page_type_of(std::string_view type) const;
    bool has_page(std::string_view type) const;
    void make_menu();

    std::span<const pages::PageType> page_types_;
    gui::DialogHooks hooks_;
    pages::SessionPage* page_ = nullptr;
    std::optional<QString> path_;
    bool dirty_ = false;

    std::vector<std::pair<std::string_view, QAction*>> new_actions_;
    QAction* open_action_ = nullptr;
    QAction* save_action_ = nullptr;
    QAction* save_as_action_ = nullptr;
    QAction* exit_action_ = nullptr;
};

// A new main window on its start screen, with the program's page table and Qt's dialogs; not
// shown yet.
std::unique_ptr<MainWindow> make_main_window();

}  // namespace app
