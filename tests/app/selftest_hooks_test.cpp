// The self-test's hooks: messages become report entries; every step that would need a person
// answers as a cancelled box does and holds the case's failure, the first one kept.

#include <QDialog>
#include <QMenu>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/selftest_hooks.hpp"
#include "common/user_error.hpp"

namespace {

// The message of the failure `monitor` holds, or "none".
std::string held_message(app::CaseMonitor& monitor)
{
    try {
        // Throwing also takes the failure out of the monitor, so one call of this helper uses it
        // up and the next one gives "none". An exception that is no UserError passes through and
        // fails the test.
        monitor.throw_failure();
    } catch (const common::UserError& e) {
        return e.what();
    }
    return "none";
}

TEST(CaseMonitor, MessagesGoToTheReportAndFailNothing)
{
    app::ReportLines lines{"Orvane 0.1.0"};
    app::CaseMonitor monitor(lines);
    const gui::DialogHooks hooks = monitor.hooks();
    hooks.show_error(nullptr, QStringLiteral("Cannot save the session: Is a directory"));
    hooks.show_error(nullptr, QStringLiteral("two\nlines"));
    // The heading that was already in the list stays first, and each message adds one entry. A
    // line break inside a message stays in its entry, so two messages make two entries and not
    // three.
    EXPECT_EQ(lines, (app::ReportLines{"Orvane 0.1.0", "Message: Cannot save the session: Is a directory",
                                       "Message: two\nlines"}));
    EXPECT_EQ(held_message(monitor), "none");
}

TEST(CaseMonitor, EveryStepThatNeedsAPersonIsCancelledAndFailsTheCase)
{
    struct Row {
        const char* reason;
        // Each kind of box has its own cancel value: an enum value, an empty name or list, no
        // text, Rejected or a null action. The function folds them into one bool so that a single
        // loop can check them all.
        std::function<bool(const gui::DialogHooks&)> ask;  // true when the answer is a cancel
        std::string failure;
    };
    // The rows hold this dialog and the menu below by reference, so both are declared before the
    // table and outlive the loop.
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Plot format"));
    QMenu menu(QStringLiteral("Labels"));
    const QString none;
    const std::vector<Row> rows = {
        {"the question before changes go",
         [&](const gui::DialogHooks& h) {
             return h.save_question(nullptr, QStringLiteral("Save first?")) == gui::SaveAnswer::cancel;
         },
         "nobody can answer the question \"Save first?\""},
        {"a save dialog",
         [&](const gui::DialogHooks& h) {
             return h.save_file_name(nullptr, QStringLiteral("Save session"), none, none).isEmpty();
         },
         "nobody can answer the file dialog \"Save session\""},
        {"an open dialog for one file",
         [&](const gui::DialogHooks& h) {
             return h.open_file_name(nullptr, QStringLiteral("Open session"), none, none).isEmpty();
         },
         "nobody can answer the file dialog \"Open session\""},
        {"an open dialog for several files",
         [&](const gui::DialogHooks& h) {
             return h.open_file_names(nullptr, QStringLiteral("Add WAV files"), none, none).isEmpty();
         },
         "nobody can answer the file dialog \"Add WAV files\""},
        {"a text input",
         [&](const gui::DialogHooks& h) {
             return !h.text_input(nullptr, QStringLiteral("Save template"), QStringLiteral("Name:"));
         },
         "nobody can answer the text input \"Save template\""},
        {"a modal dialog",
         [&](const gui::DialogHooks& h) { return h.exec_dialog(dialog) == QDialog::Rejected; },
         "nobody can answer the dialog \"Plot format\""},
        {"a popup menu",
         [&](const gui::DialogHooks& h) { return h.exec_menu(menu, QPoint()) == nullptr; },
         "nobody can answer the menu \"Labels\""},
    };
    for (const Row& row : rows) {
        // A monitor keeps the first failure it is given, so each row gets its own: a failure left
        // by one row would otherwise hide the next row's.
        app::ReportLines lines;
        app::CaseMonitor monitor(lines);
        EXPECT_TRUE(row.ask(monitor.hooks())) << row.reason;
        EXPECT_EQ(held_message(monitor), row.failure) << row.reason;
        EXPECT_EQ(held_message(monitor), "none") << row.reason << ": a failure is taken once";
        EXPECT_TRUE(lines.empty()) << row.reason;
        // Rejected alone would not prove that the box stayed closed, so its visibility is checked
        // too.
        EXPECT_FALSE(dialog.isVisible()) << row.reason;
    }
}

TEST(CaseMonitor, AnUnexpectedErrorIsHeldWithItselfAsCauseAndTheFirstFailureWins)
{
    app::ReportLines lines;
    app::CaseMonitor monitor(lines);
    const gui::DialogHooks hooks = monitor.hooks();
    // Exception pointers compare equal when they refer to the same exception object, so the check
    // of the cause below proves that this very error was kept, not one with the same text.
    const std::exception_ptr bug = std::make_exception_ptr(std::logic_error("no plan"));
    hooks.unexpected(nullptr, bug);
    // Arrives second and must be dropped, as the error above is already held.
    hooks.save_question(nullptr, QStringLiteral("Save first?"));
    try {
        monitor.throw_failure();
        // Reached when nothing was thrown; without it the test would pass with the checks in the
        // handler skipped.
        ADD_FAILURE() << "nothing was held";
    } catch (const common::UserError& e) {
        EXPECT_STREQ(e.what(), "an unexpected error reached a handler");
        EXPECT_EQ(e.cause(), bug);
    }
    // The question's failure was not queued behind the first one: after one throw the monitor is
    // empty.
    EXPECT_EQ(held_message(monitor), "none");
}

}  // namespace
