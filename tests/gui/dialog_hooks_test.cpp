// The default hooks: Qt's own boxes, titled "Orvane", showing their text as plain text. Each box
// is answered from inside its own modal loop, as a user would answer it.

#include "gui/dialog_hooks.hpp"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace {

// Runs `answer` on the next modal message box once its loop runs; `answer` must close it.
void answer_next_box(std::function<void(QMessageBox&)> answer)
{
    // The call that opens the box blocks until the box is closed, so the answer has to be queued
    // before it. The zero timer fires once that modal loop handles events. The function is moved
    // into the lambda because this helper has returned by then.
    QTimer::singleShot(0, [answer = std::move(answer)] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // A failed assertion leaves only this lambda, not the test that queued it, but it does
        // keep a null box from being used.
        ASSERT_NE(box, nullptr) << "no message box is open";
        answer(*box);
    });
}

// Text that markup would change: it must reach the box as it is.
const QString MARKUP = QStringLiteral("<b>take.wav</b> & <i>other</i>");

TEST(DialogHooks, EveryDefaultHookIsSet)
{
    const gui::DialogHooks hooks = gui::qt_dialog_hooks();
    // A hook with nothing assigned converts to false, so the chain fails as soon as one of the
    // nine is missing.
    EXPECT_TRUE(hooks.save_file_name && hooks.open_file_name && hooks.open_file_names &&
                hooks.save_question && hooks.show_error && hooks.text_input &&
                hooks.exec_dialog && hooks.exec_menu && hooks.unexpected);
}

TEST(DialogHooks, TheErrorBoxIsAPlainTextWarningWithOk)
{
    QWidget parent;
    // The expectations sit inside the queued lambda. Without this flag they could be skipped
    // unnoticed if show_error returned without running a loop.
    bool seen = false;
    answer_next_box([&](QMessageBox& box) {
        seen = true;
        EXPECT_EQ(box.windowTitle(), "Orvane");
        EXPECT_EQ(box.text(), MARKUP);
        EXPECT_EQ(box.textFormat(), Qt::PlainText);
        EXPECT_EQ(box.icon(), QMessageBox::Warning);
        EXPECT_EQ(box.standardButtons(), QMessageBox::Ok);
        EXPECT_EQ(box.parentWidget(), &parent);
        // The click ends the modal loop; without it show_error would never return.
        box.button(QMessageBox::Ok)->click();
    });
    gui::qt_dialog_hooks().show_error(&parent, MARKUP);
    EXPECT_TRUE(seen);
}

TEST(DialogHooks, TheSaveQuestionAnswersWhatTheUserChose)
{
    // Pairs a way of closing the box with the answer that save_question must return for it. Cancel
    // and Escape lead to the same answer.
    struct Choice {
        std::function<void(QMessageBox&)> press;
        gui::SaveAnswer answer;
        const char* why;
    };
    const Choice choices[] = {
        {[](QMessageBox& b) { b.button(QMessageBox::Save)->click(); }, gui::SaveAnswer::save,
         "Save"},
        {[](QMessageBox& b) { b.button(QMessageBox::Discard)->click(); },
         gui::SaveAnswer::discard, "Discard"},
        {[](QMessageBox& b) { b.button(QMessageBox::Cancel)->click(); }, gui::SaveAnswer::cancel,
         "Cancel"},
        {[](QMessageBox& b) { QTest::keyClick(&b, Qt::Key_Escape); }, gui::SaveAnswer::cancel,
         "Escape closes the box without a choice"},
    };
    QWidget window;
    for (const Choice& c : choices) {
        // Capturing the loop variable by reference works because save_question returns only after
        // the box is closed, within the same pass.
        answer_next_box([&](QMessageBox& box) {
            EXPECT_EQ(box.windowTitle(), "Orvane") << c.why;
            EXPECT_EQ(box.text(), MARKUP) << c.why;
            EXPECT_EQ(box.textFormat(), Qt::PlainText) << c.why;
            EXPECT_EQ(box.icon(), QMessageBox::Question) << c.why;
            EXPECT_EQ(box.standardButtons(),
                      QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel)
                << c.why;
            EXPECT_EQ(box.parentWidget(), &window) << c.why;
            c.press(box);
        });
        EXPECT_EQ(gui::qt_dialog_hooks().save_question(&window, MARKUP), c.answer) << c.why;
    }
}

TEST(DialogHooks, AnUnexpectedErrorIsDescribedByItsText)
{
    // The text of a std::exception follows after a colon. A thrown int has no text, so the
    // sentence must end without one.
    EXPECT_EQ(gui::describe_unexpected(std::make_exception_ptr(std::out_of_range("row 7"))),
              "An unexpected error occurred: row 7");
    EXPECT_EQ(gui::describe_unexpected(std::make_exception_ptr(42)),
              "An unexpected error occurred.");
}

}  // namespace
