// The partial coherence page as the user drives it: its Contributions tab, which of the
// user's edits compute the contributions again and which redraw from the cache, the output
// box that follows the channel types, and the page's registration.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSpinBox>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "contribution_fixture.hpp"
#include "counted_solves.hpp"
#include "gui/plot_panel.hpp"
#include "page_fixture.hpp"
#include "pages/channel_table.hpp"
#include "pages/page_types.hpp"
#include "pages/partial_page.hpp"
#include "pages/tpa_page.hpp"

namespace {

using contribution_testing::IN;
using contribution_testing::NL;
using contribution_testing::OUT;
using page_test::item_texts;
using page_test::PageTest;

using CountedPartialPage = contribution_testing::CountedSolves<pages::PartialPage>;

// rec.wav: two inputs and two outputs; extra.wav: one channel of the same length that plays
// no role.
files::Session recording()
{
    // The calls fix the channel order that later row numbers rely on: rec.wav gives channels 0 to
    // 3, named "rec ch1" to "rec ch4", and extra.wav gives channel 4.
    files::Session s = contribution_testing::partial_session({IN, IN, OUT, OUT});
    // 4096 samples match the default length of partial_session, so the two files can be used
    // together once they count as recorded simultaneously. With a single column the channel is
    // named by the stem alone, "extra".
    contribution_testing::add_file(s, "extra.wav",
                                   contribution_testing::mixed_recording(4096, 1, 0, 5), {NL});
    return s;
}

std::string status_of(const pages::SessionPage& page)
{
    return page.status()->text().toStdString();
}

// The type cell holds a combo box as a cell widget, not an item text. The cast gives null for any
// other widget, and the callers dereference the result at once, so the row must have a type box.
QComboBox* type_box(pages::SessionPage& page, int row)
{
    return qobject_cast<QComboBox*>(page.table()->cellWidget(row, pages::TYPE));
}

using PartialPageTest = PageTest;

TEST_F(PartialPageTest, OpensOnItsContributionsTabAndDrawsTheImageWithItsNotes)
{
    CountedPartialPage& page = open<CountedPartialPage>(recording());
    EXPECT_EQ(page.tabs()->count(), 3);
    EXPECT_EQ(page.tabs()->tabText(2), "Contributions");
    EXPECT_EQ(page.tabs()->currentWidget(), page.panel("contribution"));
    // Opening the page draws the tab with a single computation; the later solve counts start from
    // this 1.
    EXPECT_EQ(page.solves, 1);
    const gui::ImageRecord* image = page.panel("contribution")->image();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->channel, 2) << "the stored output_channel 0 is no output: the first one";
    ASSERT_TRUE(image->rows);
    // Row j of the tab lies at y = -j: measured output at 0, sum at -1, then the inputs, so the
    // second input is at -3.
    EXPECT_EQ(image->rows->at(-3.0), "rec ch2");
    EXPECT_EQ(image->rows->at(0.0), "Measured output");
    const std::string status = status_of(page);
    EXPECT_EQ(status.rfind("Overall, the sum is ", 0), 0u) << status;
    // With blocks of 256 and half overlap the hop is 128 samples: (4096 - 256) / 128 + 1 = 31
    // averages, and 8000 / 256 = 31.25 Hz between lines.
    EXPECT_NE(status.find("\n31 averages, Δf = 31.25 Hz."), std::string::npos) << status;
    EXPECT_EQ(item_texts(*page.choices()[0].box), (page_test::Texts{"rec ch3", "rec ch4"}));
    // Falling back to the first output while opening is no edit by the user, so the session stays
    // unchanged.
    EXPECT_EQ(dirty, 0);
}

// One user edit, made through the page's own widgets, and whether it must lead to a second
// computation.
struct Edit {
    const char* why;
    std::function<void(pages::SessionPage&)> edit;
    bool recomputes;
};

// Rows and channel numbers refer to recording(): 0 and 1 are inputs, 2 is the output shown at
// first, 4 plays no role. Each edit has to differ from the value the page opens with, or nothing
// would change and the counts would not move. The unit and calibration of channel 4 compute again
// because the cache key covers every channel, whatever its role.
const Edit EDITS[] = {
    {"a channel type", [](pages::SessionPage& p) { type_box(p, 1)->setCurrentText(NL); }, true},
    {"the unit of a channel that plays no role",
     [](pages::SessionPage& p) { p.unit_changed(4, "Pa"); }, true},
    {"the calibration of a channel that plays no role",
     [](pages::SessionPage& p) { p.table()->item(4, pages::CAL)->setText("2"); }, true},
    {"the block size",
     [](pages::SessionPage& p) { p.nfft()->setCurrentIndex(p.nfft()->findData(512)); }, true},
    {"the overlap", [](pages::SessionPage& p) { p.overlap()->setValue(25); }, true},
    {"the window", [](pages::SessionPage& p) { p.window_type()->setCurrentText("hamming"); }, true},
    {"the removal of the mean", [](pages::SessionPage& p) { p.remove_mean()->setChecked(true); },
     true},
    {"simultaneous recording", [](pages::SessionPage& p) { p.simultaneous()->setChecked(true); },
     true},
    {"the output's reference",
     [](pages::SessionPage& p) { p.table()->item(2, pages::REF)->setText("2e-05"); }, false},
    {"an input's reference",
     [](pages::SessionPage& p) { p.table()->item(0, pages::REF)->setText("3"); }, false},
    {"a show flag",
     [](pages::SessionPage& p) { p.table()->item(0, pages::SHOW)->setCheckState(Qt::Unchecked); },
     false},
    {"a name", [](pages::SessionPage& p) { p.table()->item(0, pages::NAME)->setText("Renamed"); },
     false},
    {"the output choice", [](pages::SessionPage& p) { p.choices()[0].box->setCurrentIndex(1); },
     false},
};

TEST_F(PartialPageTest, OnlyEditsOfTheSignalsRolesOrBlocksComputeAgain)
{
    // A new page for each edit keeps the edits apart: the solve count starts at 1 again and no
    // earlier change carries over.
    for (const Edit& row : EDITS) {
        CountedPartialPage& page = open<CountedPartialPage>(recording());
        const int dirty_before = dirty;
        row.edit(page);
        // 2 is the opening plus one computation, 1 the opening alone. The exact count also catches
        // an edit that computes twice.
        EXPECT_EQ(page.solves, row.recomputes ? 2 : 1) << row.why;
        EXPECT_EQ(dirty, dirty_before + 1) << row.why << ": the session is marked changed";
        EXPECT_NE(page.panel("contribution")->image(), nullptr) << row.why << ": drawn again";
        close_page();
    }
}

TEST_F(PartialPageTest, RedrawsFromTheCacheShowTheNewNamesOutputAndLevels)
{
    // Three edits in a row on one page, each read back from the redrawn image; the solve count at
    // the end shows that none of them left the cache.
    CountedPartialPage& page = open<CountedPartialPage>(recording());
    const gui::PlotPanel* plot = page.panel("contribution");
    // The image stores its bottom row first, so the last value of z belongs to the top row, the
    // measured output, at the highest frequency.
    const double top_level = plot->image()->z[plot->image()->z.size - 1];
    page.table()->item(0, pages::NAME)->setText("Shaker");
    EXPECT_EQ(plot->image()->rows->at(-2.0), "Shaker");
    // The reference goes from 1 to 0.1, and 20 log10(1 / 0.1) = 20 dB is added to every level of
    // this output.
    page.table()->item(2, pages::REF)->setText("0.1");
    EXPECT_NEAR(plot->image()->z[plot->image()->z.size - 1], top_level + 20.0, 1e-9)
        << "the measured output 20 dB higher against a tenth of the reference";
    page.choices()[0].box->setCurrentIndex(1);
    EXPECT_EQ(plot->image()->channel, 3);
    EXPECT_EQ(page.solves, 1);
}

TEST_F(PartialPageTest, WithoutAnOutputTheMessageStandsAloneUntilATypeMakesOne)
{
    files::Session s = recording();
    // The types go before the page opens, so the first draw already finds two inputs and no
    // output.
    s.channels[2].type = NL;
    s.channels[3].type = NL;
    CountedPartialPage& page = open<CountedPartialPage>(std::move(s));
    EXPECT_EQ(status_of(page), "Set the type of at least one channel to Input and one to Output.");
    EXPECT_EQ(page.panel("contribution")->image(), nullptr);
    EXPECT_EQ(page.choices()[0].box->count(), 0);

    // Row 3 becomes the only output, so the box gets one entry and the image shows channel 3.
    type_box(page, 3)->setCurrentText(OUT);
    EXPECT_EQ(item_texts(*page.choices()[0].box), (page_test::Texts{"rec ch4"}))
        << "the output box follows the types";
    ASSERT_NE(page.panel("contribution")->image(), nullptr) << "drawn at once";
    EXPECT_EQ(page.panel("contribution")->image()->channel, 3);
    // Refilling the output box after the type change must not count as a second edit.
    EXPECT_EQ(dirty, 1);
}

TEST_F(PartialPageTest, AnOutputInAnotherFileNeedsTheFilesRecordedTogether)
{
    files::Session s = recording();
    // Channel 4 lies in extra.wav while the inputs lie in rec.wav, which is refused unless the
    // files are marked as recorded together.
    s.channels[4].type = OUT;
    CountedPartialPage& page = open<CountedPartialPage>(std::move(s));
    EXPECT_EQ(status_of(page), "Cannot use extra: it is in another file than rec ch1.");
    page.simultaneous()->setChecked(true);
    // The refused attempt at opening counts as a solve too; ticking the box adds the second.
    EXPECT_EQ(page.solves, 2);
    EXPECT_NE(page.panel("contribution")->image(), nullptr);
}

TEST_F(PartialPageTest, TheRangeTableHasARowPerImageRow)
{
    CountedPartialPage& page = open<CountedPartialPage>(recording());
    const gui::RangeTable table = page.contribution_table(100, 500);
    // Two fixed rows, measured output and sum, come before one row for each of the two inputs. The
    // table runs from the top down, so the last input is row 3.
    ASSERT_EQ(table.rows.size(), 4u);
    EXPECT_EQ(table.rows[0][1], "100 to 500 Hz");
    EXPECT_EQ(table.rows[3][0], "rec ch2");
    EXPECT_EQ(page.solves, 1) << "from the cache";
}

TEST_F(PartialPageTest, BothContributionPagesAreRegisteredBySessionType)
{
    const pages::PageType* partial = pages::page_type("partial");
    ASSERT_NE(partial, nullptr);
    std::unique_ptr<pages::SessionPage> page = partial->make(recording(), {}, hooks());
    // The registry returns the base type, so the cast checks which page class it made.
    EXPECT_NE(dynamic_cast<pages::PartialPage*>(page.get()), nullptr);
    page.reset();
    const pages::PageType* tpa = pages::page_type("tpa");
    ASSERT_NE(tpa, nullptr);
    page = tpa->make(contribution_testing::tpa_session(), {}, hooks());
    EXPECT_NE(dynamic_cast<pages::TpaPage*>(page.get()), nullptr);
    // The tpa page is made with its own solver, so an image here means that the hammer and
    // operational recordings went through the whole computation.
    EXPECT_NE(page->panel("contribution")->image(), nullptr);
}

}  // namespace
