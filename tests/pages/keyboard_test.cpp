// The channel table by keyboard alone, and the commit of edits begun but not confirmed.

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "page_fixture.hpp"
#include "pages/channel_table.hpp"

namespace {

using page_test::CountingPage;
using page_test::make_session;
using page_test::PageTest;

// Drives the channel table with key events sent to whichever widget has the focus, then checks the
// session record, the current cell and the number of change callbacks. The tests call shown_page()
// first, since it opens the page and sets the table pointer that edit_at() and column() use.
// press() and type() look up the focus again for each key, because a key may move it into a cell
// editor, a box or an open list. The counter dirty and the list messages come from the base
// fixture, which also owns the page and closes it after the test.
class KeyboardTest : public PageTest {
protected:
    // A page for one file of two channels, shown and active, the table with the focus on
    // row 0, column Show.
    CountingPage& shown_page()
    {
        // The fixture owns the page, so this reference holds until close_page().
        CountingPage& page = open<CountingPage>(make_session("spectral", {{"take.wav", 2}}));
        page.resize(1360, 820);
        page.show();
        page.activateWindow();
        // The window has to be active before setFocus(), or focusWidget() may be null and press()
        // stops at its assertion. EXPECT is used because ASSERT needs a function that returns
        // void.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&page));
        table = page.table();
        table->setFocus();
        table->setCurrentCell(0, pages::SHOW);
        return page;
    }

    // A key pressed where the keyboard focus is (or in the open list of a box). A cell
    // editor commits on Enter once the editor has handled the key, through the event queue.
    void press(Qt::Key key)
    {
        QWidget* target = QApplication::focusWidget();
        // An open list takes the keys before the focus widget does. If the popup has no focus
        // child of its own, the popup itself gets the key.
        if (QWidget* popup = QApplication::activePopupWidget()) {
            target = popup->focusWidget() != nullptr ? popup->focusWidget() : popup;
        }
        ASSERT_NE(target, nullptr) << "no widget has the focus";
        QTest::keyClick(target, key);
        // Without this, the caller's next check could read the session before the queued commit
        // has run.
        QApplication::processEvents();
    }

    // Each character goes where the focus is by then: the first one may open an editor.
    void type(const QString& text)
    {
        for (QChar c : text) {
            QWidget* target = QApplication::focusWidget();
            ASSERT_NE(target, nullptr) << "no widget has the focus";
            // With "0,5" typed on a table cell, the table gets the 0 and opens an editor, and the
            // comma and the 5 go to that editor.
            QTest::keyClicks(target, QString(c));
        }
    }

    // F2 on a cell, with whatever its editor shows selected.
    void edit_at(int row, int column)
    {
        table->setCurrentCell(row, column);
        press(Qt::Key_F2);
        // Selecting the text lets the next typed characters replace the old value instead of
        // adding to it. If the focus widget is no QLineEdit, the cast gives null and nothing is
        // selected here.
        if (auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget())) {
            edit->selectAll();
        }
    }

    int column() const { return table->currentColumn(); }

    // Points into the page, so it is valid from shown_page() until close_page().
    pages::ChannelTable* table = nullptr;
};

TEST_F(KeyboardTest, TabArrowsAndF2ReachAndEditEveryColumn)
{
    CountingPage& page = shown_page();
    // A reference, so every check below reads the current record. It stays valid because this test
    // adds no channels.
    const files::ChannelRecord& channel = page.session().channels[0];

    press(Qt::Key_Space);
    EXPECT_FALSE(channel.show) << "Space toggles Show";
    press(Qt::Key_F2);
    EXPECT_TRUE(channel.show) << "so does F2";

    press(Qt::Key_Tab);
    EXPECT_EQ(column(), pages::NAME);
    press(Qt::Key_F2);
    type("Mic");
    press(Qt::Key_Return);
    EXPECT_EQ(channel.name, "Mic") << "Enter commits the name";

    press(Qt::Key_Tab);
    EXPECT_EQ(column(), pages::TYPE);
    press(Qt::Key_F2);
    QComboBox* type_box = qobject_cast<QComboBox*>(table->cellWidget(0, pages::TYPE));
    ASSERT_TRUE(type_box->view()->isVisible()) << "F2 opens the type list";
    // The list is a popup now, so press() sends it both keys: Down moves one entry on from the
    // default type and Return takes it.
    press(Qt::Key_Down);
    press(Qt::Key_Return);
    EXPECT_EQ(channel.type, "Operational excitation") << "Enter picks the type";

    press(Qt::Key_Tab);
    EXPECT_EQ(column(), pages::UNIT) << "Tab leaves the type box for the next cell";
    EXPECT_EQ(QApplication::focusWidget(), table);
    press(Qt::Key_F2);
    type("Pa");
    press(Qt::Key_Return);
    EXPECT_EQ(channel.unit, "Pa") << "Enter commits the typed unit";
    // No reference was typed; taking the unit Pa set it as well.
    EXPECT_EQ(channel.ref, 2e-05);

    press(Qt::Key_Tab);
    EXPECT_EQ(column(), pages::CAL);
    edit_at(0, pages::CAL);
    type("2");
    press(Qt::Key_Return);
    EXPECT_EQ(channel.cal, 2.0);

    press(Qt::Key_Tab);
    EXPECT_EQ(column(), pages::REF);
    type("0,5");  // typing starts an edit too, replacing the text
    press(Qt::Key_Return);
    EXPECT_EQ(channel.ref, 0.5);

    press(Qt::Key_Left);
    EXPECT_EQ(column(), pages::CAL);
    press(Qt::Key_Down);
    EXPECT_EQ(table->currentRow(), 1);
    press(Qt::Key_Left);
    EXPECT_EQ(column(), pages::UNIT);
    type("V");  // a typed character opens the unit box with it
    press(Qt::Key_Return);
    EXPECT_EQ(page.session().channels[1].unit, "V");
    press(Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), table) << "the arrows lead out of the box";
    EXPECT_EQ(table->currentRow(), 0);
    EXPECT_EQ(column(), pages::UNIT);
    // The show_error hook fills messages, so an empty list means that no edit above was refused
    // with a message.
    EXPECT_TRUE(messages.empty());
}

TEST_F(KeyboardTest, EscapeLeavesABoxWithoutAChange)
{
    CountingPage& page = shown_page();
    edit_at(0, pages::UNIT);
    type("rpm");
    press(Qt::Key_Escape);
    EXPECT_EQ(QApplication::focusWidget(), table);
    EXPECT_EQ(page.session().channels[0].unit, "FS");
    // The record and the box are checked apart: the box must drop the typed text too, not just
    // keep it from the session.
    EXPECT_EQ(qobject_cast<QComboBox*>(table->cellWidget(0, pages::UNIT))->currentText(), "FS");
    EXPECT_EQ(dirty, 0);
}

TEST_F(KeyboardTest, LeavingTheUnitBoxByTabCommitsTheTypedUnit)
{
    CountingPage& page = shown_page();
    edit_at(0, pages::UNIT);
    type("N");
    // One Tab has two effects here: it commits the typed unit, with its reference, and moves on to
    // the next column.
    press(Qt::Key_Tab);
    EXPECT_EQ(page.session().channels[0].unit, "N");
    EXPECT_EQ(page.session().channels[0].ref, 1e-06);
    EXPECT_EQ(column(), pages::CAL);
}

TEST_F(KeyboardTest, PendingEditsAreCommittedOnRequest)
{
    CountingPage& page = shown_page();
    edit_at(0, pages::CAL);
    type("3");  // typed, not yet entered
    // If typing alone had stored the 3, the commit below would prove nothing.
    ASSERT_EQ(page.session().channels[0].cal, 1.0);
    page.commit_pending_edits();
    EXPECT_EQ(page.session().channels[0].cal, 3.0) << "an open cell editor";
    EXPECT_EQ(page.table()->item(0, pages::CAL)->text(), "3");
    EXPECT_EQ(dirty, 1);

    // The spin box's inner line edit gets the keys directly. The typed 30 is a percentage, stored
    // as the fraction 0.3.
    QLineEdit* overlap = page.overlap()->findChild<QLineEdit*>();
    overlap->selectAll();
    QTest::keyClicks(overlap, "30");
    auto* unit = qobject_cast<QComboBox*>(table->cellWidget(1, pages::UNIT));
    unit->lineEdit()->setText("V");
    page.commit_pending_edits();
    EXPECT_EQ(page.session().settings["overlap"], 0.3) << "a typed overlap";
    EXPECT_EQ(page.session().channels[1].unit, "V") << "a typed unit";
    EXPECT_EQ(page.session().channels[1].ref, 1.0);

    // Compared with the count so far, so the test does not depend on how many callbacks the two
    // edits above made.
    const int marks = dirty;
    page.commit_pending_edits();
    EXPECT_EQ(dirty, marks) << "nothing left to commit";
}

TEST_F(KeyboardTest, APageClosedWhileAUnitIsTypedGoesQuietly)
{
    CountingPage& page = shown_page();
    edit_at(0, pages::UNIT);
    type("Pa");
    ASSERT_NE(QApplication::focusWidget(), table) << "the unit box has the focus";
    const int marks = dirty;
    // Destroys the page while the unit is still uncommitted and then runs the event queue, so a
    // late commit would show up as a higher count.
    close_page();
    EXPECT_EQ(dirty, marks) << "the edits of a page on its way out reach nobody";
    (void)page;
}

}  // namespace
