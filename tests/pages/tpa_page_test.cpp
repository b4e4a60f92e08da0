// The TPA page as the user drives it: its two file areas, the excitation choice, the copy of a
// channel setup with its messages, and its Contributions tab with the test notes.

#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "contribution_fixture.hpp"
#include "counted_solves.hpp"
#include "gui/plot_panel.hpp"
#include "page_fixture.hpp"
#include "pages/channel_table.hpp"
#include "pages/tpa_page.hpp"

namespace {

using page_test::FileSpec;
using page_test::item_texts;
using page_test::make_session;
using page_test::PageTest;
using page_test::Texts;

using CountedTpaPage = contribution_testing::CountedSolves<pages::TpaPage>;

// The copy button: the last widget of the area's layout.
QPushButton* copy_button(const pages::SessionPage& page, std::size_t area)
{
    // A layout item that holds a nested layout instead of a widget answers widget() with null, and
    // qobject_cast passes null on. An area that ends in a row of buttons therefore yields nullptr,
    // which the first test relies on. The layout must hold at least one item.
    QLayout* layout = page.file_areas().at(area).area->layout();
    return qobject_cast<QPushButton*>(layout->itemAt(layout->count() - 1)->widget());
}

// Three transfer-function files of 4, 4 and 5 channels and an operational file; the second
// file's channels carry a setup of their own.
files::Session three_tests()
{
    // Session-wide channel numbers follow from the widths: a.wav has 0 to 3, b.wav 4 to 7, c.wav 8
    // to 12 and op.wav 13 to 15. The copy tests index by these.
    files::Session s =
        make_session("tpa", {FileSpec("a.wav", 4, "frf"), FileSpec("b.wav", 4, "frf"),
                             FileSpec("c.wav", 5, "frf"), FileSpec("op.wav", 3, "operational")});
    const char* types[] = {contribution_testing::FI_IN, contribution_testing::FI_IND,
                           contribution_testing::FI_IND, contribution_testing::FI_TGT};
    // The calibrations run 2, 3, 4, 5, so the two indicators, alike in type, unit and reference,
    // can still be told apart after a copy.
    for (int c = 0; c < 4; ++c) {
        files::ChannelRecord& channel = s.channels[static_cast<std::size_t>(4 + c)];
        channel.type = types[c];
        channel.unit = "Pa";
        channel.cal = 2.0 + c;
        channel.ref = 2e-05;
    }
    return s;
}

using TpaPageTest = PageTest;

TEST_F(TpaPageTest, TwoFileAreasTheExcitationChoiceAndTheCopyButton)
{
    CountedTpaPage& page = open<CountedTpaPage>(contribution_testing::tpa_session());
    ASSERT_EQ(page.file_areas().size(), 2u);
    EXPECT_EQ(page.file_areas()[0].dataset, "frf");
    EXPECT_EQ(page.file_areas()[1].dataset, "operational");
    const QPushButton* copy = copy_button(page, 0);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->text().toStdString(), "Copy channel setup to the other files");
    EXPECT_EQ(copy->toolTip().toStdString(),
              "Copies type, unit, calibration and reference from the selected file, or from the "
              "first one.")
        << "the copy takes the references too";
    EXPECT_EQ(copy_button(page, 1), nullptr) << "the operational area ends with its button row";
    ASSERT_EQ(page.options().size(), 1u);
    EXPECT_EQ(item_texts(*page.options()[0].box), (Texts{"Hammer hits", "Shaker or noise"}));
    EXPECT_EQ(page.options()[0].box->currentText().toStdString(), "Hammer hits");
    EXPECT_EQ(item_texts(*page.choices()[0].box), (Texts{"op ch3"}))
        << "the output box offers the operational targets";
}

TEST_F(TpaPageTest, TheContributionsNameEveryHammerPositionAndNoteEachTest)
{
    CountedTpaPage& page = open<CountedTpaPage>(contribution_testing::tpa_session());
    const gui::ImageRecord* image = page.panel("contribution")->image();
    ASSERT_NE(image, nullptr);
    // Rows count downwards from the measured output at 0: the sum at -1, then one row per input
    // with h1 above h2.
    EXPECT_EQ(*image->rows, (gui::RowNameMap{{-3.0, "h2 ch1"},
                                             {-2.0, "h1 ch1"},
                                             {-1.0, "Sum of contributions"},
                                             {0.0, "Measured output"}}));
    const std::string status = page.status()->text().toStdString();
    // The search text stops right after "median ", which leaves the condition number itself open.
    // The leading line break requires the note to start a line of its own. Δf is 8000 Hz / 256 =
    // 31.25 Hz.
    EXPECT_NE(status.find("\nOperation: 63 averages, Δf = 31.25 Hz. Condition number of the "
                          "inversion: median "),
              std::string::npos)
        << status;
    EXPECT_NE(status.find("\nh1.wav: 11 hits\nh2.wav: 11 hits"), std::string::npos) << status;
}

TEST_F(TpaPageTest, ChangingTheExcitationComputesAgain)
{
    CountedTpaPage& page = open<CountedTpaPage>(contribution_testing::tpa_session());
    page.options()[0].box->setCurrentIndex(1);
    // One solve comes from opening the page, the second from the new excitation.
    EXPECT_EQ(page.solves, 2);
    EXPECT_NE(page.status()->text().toStdString().find("h1.wav: 63 averages"), std::string::npos);
    // Row 10 is the operational target. setText raises the table's change signal as typing would,
    // so the page handles this like a user's edit.
    page.table()->item(10, pages::REF)->setText("2e-05");
    EXPECT_EQ(page.solves, 2) << "a reference edit redraws from the cache";
}

TEST_F(TpaPageTest, ACopyFromTheSelectedFileSkipsFilesOfOtherWidthsAndSaysSoAfterwards)
{
    CountedTpaPage& page = open<CountedTpaPage>(three_tests());
    page.file_list("frf")->setCurrentRow(1);
    Texts shown_when_told;
    // Looks at the table at the very moment the message is raised, which a check after the click
    // could not tell. It still fills messages for the comparison below. The lambda captures locals
    // by reference, so it is valid only while this test body runs.
    page.hooks().show_error = [&](QWidget*, const QString& message) {
        messages.push_back(message.toStdString());
        shown_when_told.push_back(page.table()->item(0, pages::CAL)->text().toStdString());
    };
    copy_button(page, 0)->click();

    const std::vector<files::ChannelRecord>& channels = page.session().channels;
    for (int c = 0; c < 4; ++c) {
        const files::ChannelRecord& copied = channels[static_cast<std::size_t>(c)];
        const files::ChannelRecord& source = channels[static_cast<std::size_t>(4 + c)];
        EXPECT_EQ(copied.type, source.type) << c;
        // The literals matter beside the comparisons with source: a copy in the wrong direction
        // would also leave both files equal, but with a.wav's values.
        EXPECT_EQ(copied.unit, "Pa") << c;
        EXPECT_EQ(copied.cal, 2.0 + c) << c;
        EXPECT_EQ(copied.ref, 2e-05) << c;
    }
    EXPECT_EQ(channels[8].unit, "FS") << "c.wav has five channels";
    EXPECT_EQ(channels[13].type, "Not labelled") << "the operational file is never touched";
    // op.wav differs in width too, with three channels against four, yet is not named: the copy
    // considers the transfer function files alone.
    EXPECT_EQ(messages, (Texts{"Not copied, because the number of channels differs: c.wav"}));
    EXPECT_EQ(shown_when_told, (Texts{"2"})) << "the controls were refilled first";
    EXPECT_EQ(dirty, 1);
}

TEST_F(TpaPageTest, WithNothingSelectedTheFirstFileIsTheSource)
{
    files::Session s = three_tests();
    s.channels[0].unit = "V";
    CountedTpaPage& page = open<CountedTpaPage>(std::move(s));
    page.copy_setup();
    // a.wav is the source although b.wav carries the fuller setup: channel 4 takes "V" from
    // channel 0, and channel 5 gives up its "Pa" for the "FS" of channel 1.
    EXPECT_EQ(page.session().channels[4].unit, "V");
    EXPECT_EQ(page.session().channels[5].unit, "FS");
    EXPECT_EQ(messages, (Texts{"Not copied, because the number of channels differs: c.wav"}));
}

TEST_F(TpaPageTest, WithoutTransferFunctionFilesNothingChanges)
{
    files::Session s = make_session("tpa", {FileSpec("op.wav", 3, "operational")});
    s.channels[0].unit = "Pa";
    CountedTpaPage& page = open<CountedTpaPage>(std::move(s));
    // The button is there even with an empty transfer function list, so the copy itself has to
    // answer with a message and leave the session alone.
    copy_button(page, 0)->click();
    EXPECT_EQ(messages, (Texts{"Add transfer function files first."}));
    EXPECT_EQ(dirty, 0) << "not marked as changed";
    EXPECT_EQ(page.session().channels[0].unit, "Pa");
}

TEST_F(TpaPageTest, ACopyThatSkipsNothingSaysNothing)
{
    files::Session s =
        make_session("tpa", {FileSpec("a.wav", 2, "frf"), FileSpec("b.wav", 2, "frf"),
                             FileSpec("op.wav", 3, "operational")});
    s.channels[1].cal = 4.0;
    CountedTpaPage& page = open<CountedTpaPage>(std::move(s));
    page.copy_setup();
    // Channel 3 is the second of b.wav, so its 4.0 came from channel 1, the same position in
    // a.wav.
    EXPECT_EQ(page.session().channels[3].cal, 4.0);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(dirty, 1);
}

}  // namespace
