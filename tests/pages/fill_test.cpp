// Writing the session into the controls, and the settings form's edits back into the settings.

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "page_fixture.hpp"
#include "pages/channel_table.hpp"

namespace {

using page_test::ChoicePage;
using page_test::CountingPage;
using page_test::make_session;
using page_test::PageTest;
using page_test::TwoAreaPage;
using page_test::lines;
using page_test::Texts;


using FillTest = PageTest;

TEST_F(FillTest, EachAreaListsTheFilesOfItsDatasetInSessionOrder)
{
    // The durations are frames divided by the sample rate: 4800 / 48000 = 0.10 s for B and 24000 /
    // 8000 = 3.00 s for C. C also shows that each line uses the rate of its own file.
    TwoAreaPage& page = open<TwoAreaPage>(make_session(
        "tpa", {{"A.wav", 2, "frf"}, {"B.wav", 1, "operational", 4800}, {"C.wav", 3, "frf", 24000, 8000.0}}));
    EXPECT_EQ(lines(*page.file_list("frf")),
              Texts({"A.wav   2 ch, 48000 Hz, 2.00 s", "C.wav   3 ch, 8000 Hz, 3.00 s"}));
    EXPECT_EQ(lines(*page.file_list("operational")), Texts({"B.wav   1 ch, 48000 Hz, 0.10 s"}));

    // A row is made current first, since a fresh list has none and the check after the fill would
    // then prove nothing.
    page.file_list("frf")->setCurrentRow(1);
    page.fill_controls();
    EXPECT_EQ(page.file_list("frf")->currentRow(), -1) << "a fill leaves no line selected";
}

TEST_F(FillTest, AStoredBlockSizeTheFormLacksIsAddedOnce)
{
    files::Session session = make_session("spectral", {{"take.wav", 1}});
    // 3000 is not among the ten sizes the form offers. Without an added item the box would show
    // another size, and the next edit would write that one over the stored value.
    session.settings["nfft"] = 3000;
    CountingPage& page = open<CountingPage>(std::move(session));
    // Ten sizes of the form plus the stored one make eleven. The addition goes to the end, at
    // index 10, and is not sorted in by size.
    ASSERT_EQ(page.nfft()->count(), 11);
    EXPECT_EQ(page.nfft()->itemText(10), "3000");
    EXPECT_EQ(page.nfft()->currentIndex(), 10);
    page.fill_controls();
    EXPECT_EQ(page.nfft()->count(), 11) << "filling again adds it no second time";
    EXPECT_EQ(page.nfft()->currentData().toInt(), 3000);
}

TEST_F(FillTest, TheOverlapShowsWholePercentsAndAnEditWritesThem)
{
    struct Case {
        double stored;
        int shown;
        double written;  // by an edit of another setting
    };
    // 0.125 and 0.375 are exact in binary, so they give true halves: 12.5 goes down to the even 12
    // and 37.5 up to the even 38. Rounding halves upwards would show 13 for the first.
    const Case cases[] = {
        {0.125, 12, 0.12},  // half to even
        {0.375, 38, 0.38},
        {0.99, 95, 0.95},   // the box ends at 95
        {0.333, 33, 0.33},
    };
    for (const Case& c : cases) {
        files::Session session = make_session("spectral", {{"take.wav", 1}});
        session.settings["overlap"] = c.stored;
        CountingPage& page = open<CountingPage>(std::move(session));
        EXPECT_EQ(page.overlap()->value(), c.shown) << c.stored;
        // The session keeps its exact value as long as nobody edits, so opening and saving loses
        // no precision.
        EXPECT_EQ(page.session().settings["overlap"], c.stored) << "a fill writes nothing";
        // The edit concerns another setting, yet the form writes all its controls back at once.
        // That is how the rounded overlap gets into the settings.
        page.window_type()->setCurrentText("flattop");
        const files::SettingsMap& settings = page.session().settings;
        EXPECT_EQ(settings["overlap"], c.written) << "every control is copied";
        // The number type matters as well as the value: the percentage has to be stored as a
        // fraction in floating point and the block size as an integer.
        EXPECT_TRUE(settings["overlap"].is_number_float());
        EXPECT_TRUE(settings["nfft"].is_number_integer());
        EXPECT_EQ(settings["nfft"], 4096);
        EXPECT_EQ(settings["window"], "flattop");
        EXPECT_EQ(settings["remove_mean"], false);
        EXPECT_EQ(dirty, 1);
        // All cases share one fixture and its counter, so it is set back for the next page.
        dirty = 0;
    }
}

TEST_F(FillTest, EveryFormControlWritesItsSetting)
{
    TwoAreaPage& page = open<TwoAreaPage>(make_session("tpa", {{"A.wav", 2, "frf"}}));
    // Each of these five lines has to change the control's value, because Qt sends no change
    // signal when the value stays the same. The count of five callbacks below depends on it.
    page.nfft()->setCurrentIndex(0);
    page.remove_mean()->setChecked(true);
    page.simultaneous()->setChecked(true);
    page.options()[0].box->setCurrentIndex(1);
    page.choices()[0].box->setCurrentIndex(1);
    const files::SettingsMap& settings = page.session().settings;
    EXPECT_EQ(settings["nfft"], 256);
    EXPECT_EQ(settings["remove_mean"], true);
    EXPECT_EQ(settings["simultaneous"], true);
    EXPECT_EQ(settings["excitation"], "running");
    // What is written is the channel number held by the item, not its text.
    EXPECT_EQ(settings["output_channel"], 1);
    EXPECT_EQ(dirty, 5);
    EXPECT_EQ(page.log.back(), "draw psd") << "each edit redraws the shown tab";

    // These values are written past the form, so the controls do not know of them until
    // fill_controls is called.
    page.session().settings["excitation"] = "hammer";
    page.session().settings["remove_mean"] = false;
    page.fill_controls();
    EXPECT_EQ(page.options()[0].box->currentIndex(), 0);
    EXPECT_FALSE(page.remove_mean()->isChecked());
    EXPECT_EQ(dirty, 5) << "filling changes the controls without a change callback";
}

TEST_F(FillTest, AStoredChannelTheBoxDoesNotOfferShowsTheFirstUntilAnEdit)
{
    files::Session session = make_session("spectral", {{"take.wav", 2}});
    // The file has channels 0 and 1 only, so 5 can be valid in a stored session but not in this
    // box.
    session.settings["spectrogram_channel"] = 5;
    ChoicePage& page = open<ChoicePage>(std::move(session));
    QComboBox& box = *page.choices()[0].box;
    ASSERT_EQ(box.count(), 2);
    EXPECT_EQ(box.itemText(1), "take ch2");
    EXPECT_EQ(box.itemData(1).toInt(), 1);
    EXPECT_EQ(box.currentIndex(), 0);
    // Showing the first channel is only a display fallback. The stored 5 survives until an edit
    // copies the form.
    EXPECT_EQ(page.session().settings["spectrogram_channel"], 5);
    page.remove_mean()->setChecked(true);
    EXPECT_EQ(page.session().settings["spectrogram_channel"], 0) << "the shown channel is written";
}

TEST_F(FillTest, WithoutChannelsTheChannelBoxIsEmptyAndItsSettingStays)
{
    files::Session session = make_session("spectral", {});
    session.settings["spectrogram_channel"] = 3;
    ChoicePage& page = open<ChoicePage>(std::move(session));
    EXPECT_EQ(page.choices()[0].box->count(), 0);
    EXPECT_EQ(page.choices()[0].box->currentIndex(), -1);
    // Any edit copies the whole form, but a box with no current item has nothing to give. It is
    // passed over, so 3 stays instead of being replaced by a meaningless value.
    page.remove_mean()->setChecked(true);
    EXPECT_EQ(page.session().settings["spectrogram_channel"], 3);
}

TEST_F(FillTest, AnOptionTheBoxDoesNotOfferLeavesItEmptyAndTheSettingAsItIs)
{
    files::Session session = make_session("tpa", {});
    session.settings["excitation"] = "sweep";
    TwoAreaPage& page = open<TwoAreaPage>(std::move(session));
    // Unlike a channel box, an option box does not fall back to its first item. An unknown option
    // shows as no choice, and the edit below leaves the stored text alone.
    EXPECT_EQ(page.options()[0].box->currentIndex(), -1);
    page.remove_mean()->setChecked(true);
    EXPECT_EQ(page.session().settings["excitation"], "sweep");
}

TEST_F(FillTest, AStoredWindowTheBoxLacksLeavesItsItemUntilAnEdit)
{
    files::Session session = make_session("spectral", {});
    session.settings["window"] = "kaiser";
    CountingPage& page = open<CountingPage>(std::move(session));
    // The window box keeps the item it had, so here the form and the session differ. The stored
    // name stays only because nothing has been edited yet.
    EXPECT_EQ(page.window_type()->currentText(), "hann");
    EXPECT_EQ(page.session().settings["window"], "kaiser");
}

TEST_F(FillTest, AFillCallsNoChangeCallbackAndDrawsNothing)
{
    files::Session session = make_session("tpa", {{"A.wav", 2, "frf"}, {"B.wav", 2, "operational"}});
    TwoAreaPage& page = open<TwoAreaPage>(std::move(session));
    // The session is changed behind the form's back with one value for each kind of control. Every
    // control therefore changes during the fill, and each would report an edit if the filling
    // scope did not hold that back.
    page.session().settings["nfft"] = 1024;
    page.session().settings["overlap"] = 0.25;
    page.session().settings["window"] = "boxcar";
    page.session().settings["simultaneous"] = true;
    // The two files give channels 0 to 3, so 3 is the last one the box offers.
    page.session().settings["output_channel"] = 3;
    // A channel's name appears in two places, the table and the channel box, and both have to be
    // filled from the record.
    page.session().channels[0].name = "Hammer";
    page.fill_controls();
    EXPECT_EQ(dirty, 0);
    EXPECT_EQ(page.log, std::vector<std::string>({"draw psd"})) << "only the build's draw";
    EXPECT_EQ(page.nfft()->currentText(), "1024");
    EXPECT_EQ(page.overlap()->value(), 25);
    EXPECT_EQ(page.window_type()->currentText(), "boxcar");
    EXPECT_TRUE(page.simultaneous()->isChecked());
    EXPECT_EQ(page.choices()[0].box->currentIndex(), 3);
    EXPECT_EQ(page.choices()[0].box->itemText(0), "Hammer");
    EXPECT_EQ(page.table()->item(0, pages::NAME)->text(), "Hammer");
    // The scope has to be closed when the fill returns. If it stayed open, later edits by the user
    // would be taken for the program's own.
    EXPECT_FALSE(page.filling());
}

}  // namespace
