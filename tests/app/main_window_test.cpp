// The main window on its start screen, its menu, its title and save entries, the question
// before unsaved changes go, and the close event.

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/start_screen.hpp"
#include "gui/theme.hpp"
#include "pages/channel_table.hpp"
#include "window_fixture.hpp"

namespace {

using namespace window_test;
using gui::SaveAnswer;

// The entry expected in the list of questions when the save dialog opens for a session that has no
// file yet.
const std::string SAVE_DIALOG_EMPTY = "save: Save session |  | Orvane session (*.orv)";

using MainWindowTest = WindowTest;

TEST_F(MainWindowTest, StartsOnTheStartScreenWithNothingToSave)
{
    EXPECT_EQ(window.windowTitle(), "Orvane");
    EXPECT_EQ(window.page(), nullptr);
    EXPECT_FALSE(window.dirty());
    EXPECT_FALSE(window.path().has_value());
    EXPECT_FALSE(window.save_action()->isEnabled());
    EXPECT_FALSE(window.save_as_action()->isEnabled());
    EXPECT_NE(dynamic_cast<app::StartScreen*>(window.centralWidget()), nullptr);
    EXPECT_EQ(window.size(), QSize(1360, 820));
    EXPECT_EQ(window.styleSheet().toStdString(), std::string(gui::STYLE));

    // Either action, had it gone ahead, would have left a dialog entry in the list checked below.
    window.save_action()->trigger();  // Ctrl+S
    window.save_as_action()->trigger();
    EXPECT_TRUE(asked.empty()) << "saving does nothing without a session";
    EXPECT_EQ(window.windowTitle(), "Orvane");
}

// One expected line of the menu. Separators are actions as well, so they take up a position and
// count as enabled.
struct MenuEntry {
    std::string text;  // "" for a separator
    QKeySequence shortcut;
    bool enabled;
    const char* reason;
};

TEST_F(MainWindowTest, TheFileMenuHoldsItsEntriesInOrder)
{
    const MenuEntry entries[] = {
        {"New spectral session", QKeySequence::New, true, "Qt's standard New key"},
        {"New coherence session", {}, true, ""},
        {"New partial coherence session", {}, false, "no page for the type: greyed out"},
        {"New TPA session", {}, true, "a page that fails still counts as built"},
        {"Open session…", QKeySequence::Open, true, "the single ellipsis character"},
        {"", {}, true, "separator"},
        {"Save", QKeySequence::Save, false, "nothing to save on the start screen"},
        {"Save as…", QKeySequence(QStringLiteral("Ctrl+Shift+S")), false, "fixed sequence"},
        {"", {}, true, "separator"},
        {"Exit", {}, true, ""},
    };
    const QList<QAction*> menus = window.menuBar()->actions();
    ASSERT_EQ(menus.size(), 1);
    EXPECT_EQ(menus[0]->text(), "&File") << "F is the mnemonic";
    const QList<QAction*> actions = menus[0]->menu()->actions();
    // Stops the test on a different count, because the loop indexes the expected entries by the
    // menu's own length.
    ASSERT_EQ(actions.size(), static_cast<qsizetype>(std::size(entries)));
    for (qsizetype i = 0; i < actions.size(); ++i) {
        const MenuEntry& entry = entries[i];
        SCOPED_TRACE(entry.text + " (" + entry.reason + ")");
        EXPECT_EQ(actions[i]->isSeparator(), entry.text.empty());
        EXPECT_EQ(actions[i]->text().toStdString(), entry.text);
        EXPECT_EQ(actions[i]->shortcut(), entry.shortcut);
        EXPECT_EQ(actions[i]->isEnabled(), entry.enabled);
    }
    // The accessors must return the very actions in the menu, not equal copies. The indexes count
    // separators: Save is 6 because a separator sits at 5.
    EXPECT_EQ(window.new_action("partial"), actions[2]);
    EXPECT_EQ(window.save_action(), actions[6]);
    EXPECT_EQ(window.new_action("impact"), nullptr) << "no session type";
}

TEST_F(MainWindowTest, AStartScreenCardOfATypeWithoutAPageIsGreyedOut)
{
    auto* screen = dynamic_cast<app::StartScreen*>(window.centralWidget());
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->card("spectral")->isEnabled());
    EXPECT_TRUE(screen->card("coherence")->isEnabled());
    EXPECT_FALSE(screen->card("partial")->isEnabled()) << "no page for it";
    EXPECT_FALSE(screen->card("impact")->isEnabled()) << "never ready";
    EXPECT_TRUE(screen->open_card()->isEnabled());
}

TEST_F(MainWindowTest, ACardStartsANewSessionOfItsType)
{
    auto* screen = dynamic_cast<app::StartScreen*>(window.centralWidget());
    ASSERT_NE(screen, nullptr);
    screen->card("coherence")->click();
    // Ends the test here if no page was built, since the following lines dereference it.
    ASSERT_NE(window.page(), nullptr);
    EXPECT_EQ(window.page()->session().type, "coherence");
    EXPECT_EQ(page().tabs()->currentIndex(), 1) << "built, on its start tab";
    EXPECT_EQ(page().status()->text(), "No data yet. Drop WAV files into this window.")
        << "and that tab drawn";
    EXPECT_EQ(window.windowTitle(), "Unsaved session - Orvane");
    EXPECT_TRUE(window.save_action()->isEnabled());
    EXPECT_TRUE(asked.empty()) << "nothing to ask on the start screen";
}

// One step of a sequence run on a single window, so each title depends on the steps before it.
struct TitleStep {
    const char* step;
    std::function<void(app::MainWindow&, const QString& folder)> act;
    std::string title;
};

TEST_F(MainWindowTest, TheTitleFollowsTheSessionItsFileAndItsChanges)
{
    // The order matters: the save needs the change before it, and the step after it shows that the
    // file name stays when the star returns.
    const TitleStep steps[] = {
        {"a new session", [](app::MainWindow& w, const QString&) { w.show_session(two_channels()); },
         "Unsaved session - Orvane"},
        {"the first change", [](app::MainWindow& w, const QString&) { w.mark_dirty(); },
         "* Unsaved session - Orvane"},
        {"a further change keeps it", [](app::MainWindow& w, const QString&) { w.mark_dirty(); },
         "* Unsaved session - Orvane"},
        {"saved: the file's base name, extension included",
         [](app::MainWindow& w, const QString& folder) { w.save_to(folder + "/run3.orv"); },
         "run3.orv - Orvane"},
        {"changed after saving", [](app::MainWindow& w, const QString&) { w.mark_dirty(); },
         "* run3.orv - Orvane"},
        {"shown from a Windows path",
         [](app::MainWindow& w, const QString&) {
             // The title has to cut at backslashes too. The star left by the previous step must
             // also go, because a newly shown session has no changes.
             w.show_session(two_channels(), QStringLiteral("C:\\data\\take 2.orv"));
         },
         "take 2.orv - Orvane"},
        {"shown from a path with both slashes",
         [](app::MainWindow& w, const QString&) {
             // The cut comes after the last separator of either kind, and the inner dot of the
             // name survives.
             w.show_session(two_channels(), QStringLiteral("D:/runs\\a/b.x.orv"));
         },
         "b.x.orv - Orvane"},
        {"an empty path counts as none",
         [](app::MainWindow& w, const QString&) { w.show_session(two_channels(), QString()); },
         "Unsaved session - Orvane"},
    };
    for (const TitleStep& step : steps) {
        step.act(window, folder.path());
        EXPECT_EQ(window.windowTitle().toStdString(), step.title) << step.step;
        EXPECT_TRUE(window.save_action()->isEnabled()) << step.step;
        EXPECT_TRUE(window.save_as_action()->isEnabled()) << step.step;
    }
    // A failed save would have left a message, so this also confirms that the save step went
    // through.
    EXPECT_TRUE(messages.empty());
}

TEST_F(MainWindowTest, AFreshPageStartsUnchangedWhateverCameBefore)
{
    show_changed_session();
    ASSERT_TRUE(window.dirty());
    window.show_session(two_channels("coherence"));
    EXPECT_FALSE(window.dirty());
    EXPECT_EQ(window.windowTitle(), "Unsaved session - Orvane");
    // Calls the callback directly, as the page would after an edit, to prove that the new page is
    // connected to the window.
    page().changed();
    EXPECT_TRUE(window.dirty()) << "the page's change callback marks the window";
    EXPECT_EQ(window.windowTitle(), "* Unsaved session - Orvane");
}

// The first fields set up the session and the prepared replies. The fields from "may" onwards are
// the expected outcome.
struct DiscardCase {
    const char* reason;
    bool dirty;
    bool saved_before;              // the session has a file (in the test's folder)
    std::vector<SaveAnswer> answers;
    std::vector<QString> save_dialog;  // paths the save dialog returns ("" cancels)
    bool may;
    Texts asked;
    bool dirty_after;
    bool message;  // a message was shown
};

TEST_F(MainWindowTest, MayDiscardAsksOnlyWithUnsavedChangesAndSaveCountsOnlyWhenWritten)
{
    // Writing here fails because the folder does not exist, which gives a save error without
    // touching permissions.
    const QString missing = file("no such folder/s.orv");
    const DiscardCase cases[] = {
        {"nothing unsaved: no question", false, false, {}, {}, true, {}, false, false},
        {"Discard", true, false, {SaveAnswer::discard}, {}, true, {QUESTION}, true, false},
        {"Cancel (or the box closed)", true, false, {SaveAnswer::cancel}, {}, false, {QUESTION},
         true, false},
        {"Save to the session's own file, no dialog", true, true, {SaveAnswer::save}, {}, true,
         {QUESTION}, false, false},
        {"Save with a cancelled dialog", true, false, {SaveAnswer::save}, {""}, false,
         {QUESTION, SAVE_DIALOG_EMPTY}, true, false},
        {"Save through the dialog", true, false, {SaveAnswer::save}, {file("new.orv")}, true,
         {QUESTION, SAVE_DIALOG_EMPTY}, false, false},
        {"Save that fails", true, false, {SaveAnswer::save}, {missing}, false,
         {QUESTION, SAVE_DIALOG_EMPTY}, true, true},
    };
    for (const DiscardCase& c : cases) {
        SCOPED_TRACE(c.reason);
        // The rows share one window and its recordings, so each one starts with empty lists.
        asked.clear();
        messages.clear();
        if (c.saved_before) {
            window.show_session(two_channels(), file("kept.orv"));
        } else {
            window.show_session(two_channels());
        }
        // Comes after show_session(), which resets the flag and would wipe out a value set
        // earlier.
        window.set_dirty(c.dirty);
        answers.assign(c.answers.begin(), c.answers.end());
        save_paths.assign(c.save_dialog.begin(), c.save_dialog.end());

        EXPECT_EQ(window.may_discard(), c.may);
        EXPECT_EQ(asked, c.asked);
        // After Discard the flag is still set: may_discard() only gives permission, and it is
        // showing the next session that starts unchanged.
        EXPECT_EQ(window.dirty(), c.dirty_after);
        EXPECT_EQ(messages.size(), c.message ? 1u : 0u);
        // A leftover reply means that a dialog this row counts on never opened.
        EXPECT_TRUE(answers.empty() && save_paths.empty()) << "every answer was used";
    }
    // Looks at the disk, because a cleared flag alone does not prove that anything was written.
    EXPECT_TRUE(QFileInfo::exists(file("kept.orv")));
    EXPECT_TRUE(QFileInfo::exists(file("new.orv")));
}

TEST_F(MainWindowTest, AFailedSaveInAnswerKeepsTheSessionAndItsChanges)
{
    show_changed_session();
    // Kept as a pointer, so the later comparison proves that the same page object is still shown,
    // not a rebuilt one.
    pages::SessionPage* shown = window.page();
    answers = {SaveAnswer::save};
    save_paths = {file("no such folder/s.orv")};
    // Runs the whole chain: new session, question, Save, dialog, failed write. The failure at the
    // end has to stop the switch.
    window.new_action("coherence")->trigger();
    EXPECT_EQ(window.page(), shown) << "the new session is not shown";
    EXPECT_TRUE(window.dirty());
    EXPECT_EQ(window.windowTitle(), "* Unsaved session - Orvane");
    ASSERT_EQ(messages.size(), 1u);
    // A match at position 0 means "starts with". The rest of the text depends on the cause of the
    // failure and is left open.
    EXPECT_EQ(messages[0].rfind("Cannot save the session: ", 0), 0u) << messages[0];
}

TEST_F(MainWindowTest, DiscardShowsTheNewSessionCancelKeepsTheOld)
{
    show_changed_session();
    pages::SessionPage* shown = window.page();
    answers = {SaveAnswer::cancel};
    window.new_action("coherence")->trigger();
    EXPECT_EQ(window.page(), shown);
    EXPECT_TRUE(window.dirty());

    // Cancel left the changes in place, so the same action has to ask again; the two questions
    // checked at the end come from this.
    answers = {SaveAnswer::discard};
    window.new_action("coherence")->trigger();
    ASSERT_NE(window.page(), shown);
    EXPECT_EQ(window.page()->session().type, "coherence");
    EXPECT_FALSE(window.dirty());
    EXPECT_FALSE(window.path().has_value());
    EXPECT_EQ(asked, Texts({QUESTION, QUESTION}));
}

TEST_F(MainWindowTest, AnEditTypedButNotEnteredCountsAsAChange)
{
    window.show_session(two_channels());
    ASSERT_FALSE(window.dirty());
    auto* unit = qobject_cast<QComboBox*>(page().table()->cellWidget(0, pages::UNIT));
    ASSERT_NE(unit, nullptr);
    // Sets the text without a Return key or a loss of focus, the usual moments at which an editor
    // hands over its value.
    unit->lineEdit()->setText("Pa");  // typed, not yet entered
    answers = {SaveAnswer::cancel};
    EXPECT_FALSE(window.may_discard());
    EXPECT_EQ(asked, Texts({QUESTION})) << "the pending edit was committed, then asked about";
    // The edit reaches the session even though the answer was Cancel, because it is committed
    // before the question is put.
    EXPECT_EQ(page().session().channels[0].unit, "Pa");
}

TEST_F(MainWindowTest, ClosingAsksOnlyWithUnsavedChanges)
{
    window.show_session(two_channels());
    // close() returns whether the close event was accepted. The window object lives on, so the
    // test can keep using it.
    EXPECT_TRUE(window.close()) << "nothing unsaved: closes at once";
    EXPECT_TRUE(asked.empty());

    window.mark_dirty();
    answers = {SaveAnswer::cancel};
    EXPECT_FALSE(window.close()) << "Cancel keeps the window open";
    // Each question uses up one reply, so a new one is set before Exit asks again.
    answers = {SaveAnswer::cancel};
    window.exit_action()->trigger();
    EXPECT_EQ(asked, Texts({QUESTION, QUESTION})) << "Exit goes through the same question";
    // trigger() returns no result, so the page still being there is the sign that Exit was
    // stopped.
    EXPECT_NE(window.page(), nullptr);

    answers = {SaveAnswer::discard};
    EXPECT_TRUE(window.close());
}

TEST_F(MainWindowTest, AnErrorInsideTheCloseEventIsReportedAndTheWindowStays)
{
    show_changed_session();
    // Replaces the fixture's own question hook, so the error arises in the middle of the close
    // event.
    window.hooks().save_question = [](QWidget*, const QString&) -> SaveAnswer {
        throw std::runtime_error("the question broke");
    };
    std::vector<std::string> unexpected;
    // The hook receives the exception as a pointer; rethrowing it is how its text is read.
    window.hooks().unexpected = [&](QWidget*, std::exception_ptr error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            unexpected.push_back(e.what());
        }
    };
    // Qt does not support exceptions leaving an event handler, so the window has to catch this one
    // and refuse to close.
    EXPECT_FALSE(window.close());
    EXPECT_EQ(unexpected, Texts({"the question broke"}));
    EXPECT_TRUE(window.dirty()) << "the work stays";
}

TEST_F(MainWindowTest, APageThatCannotBeBuiltLeavesTheShownSessionAsItWas)
{
    auto* screen = dynamic_cast<app::StartScreen*>(window.centralWidget());
    ASSERT_NE(screen, nullptr);
    screen->card("tpa")->click();
    EXPECT_EQ(messages, Texts({FIRST_DRAW_FAILED})) << "shown by the slot guard";
    // Compares pointers: the original start screen has to remain, not a new one put up after the
    // failure.
    EXPECT_EQ(window.centralWidget(), screen) << "still the start screen";
    EXPECT_EQ(window.windowTitle(), "Orvane");

    show_changed_session();
    pages::SessionPage* shown = window.page();
    // Drops the message of the first failure, so that the next check sees the second one alone.
    messages.clear();
    // The user agrees to lose the changes, yet they must survive, because no new page comes to
    // replace the old one.
    answers = {SaveAnswer::discard};
    window.new_action("tpa")->trigger();
    EXPECT_EQ(messages, Texts({FIRST_DRAW_FAILED}));
    EXPECT_EQ(window.page(), shown);
    // Both the recorded page and the widget on screen are checked, as a switch that stopped
    // halfway could leave them different.
    EXPECT_EQ(window.centralWidget(), shown);
    EXPECT_TRUE(window.dirty()) << "the old session keeps its changes";
    EXPECT_EQ(window.windowTitle(), "* Unsaved session - Orvane");
}

}  // namespace
