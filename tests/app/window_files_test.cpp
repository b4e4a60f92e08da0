// The window's sessions: saved and opened again, a failed open or save leaving the window as
// it was, a session whose page cannot be built never replacing the shown one, the dialogs'
// captions and start paths, and the hooks reaching the pages.

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "files/session_file.hpp"
#include "gui/plot_panel.hpp"
#include "pages/channel_table.hpp"
#include "support/user_error_text.hpp"
#include "window_fixture.hpp"

namespace {

using namespace window_test;
using gui::SaveAnswer;

using WindowFilesTest = WindowTest;

// What a failure must leave untouched.
struct WindowState {
    // Compared by address: a page rebuilt with equal content still counts as a change.
    pages::SessionPage* page;
    // No path and an empty path compare as different, so a session that was never saved is told
    // from one with a blank name.
    std::optional<QString> path;
    bool dirty;
    QString title;

    bool operator==(const WindowState&) const = default;
};

// The values are copied out, so a snapshot taken before an action does not follow the window
// through it.
WindowState state_of(const app::MainWindow& window)
{
    return {window.page(), window.path(), window.dirty(), window.windowTitle()};
}

TEST_F(WindowFilesTest, ASavedSessionOpensAgainOnANewPage)
{
    // Two files of two channels make four in all, so index 3 below is the second channel of b.wav.
    window.show_session(make_session("spectral", {{"a.wav", 2}, {"b.wav", 2}}));
    page().session().channels[3].unit = "Pa";
    ASSERT_TRUE(window.save_to(file("run3.orv")));
    // A QPointer turns null when its object is destroyed, which lets the end of the test see the
    // deletion; a plain pointer would just dangle.
    const QPointer<pages::SessionPage> old_page = window.page();

    ASSERT_TRUE(window.open_session(file("run3.orv")));
    // The old page still awaits its deferred deletion here, so the new one cannot have been given
    // the same address.
    EXPECT_NE(window.page(), old_page.data());
    EXPECT_EQ(window.path(), file("run3.orv"));
    EXPECT_FALSE(window.dirty());
    EXPECT_EQ(window.windowTitle(), "run3.orv - Orvane");
    ASSERT_EQ(page().session().channels.size(), 4u);
    EXPECT_EQ(page().session().channels[3].unit, "Pa");
    // The log belongs to the page, so it starts empty with the new one and shows a single draw.
    EXPECT_EQ(page().log, Texts({"draw psd"})) << "the opened page drew its start tab";
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the busy cursor has ended";

    // Qt deletes the replaced widget once control is back in an event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(old_page.isNull()) << "the replaced page is deleted";
}

struct FailedOpen {
    const char* reason;
    QByteArray content;  // written to the file; none: no file
    // Needed beside `content`, which is empty both for the empty file and for the missing one.
    bool exists;
};

TEST_F(WindowFilesTest, AFailedOpenShowsTheMessageAndKeepsTheWindowAsItWas)
{
    const FailedOpen cases[] = {
        {"a text file", "not a session", true},
        {"an empty file", "", true},
        {"no file at all", "", false},
    };
    // Path, title and changes all differ from those of a fresh window, so a failed open that
    // resets one of them shows up in the comparison.
    window.show_session(two_channels(), file("kept.orv"));
    window.mark_dirty();
    const WindowState before = state_of(window);
    for (const FailedOpen& c : cases) {
        SCOPED_TRACE(c.reason);
        messages.clear();
        // Each case gets a file name of its own, so the missing file cannot be one that an earlier
        // case wrote.
        const QString path = file(QString::fromUtf8(c.reason) + ".orv");
        if (c.exists) {
            // The file object ends with this block, which flushes and closes the file before the
            // reader opens it below.
            QFile out(path);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(c.content);
        }
        // The expected text comes from running the reader directly on the same path, so the test
        // does not repeat the reader's wording and holds when that changes.
        const std::string expected =
            test_support::user_error_of([&] { files::load_session(path.toStdString()); });
        ASSERT_FALSE(expected.empty());

        EXPECT_FALSE(window.open_session(path));
        EXPECT_EQ(messages, Texts({expected})) << "the reader's message, unchanged";
        EXPECT_TRUE(state_of(window) == before);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }
}

TEST_F(WindowFilesTest, AFailedSaveKeepsTitlePathAndChanges)
{
    window.show_session(two_channels(), file("kept.orv"));
    window.mark_dirty();
    const WindowState before = state_of(window);
    EXPECT_FALSE(window.save_to(file("no such folder/s.orv")));
    ASSERT_EQ(messages.size(), 1u);
    // A search limited to position 0 finds the prefix at the very start or not at all; what
    // follows it, the cause, is left open.
    EXPECT_EQ(messages[0].rfind("Cannot save the session: ", 0), 0u) << messages[0];
    EXPECT_TRUE(state_of(window) == before);
    // Saving must not create the missing folder on its way to failing.
    EXPECT_FALSE(QFileInfo::exists(file("no such folder")));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

struct UnbuildableOpen {
    const char* reason;
    std::string type;
    std::string message;
};

// Both files are sound sessions, so loading succeeds and the failure comes one step later, when
// the window builds the page. By then it has a new session in hand and must still give it up.
TEST_F(WindowFilesTest, ASessionWhosePageCannotBeBuiltNeverReplacesTheShownOne)
{
    const UnbuildableOpen cases[] = {
        {"the page's first draw fails", "tpa", FIRST_DRAW_FAILED},
        {"no page for the type in this program", "partial",
         "This version of Orvane cannot show a session of type 'partial'."},
    };
    window.show_session(two_channels(), file("kept.orv"));
    // This edit lives in the page's memory alone, as kept.orv is never written; a window that
    // dropped the page could not get it back from disk.
    page().session().channels[0].name = "edited";
    window.mark_dirty();
    const WindowState before = state_of(window);
    for (const UnbuildableOpen& c : cases) {
        SCOPED_TRACE(c.reason);
        messages.clear();
        const QString path = file(QString::fromStdString(c.type) + ".orv");
        // Written past the window, so the window's own path and title are not touched by the
        // setup.
        files::save_session(path.toStdString(), two_channels(c.type));

        EXPECT_FALSE(window.open_session(path));
        EXPECT_EQ(messages, Texts({c.message}));
        EXPECT_TRUE(state_of(window) == before) << "page, path, changes and title stay";
        // Checked apart from `page()`: the window could still report the old page while showing
        // another widget.
        EXPECT_EQ(window.centralWidget(), before.page);
        EXPECT_EQ(page().session().channels[0].name, "edited") << "the old session is intact";
    }
}

TEST_F(WindowFilesTest, OpeningAsksBeforeTheDialogAndACancelledDialogKeepsTheSession)
{
    show_changed_session();
    const WindowState before = state_of(window);
    // The queues drive both runs: here Discard answers the question, and the empty path then
    // cancels the dialog.
    answers = {SaveAnswer::discard};
    open_paths = {""};
    window.open_action()->trigger();
    EXPECT_EQ(asked, Texts({QUESTION, "open: Open session |  | Orvane session (*.orv)"}))
        << "the question first; the dialog starts in its own folder";
    // Discard by itself must not clear the unsaved mark; the changes are gone only once another
    // session has taken the page's place.
    EXPECT_TRUE(state_of(window) == before);

    asked.clear();
    // `open_paths` was used up by the first run, so a dialog opened now would also fail inside the
    // hook.
    answers = {SaveAnswer::cancel};
    window.open_action()->trigger();
    EXPECT_EQ(asked, Texts({QUESTION})) << "no dialog after Cancel";
}

TEST_F(WindowFilesTest, OpeningTheShownFileAgainDropsItsUnsavedChanges)
{
    window.show_session(two_channels());
    ASSERT_TRUE(window.save_to(file("run.orv")));
    // Renamed after the save, so the file still holds "take ch1" and only a real reload brings it
    // back; treating the shown path as already open would leave "renamed".
    page().session().channels[0].name = "renamed";
    window.mark_dirty();
    answers = {SaveAnswer::discard};
    open_paths = {file("run.orv")};
    window.open_action()->trigger();
    EXPECT_EQ(page().session().channels[0].name, "take ch1") << "as the file holds it";
    EXPECT_FALSE(window.dirty());
    EXPECT_EQ(window.windowTitle(), "run.orv - Orvane");
}

TEST_F(WindowFilesTest, SaveWritesToTheSessionsFileAndSaveAsStartsThere)
{
    window.show_session(two_channels());
    save_paths = {""};
    EXPECT_FALSE(window.ask_save()) << "a new session asks for a path: cancelled";
    EXPECT_EQ(asked, Texts({"save: Save session |  | Orvane session (*.orv)"}));
    EXPECT_FALSE(window.path().has_value());

    asked.clear();
    save_paths = {file("run3")};
    EXPECT_TRUE(window.ask_save_as());
    EXPECT_EQ(window.path(), file("run3")) << "the path as the dialog gave it, no extension added";
    EXPECT_TRUE(QFileInfo::exists(file("run3")));

    asked.clear();
    // With the file gone, its presence after `ask_save` proves a fresh write; otherwise the copy
    // from the save before would pass the check.
    QFile::remove(file("run3"));
    // `save_paths` is empty by now, so a dialog would be reported by the hook as well as by
    // `asked`.
    EXPECT_TRUE(window.ask_save()) << "saved without changes, and without a dialog";
    EXPECT_TRUE(asked.empty());
    EXPECT_TRUE(QFileInfo::exists(file("run3")));

    save_paths = {""};
    window.mark_dirty();
    EXPECT_FALSE(window.ask_save_as());
    EXPECT_EQ(asked, Texts({"save: Save session | " + file("run3").toStdString() +
                            " | Orvane session (*.orv)"}))
        << "starts at the session's file";
    EXPECT_TRUE(window.dirty()) << "cancelling changes nothing";
    EXPECT_EQ(window.windowTitle(), "* run3 - Orvane");
}

// The unit box of channel `row`, with `unit` typed into it but not entered.
void type_unit(pages::SessionPage& page, int row, const QString& unit)
{
    // The cast gives null both for a cell without a widget and for a widget of another kind.
    auto* box = qobject_cast<QComboBox*>(page.table()->cellWidget(row, pages::UNIT));
    // A failed ASSERT leaves this helper only; the calling test goes on and fails at its check of
    // the saved unit.
    ASSERT_NE(box, nullptr);
    box->setFocus();
    // QLineEdit::setText does not emit editingFinished, so the text stays pending, as if the user
    // were still typing.
    box->lineEdit()->setText(unit);
}

// Reads the file afresh instead of asking the page, which would show the edit whether or not it
// reached the disk. `row` must be a valid, non-negative channel index.
std::string saved_unit(const QString& path, int row)
{
    return files::load_session(path.toStdString()).channels[static_cast<std::size_t>(row)].unit;
}

TEST_F(WindowFilesTest, CtrlSCommitsThePendingEditBeforeItSaves)
{
    window.show_session(two_channels());
    window.show();
    window.activateWindow();
    // Focus and keyboard shortcuts depend on the window being active, and activation is only a
    // request to the window system, so the test waits for it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    type_unit(page(), 1, "V");
    save_paths = {file("typed.orv")};
    QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(asked.size(), 1u) << "Ctrl+S asked for a path";
    // Writing first and committing after would put the old unit in the file.
    EXPECT_EQ(saved_unit(file("typed.orv"), 1), "V") << "what is saved is what the user saw";
    EXPECT_FALSE(window.dirty());
    EXPECT_EQ(window.windowTitle(), "typed.orv - Orvane");

    type_unit(page(), 0, "Pa");
    QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
    // `asked` is not cleared between the saves, so the count still being one means that the second
    // save opened no dialog.
    EXPECT_EQ(asked.size(), 1u) << "saved to its file, no dialog";
    EXPECT_EQ(saved_unit(file("typed.orv"), 0), "Pa");
    EXPECT_FALSE(window.dirty());

    // Row 1 was saved as "V" before, so finding "N" in as.orv shows that Save As commits the
    // pending edit too.
    type_unit(page(), 1, "N");
    save_paths = {file("as.orv")};
    QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(asked.size(), 2u) << "Ctrl+Shift+S asked for a path";
    EXPECT_EQ(saved_unit(file("as.orv"), 1), "N");
    EXPECT_EQ(window.windowTitle(), "as.orv - Orvane");
}

TEST_F(WindowFilesTest, TheWindowsHooksReachEveryPageItBuilds)
{
    std::vector<std::string> collected;
    // Replaced before the first page exists, since the claim is about the pages that the window
    // builds afterwards.
    window.hooks().show_error = [&](QWidget*, const QString& message) {
        collected.push_back(message.toStdString());
    };
    window.show_session(two_channels());
    page().show_error("from the page");
    // The panel passes a null parent, which the fixture's own hook would report as a failure; the
    // replacement ignores the parent.
    page().panel("psd")->hooks().show_error(nullptr, "from a panel");
    window.show_error("from the window");
    EXPECT_EQ(collected, Texts({"from the page", "from a panel", "from the window"}));
    EXPECT_TRUE(messages.empty()) << "the replaced hook hears nothing";
}

}  // namespace
