// The channel table: its rows, the edits of its cells and boxes, and the signals of boxes that
// belong to an earlier fill.

#include <QComboBox>
#include <QLineEdit>
#include <QTableWidgetItem>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "page_fixture.hpp"
#include "pages/channel_table.hpp"

namespace {

using page_test::ChoicePage;
using page_test::CountingPage;
using page_test::make_session;
using page_test::PageTest;
using page_test::item_texts;
using page_test::Texts;


// Looks the box up anew on each call, so after a refill it returns the box now in the cell and not
// an earlier one.
QComboBox& box_at(pages::SessionPage& page, int row, int column)
{
    auto* box = qobject_cast<QComboBox*>(page.table()->cellWidget(row, column));
    EXPECT_NE(box, nullptr) << "row " << row << " column " << column;
    return *box;
}

// Works for the columns that hold items. The type and unit columns hold boxes and are read through
// box_at instead.
std::string cell(pages::SessionPage& page, int row, int column)
{
    return page.table()->item(row, column)->text().toStdString();
}

// Types into the unit box's edit field and presses Enter, as the user does.
void type_unit(QComboBox& box, const QString& text)
{
    // Selecting everything first makes the typed keys replace the unit in the field instead of
    // being inserted into it.
    box.lineEdit()->selectAll();
    QTest::keyClicks(box.lineEdit(), text);
    QTest::keyClick(box.lineEdit(), Qt::Key_Return);
}

// Adds the usual start of these tests to PageTest: a page on one file of two channels. The
// counters dirty and messages come from the base class, and the page's own log records draws and
// marks in the order they happen.
class ChannelTableTest : public PageTest {
protected:
    CountingPage& two_channels(const std::string& type = "spectral")
    {
        return open<CountingPage>(make_session(type, {{"take.wav", 2}}));
    }
};

TEST_F(ChannelTableTest, EachRowShowsItsChannelRecord)
{
    // The record of row 1 is changed before the page opens, so what the table shows must come from
    // the first fill. Row 0 keeps its defaults for comparison.
    files::Session session = make_session("spectral", {{"take.wav", 2}});
    session.channels[1].show = false;
    session.channels[1].unit = "rpm";
    session.channels[1].cal = 0.001;
    session.channels[1].ref = 2e-05;
    session.channels[1].type = "FRF input";
    CountingPage& page = open<CountingPage>(std::move(session));
    ASSERT_EQ(page.table()->rowCount(), 2);
    const QTableWidgetItem* show = page.table()->item(1, pages::SHOW);
    // The flags are compared as a whole: the cell can be ticked but not edited or selected.
    EXPECT_EQ(show->flags(), Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    EXPECT_EQ(show->text(), "");
    EXPECT_EQ(show->checkState(), Qt::Unchecked);
    EXPECT_EQ(page.table()->item(0, pages::SHOW)->checkState(), Qt::Checked);
    EXPECT_EQ(cell(page, 1, pages::NAME), "take ch2");
    EXPECT_EQ(cell(page, 1, pages::CAL), "0.001");
    EXPECT_EQ(cell(page, 1, pages::REF), "2e-05");
    EXPECT_EQ(cell(page, 0, pages::CAL), "1");
    EXPECT_EQ(page.table()->item(1, pages::TYPE), nullptr) << "the boxes' cells have no item";

    QComboBox& type = box_at(page, 1, pages::TYPE);
    EXPECT_FALSE(type.isEditable());
    EXPECT_EQ(item_texts(type).size(), 7u) << "a spectral session offers every type";
    EXPECT_EQ(type.currentText(), "FRF input");
    QComboBox& unit = box_at(page, 1, pages::UNIT);
    EXPECT_TRUE(unit.isEditable());
    // The order counts as well as the contents: other tests here pick units by position, with 1
    // for Pa and 2 for m/s².
    EXPECT_EQ(item_texts(unit), Texts({"FS", "Pa", "m/s²", "g", "m/s", "m", "N", "V"}));
    EXPECT_EQ(unit.currentText(), "rpm") << "a unit outside the list is shown as it is";
    EXPECT_EQ(box_at(page, 0, pages::UNIT).currentText(), "FS");
}

TEST_F(ChannelTableTest, TheTypeBoxOffersTheTypesOfTheFilesDataset)
{
    // The two files belong to different datasets of one session, so the offered types must be
    // chosen row by row from the file behind the channel.
    CountingPage& page = open<CountingPage>(
        make_session("tpa", {{"hits.wav", 1, "frf"}, {"drive.wav", 1, "operational"}}));
    EXPECT_EQ(item_texts(box_at(page, 0, pages::TYPE)),
              Texts({"Not labelled", "FRF input", "FRF output, indicator", "FRF output, target"}));
    EXPECT_EQ(item_texts(box_at(page, 1, pages::TYPE)),
              Texts({"Not labelled", "Operational indicator", "Operational target"}));
    CountingPage& coherence = two_channels("coherence");
    EXPECT_EQ(item_texts(box_at(coherence, 1, pages::TYPE)), Texts({"Not labelled", "Input", "Output"}));
    // No type is set by this test; a coherence session starts with its first channel as Input and
    // the second as Output.
    EXPECT_EQ(box_at(coherence, 0, pages::TYPE).currentText(), "Input");
    EXPECT_EQ(box_at(coherence, 1, pages::TYPE).currentText(), "Output");
}

TEST_F(ChannelTableTest, NumbersAreStoredOrRefusedAndTheCellShowsTheStoredValue)
{
    struct Edit {
        int column;
        std::string typed;
        double stored;     // the record's value afterwards
        std::string shown; // the cell's text afterwards
        bool refused;
        const char* reason;
    };
    // A comma is read as a decimal point, so "1,000.5" becomes a number with two points and is
    // refused. The limits concern the square of the value: 1e200 squared would be 1e400, above the
    // largest double of about 1.8e308, and 1e-160 squared is 1e-320, below the smallest normal
    // double of about 2.2e-308. Only the display is shortened: 0.1234567890123 is stored in full,
    // while its ten digits 0.1234567890 are shown without the last zero.
    const Edit edits[] = {
        {pages::CAL, "0", 1.0, "1", true, "a factor of 0"},
        {pages::CAL, "-2", -2.0, "-2", false, "a negative factor"},
        {pages::REF, "-2", 1.0, "1", true, "a negative reference"},
        {pages::REF, "0", 1.0, "1", true, "a reference of 0"},
        {pages::REF, "2e-5", 2e-05, "2e-05", false, "shown in its normal form"},
        {pages::CAL, " 1,5 ", 1.5, "1.5", false, "blanks and a decimal comma"},
        {pages::REF, " 1,5 ", 1.5, "1.5", false, "the same for the reference"},
        {pages::CAL, "2,50", 2.5, "2.5", false, "trailing zeros dropped"},
        {pages::CAL, "1e3", 1000.0, "1000", false, "no exponent needed"},
        {pages::CAL, "0.1234567890123", 0.1234567890123, "0.123456789", false, "ten digits shown"},
        {pages::CAL, "inf", 1.0, "1", true, "no finite number"},
        {pages::CAL, "nan", 1.0, "1", true, "no number"},
        {pages::CAL, "abc", 1.0, "1", true, "letters"},
        {pages::CAL, "1,000.5", 1.0, "1", true, "two decimal points"},
        {pages::CAL, "1e200", 1.0, "1", true, "its square is inf"},
        {pages::REF, "1e-160", 1.0, "1", true, "its square is below the normal range"},
    };
    for (const Edit& e : edits) {
        // Each edit gets its own page, so calibration and reference both start at 1 and a refused
        // entry must lead back to exactly that.
        CountingPage& page = two_channels();
        // Cleared after the page has opened, so that only the edit below is counted.
        dirty = 0;
        messages.clear();
        // Setting an item's text makes the table widget report a changed cell, just as it does
        // when the user finishes editing.
        page.table()->item(0, e.column)->setText(QString::fromStdString(e.typed));
        const files::ChannelRecord& channel = page.session().channels[0];
        EXPECT_EQ(e.column == pages::CAL ? channel.cal : channel.ref, e.stored) << e.reason;
        EXPECT_EQ(cell(page, 0, e.column), e.shown) << e.reason;
        if (e.refused) {
            // The message quotes the text as it was typed, not the value put back into the cell.
            EXPECT_EQ(messages, Texts({"'" + e.typed + "' is not a valid number here."})) << e.reason;
        } else {
            EXPECT_TRUE(messages.empty()) << e.reason;
        }
        // Writing the normal form back into the cell changes the item once more; the count of 1
        // shows that this is not taken for a second edit.
        EXPECT_EQ(dirty, 1) << "also a refusal marks the session: " << e.reason;
        EXPECT_EQ(page.log.back(), "draw psd") << "and draws the shown tab again: " << e.reason;
        EXPECT_EQ(page.session().channels[1].cal, 1.0) << "the other row keeps its values";
    }
}

TEST_F(ChannelTableTest, ANameIsTrimmedAndReachesTheChannelBox)
{
    // ChoicePage is used because it has a box listing the channels, whose entries must follow a
    // rename.
    ChoicePage& page = open<ChoicePage>(make_session("spectral", {{"take.wav", 2}}));
    page.table()->item(1, pages::NAME)->setText("  Mic 1  ");
    EXPECT_EQ(page.session().channels[1].name, "Mic 1");
    EXPECT_EQ(cell(page, 1, pages::NAME), "Mic 1");
    EXPECT_EQ(page.choices()[0].box->itemText(1), "Mic 1");
    EXPECT_EQ(dirty, 1);
    // Trimming leaves nothing of this text, so the old name stays in the record and returns to the
    // cell. Unlike a refused number, this gives no message.
    page.table()->item(1, pages::NAME)->setText("   ");
    EXPECT_EQ(page.session().channels[1].name, "Mic 1") << "a name of blanks is ignored";
    EXPECT_EQ(cell(page, 1, pages::NAME), "Mic 1");
    EXPECT_TRUE(messages.empty());
}

TEST_F(ChannelTableTest, UncheckingShowMarksAndRedraws)
{
    CountingPage& page = two_channels();
    page.table()->item(0, pages::SHOW)->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(page.session().channels[0].show);
    // The first draw comes from opening the page. The edit then adds a mark and a draw, in that
    // order.
    EXPECT_EQ(page.log, Texts({"draw psd", "dirty", "draw psd"}));
}

TEST_F(ChannelTableTest, ANewUnitBringsItsReference)
{
    struct Edit {
        QString typed;
        std::string unit;
        double ref;
        int dirty;
        const char* reason;
    };
    // Qt's completer for an editable box ignores letter case by default, which would turn "pa"
    // into "Pa" and bring 2e-05. The row for "pa" therefore expects the text untouched and the
    // reference 1, the value for a unit outside the table.
    const Edit edits[] = {
        {"Pa", "Pa", 2e-05, 1, "a unit of the table"},
        {"rpm", "rpm", 1.0, 1, "a unit outside it"},
        {"pa", "pa", 1.0, 1, "letter case counts: no completion, no match"},
        {"  Pa  ", "Pa", 2e-05, 1, "blanks are stripped"},
        {"FS", "FS", 0.5, 0, "the unit it has: nothing changes"},
        {"   ", "FS", 0.5, 0, "nothing typed"},
    };
    for (const Edit& e : edits) {
        CountingPage& page = two_channels();
        // 0.5 is neither the reference of Pa nor the 1 of an unknown unit, so a kept reference can
        // be told from one that was looked up again.
        page.table()->item(0, pages::REF)->setText("0.5");  // a reference the user typed
        // The reference edit above has marked the session already, so the count starts again for
        // the unit alone.
        dirty = 0;
        type_unit(box_at(page, 0, pages::UNIT), e.typed);
        EXPECT_EQ(page.session().channels[0].unit, e.unit) << e.reason;
        EXPECT_EQ(page.session().channels[0].ref, e.ref) << e.reason;
        // Were the second signal handled as an edit too, the count would be 2, and a reference
        // typed by the user could be overwritten by merely leaving the field.
        EXPECT_EQ(dirty, e.dirty) << "Enter emits two signals, the second changes nothing: "
                                  << e.reason;
        if (e.dirty > 0) {
            EXPECT_EQ(box_at(page, 0, pages::UNIT).currentText().toStdString(), e.unit) << e.reason;
        }
    }
}

TEST_F(ChannelTableTest, AUnitChosenFromTheListBringsItsReference)
{
    CountingPage& page = two_channels();
    QComboBox& unit = box_at(page, 1, pages::UNIT);
    // Changing the index from code does not make a QComboBox emit activated, hence the explicit
    // emit that follows.
    unit.setCurrentIndex(2);
    emit unit.activated(2);  // what the list emits when the user picks an item
    EXPECT_EQ(page.session().channels[1].unit, "m/s²");
    EXPECT_EQ(page.session().channels[1].ref, 1e-06);
    EXPECT_EQ(cell(page, 1, pages::REF), "1e-06");
    // Unit and reference change together, yet there is one mark and one draw: the write to the
    // reference cell does not count as an edit of its own.
    EXPECT_EQ(page.log, Texts({"draw psd", "dirty", "draw psd"}));
}

TEST_F(ChannelTableTest, ATypeChangeOnlyMarksTheSession)
{
    CountingPage& page = two_channels();
    // On a box that is not editable, setCurrentText selects the matching entry and does nothing
    // without one; a spectral session offers this type. Here the change of selection itself is
    // enough to be reported, with no activated signal by hand.
    box_at(page, 1, pages::TYPE).setCurrentText("Operational target");
    EXPECT_EQ(page.session().channels[1].type, "Operational target");
    EXPECT_EQ(page.log, Texts({"draw psd", "dirty"})) << "no plot of this page depends on types";
}

TEST_F(ChannelTableTest, BoxesOfAnEarlierFillReportNothing)
{
    CountingPage& page = two_channels();
    // The boxes of row 0 as they were, about to report an edit (a unit typed, then the table
    // refilled with the channels in another order before the box lost the focus).
    QComboBox& old_unit = box_at(page, 0, pages::UNIT);
    QComboBox& old_type = box_at(page, 0, pages::TYPE);
    // Text set from code emits no editingFinished, so the record still says FS while the box
    // already reads Pa.
    old_unit.lineEdit()->setText("Pa");
    // After the swap, row 0 stands for the channel that was in row 1. A late report by row number
    // would therefore reach the wrong channel.
    std::swap(page.session().channels[0], page.session().channels[1]);
    page.fill_table();
    // The old boxes are used after the refill, so they must still exist here. Qt carries out
    // deferred deletions in the event loop, which does not run between the fill and these lines.
    emit old_unit.lineEdit()->editingFinished();
    // Index 1 is Pa, so each route by which a unit box reports is tried with a unit that differs
    // from the record's FS.
    emit old_unit.activated(1);
    old_type.setCurrentText("Operational target");
    EXPECT_EQ(page.session().channels[0].unit, "FS");
    EXPECT_EQ(page.session().channels[0].name, "take ch2");
    EXPECT_EQ(page.session().channels[0].type, "Not labelled");
    // Neither the refill nor the three late signals may mark the session.
    EXPECT_EQ(dirty, 0);
    EXPECT_EQ(box_at(page, 0, pages::UNIT).currentText(), "FS");
    EXPECT_NE(&box_at(page, 0, pages::UNIT), &old_unit) << "the fill made new boxes";
}

TEST_F(ChannelTableTest, UnitEditsForARowThatIsGoneAreIgnored)
{
    CountingPage& page = two_channels();
    // The handlers are called directly because no cell of a table with two rows can report row 5.
    // Both must compare the row with the channel count before they index the records.
    page.unit_changed(5, "Pa");
    page.cell_changed(5, pages::CAL);
    EXPECT_EQ(dirty, 0);
}

}  // namespace

TEST_F(ChannelTableTest, ColumnsFitTheirTextsAgainWhenTheWindowsStyleGivesALargerFont)
{
    // A page is filled before the window adopts it; the window's style sheet then enlarges the
    // table's font, and the names must still show whole.
    CountingPage& page = two_channels();
    // The style sheet changes the font after the columns were fitted, so the widths from the first
    // fill no longer suffice.
    page.table()->setStyleSheet(QStringLiteral("QTableWidget { font-size: 30px; }"));
    const QString name = page.table()->item(0, pages::NAME)->text();
    // The font metrics are read after the change and so measure the name in the larger font. The
    // column may be wider, as cells have margins.
    EXPECT_GE(page.table()->columnWidth(pages::NAME),
              page.table()->fontMetrics().horizontalAdvance(name));
}
