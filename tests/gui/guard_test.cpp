// The slot guard: what reaches which hook, that nothing gets past it, and that each widget's
// hooks hear only of that widget's handlers.

#include "gui/guard.hpp"

#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/user_error.hpp"
#include "files/template.hpp"
#include "gui/format_dialog.hpp"
#include "gui/plot_panel.hpp"

namespace {

// Hooks that write down every report with the widget it came from.
struct Collected {
    // User errors and faults go to separate lists, while owners gets one entry for a report of
    // either kind, in the order they arrive.
    std::vector<std::string> messages;
    std::vector<std::string> unexpected;
    std::vector<QWidget*> owners;

    // The lambdas write into this object, so it must outlive whatever holds the hooks.
    gui::DialogHooks hooks()
    {
        gui::DialogHooks h = gui::qt_dialog_hooks();
        h.show_error = [this](QWidget* owner, const QString& text) {
            owners.push_back(owner);
            messages.push_back(text.toStdString());
        };
        h.unexpected = [this](QWidget* owner, std::exception_ptr error) {
            owners.push_back(owner);
            // An exception_ptr gives no access to what it holds except by throwing it again. The
            // catch-all below is needed for values such as a plain int, which have no what().
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                unexpected.push_back(e.what());
            } catch (...) {
                unexpected.push_back("(not a std::exception)");
            }
        };
        return h;
    }
};

// The body is a plain function pointer, which a lambda converts to only if it captures nothing.
struct Thrown {
    void (*body)();
    std::vector<std::string> messages;
    std::vector<std::string> unexpected;
    const char* why;
};

TEST(Guard, SendsEachKindOfErrorToItsHook)
{
    const std::string memory(gui::OUT_OF_MEMORY);
    // bad_array_new_length derives from bad_alloc, so one handler can serve both and they share a
    // message. The last two cases must go to the other hook and leave the messages empty.
    const Thrown cases[] = {
        {[] {}, {}, {}, "a body that ends normally reports nothing"},
        {[] { throw common::UserError("Select a file in the list first."); },
         {"Select a file in the list first."}, {}, "a user error's message, unchanged"},
        {[] { throw std::bad_alloc(); }, {memory}, {}, "memory running out is the user's limit"},
        {[] { throw std::bad_array_new_length(); }, {memory}, {}, "so is an array too long"},
        {[] { throw std::logic_error("index past the end"); }, {}, {"index past the end"},
         "a fault of the program"},
        {[] { throw 42; }, {}, {"(not a std::exception)"}, "even what is no exception"},
    };
    for (const Thrown& c : cases) {
        Collected got;
        QWidget owner;
        const gui::DialogHooks hooks = got.hooks();
        const bool finished = gui::guarded(&owner, hooks, c.body);
        // The return value is true only for a body that reported nothing, so a caller can tell
        // whether the work was done.
        EXPECT_EQ(finished, c.messages.empty() && c.unexpected.empty()) << c.why;
        EXPECT_EQ(got.messages, c.messages) << c.why;
        EXPECT_EQ(got.unexpected, c.unexpected) << c.why;
        for (QWidget* reported : got.owners) EXPECT_EQ(reported, &owner) << c.why;
    }
}

TEST(Guard, AFailingHookIsReportedAndNothingEverEscapes)
{
    Collected got;
    gui::DialogHooks hooks = got.hooks();
    hooks.show_error = [](QWidget*, const QString&) { throw std::runtime_error("box failed"); };
    EXPECT_FALSE(gui::guarded(nullptr, hooks, [] { throw common::UserError("Bad number."); }));
    // What gets reported is the hook's own failure, "box failed"; the message that could not be
    // shown does not turn up here.
    EXPECT_EQ(got.unexpected, std::vector<std::string>{"box failed"});

    // Both hooks failing, or missing altogether: the error is dropped, not let through (the
    // guard is noexcept, so anything getting past it would end the test program).
    hooks.unexpected = [](QWidget*, std::exception_ptr) { throw std::runtime_error("again"); };
    // A logic_error goes straight to the unexpected hook, which now throws in its turn and leaves
    // nowhere to report to.
    EXPECT_FALSE(gui::guarded(nullptr, hooks, [] { throw std::logic_error("x"); }));
    EXPECT_FALSE(gui::guarded(nullptr, gui::DialogHooks{}, [] { throw std::logic_error("x"); }));
}

TEST(Guard, EachPanelReportsToItsOwnHooks)
{
    files::PlotFormat fmt_a = files::new_format();
    files::PlotFormat fmt_b = files::new_format();
    files::LabelList labels_a;
    files::LabelList labels_b;
    Collected a;
    Collected b;
    const auto no_table = [](double, double) { return gui::RangeTable{}; };
    // Both panels are alive at the same time, each with its own collector. Hooks shared between
    // panels would show up as a report in b.
    gui::PlotPanel panel_a(fmt_a, labels_a, no_table, [] {}, false, false, a.hooks());
    gui::PlotPanel panel_b(fmt_b, labels_b, no_table, [] {}, false, false, b.hooks());
    // The format button's handler meets a user error, then a fault, in panel a only.
    panel_a.hooks().exec_dialog = [](QDialog&) -> int {
        throw common::UserError("Cannot read look.json as a plot template.");
    };
    // The click runs the handler before it returns, so the hook can be swapped for the next case
    // right after it.
    panel_a.format_button()->click();
    panel_a.hooks().exec_dialog = [](QDialog&) -> int { throw std::out_of_range("no row 7"); };
    panel_a.format_button()->click();

    EXPECT_EQ(a.messages, std::vector<std::string>{"Cannot read look.json as a plot template."});
    EXPECT_EQ(a.unexpected, std::vector<std::string>{"no row 7"});
    // The user error and the fault each name the panel as owner, hence the same pointer twice.
    EXPECT_EQ(a.owners, (std::vector<QWidget*>{&panel_a, &panel_a}));
    EXPECT_TRUE(b.messages.empty() && b.unexpected.empty());
}

TEST(Guard, APanelHandsItsHooksToItsFormatDialog)
{
    files::PlotFormat fmt = files::new_format();
    files::LabelList labels;
    Collected got;
    gui::PlotPanel panel(fmt, labels, [](double, double) { return gui::RangeTable{}; }, [] {},
                         false, false, got.hooks());
    // Replaced after the panel was built, so the dialog has to receive the hooks as they stand
    // when it is opened. The folder does not exist, which makes the load fail.
    panel.hooks().open_file_name = [](QWidget*, const QString&, const QString&, const QString&) {
        return QStringLiteral("/no/such/folder/look.json");
    };
    // Stands in for the modal loop: it presses the button and returns at once, so the test never
    // waits for input.
    panel.hooks().exec_dialog = [](QDialog& dialog) {
        // The dialog's own load button, as the user would press it.
        qobject_cast<gui::FormatDialog*>(&dialog)->load_button->click();
        return int(QDialog::Rejected);
    };
    panel.ask_format();
    // Exactly one message: the error is dealt with in the dialog's own handler and does not reach
    // the panel's as a second report.
    EXPECT_EQ(got.messages, std::vector<std::string>{"Cannot read this file as a plot template."});
    EXPECT_TRUE(got.unexpected.empty());
}

}  // namespace
