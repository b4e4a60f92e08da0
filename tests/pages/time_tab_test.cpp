/*
 * Hands small two-file sessions to pages::time_tab and compares the returned tab with the session
 * it came from. Channels are numbered across the files, so 0 to 2 lie in a.wav and 3 and 4 in
 * b.wav, whereas curves are numbered over the shown channels. Sample values are held against
 * files::channel_signal, and reuse from one call to the next is read from sameSource and view_id.
 * Every test builds its own session, since edits between calls change it in place.
 */
#include "pages/time_tab.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "pages/channel_signals.hpp"
#include "session_fixture.hpp"

namespace {

using pages_testing::noise_file;
using pages_testing::session_with;
using pages_testing::set_scaling;

// A float file of three channels at 1 kHz and a shorter double file of two at 500 Hz.
files::Session two_files()
{
    return session_with({noise_file("a.wav", 1000.0, 300, 3, 1),
                         noise_file("b.wav", 500.0, 120, 2, 2, true)});
}

TEST(TimeTab, EveryValueIsTheCalibratedSignalOverItsFilesOwnSampleTimes)
{
    files::Session s = two_files();
    s.channels[1].cal = 0.1;  // 0.1 is no float: the product must be formed as floats
    s.channels[4].cal = 3.7;
    s.channels[2].show = false;
    const pages::TimeTab tab = pages::time_tab(s);
    ASSERT_EQ(tab.curves.size(), 4u);
    // With channel 2 hidden the two numberings part: curve 2 is channel 3, the first of b.wav, and
    // curve 3 is channel 4.
    const std::vector<int> drawn = {0, 1, 3, 4};
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        const gui::CurveRecord& curve = tab.curves[i];
        const int k = drawn[i];
        EXPECT_EQ(curve.channel, k);
        EXPECT_EQ(curve.name, s.channels[static_cast<std::size_t>(k)].name);
        const files::ChannelSignal signal = files::channel_signal(s, k);
        // Asserted rather than expected, because the loop below indexes all three arrays by the
        // length of curve.y.
        ASSERT_EQ(curve.y.size(), static_cast<std::size_t>(signal.y.size())) << k;
        ASSERT_EQ(curve.x.size(), curve.y.size()) << k;
        for (std::size_t j = 0; j < curve.y.size(); ++j) {
            ASSERT_EQ(curve.y[j], signal.y[static_cast<Eigen::Index>(j)]) << k << " sample " << j;
            // Exact equality asks for the quotient itself: sample 299 of a.wav lies at 299 / 1000
            // = 0.299 s, sample 119 of b.wav at 119 / 500 = 0.238 s. Multiplying by a rounded
            // sample period could differ in the last bit.
            ASSERT_EQ(curve.x[j], static_cast<double>(j) / signal.fs) << k << " sample " << j;
        }
    }
    EXPECT_EQ(tab.curves[0].x[0], 0.0);
    EXPECT_EQ(tab.curves[3].x[0], 0.0) << "each file starts at its own 0 s";
    EXPECT_EQ(tab.x_name, "Time [s]");
}

TEST(TimeTab, CurvesReadTheRecordingInPlaceAndStoreNothingPerSample)
{
    files::Session s = two_files();
    const pages::TimeTab tab = pages::time_tab(s);
    const gui::CurveRecord& float_curve = tab.curves[1];
    EXPECT_EQ(float_curve.y.kind(), plot::CurveArray::Kind::FloatSamples);
    EXPECT_EQ(float_curve.x.kind(), plot::CurveArray::Kind::Uniform);
    EXPECT_EQ(tab.curves[4].y.kind(), plot::CurveArray::Kind::DoubleSamples)
        << "a double file is read where it lies as well";
    // Channel 1 starts one value into the interleaved rows and takes every third: sample j is
    // value 1 + 3j, up to index 898 of the 900 stored.
    const plot::CurveArray in_place = plot::CurveArray::samples(
        nullptr, s.files[0].x.floats().data() + 1, 300, 3, 1.0);
    EXPECT_TRUE(float_curve.y.sameSource(in_place)) << "column 1 of the stored array";
}

TEST(TimeTab, ARedrawReadsTheSameSourcesUntilACalibrationChanges)
{
    files::Session s = two_files();
    const pages::TimeTab first = pages::time_tab(s);
    s.channels[0].name = "renamed";
    s.channels[3].unit = "Pa";
    const pages::TimeTab renamed = pages::time_tab(s);
    s.channels[0].cal = 2.0;
    const pages::TimeTab recalibrated = pages::time_tab(s);
    for (std::size_t i = 0; i < first.curves.size(); ++i) {
        EXPECT_TRUE(renamed.curves[i].x.sameSource(first.curves[i].x)) << i;
        EXPECT_TRUE(renamed.curves[i].y.sameSource(first.curves[i].y))
            << i << ": a name or unit edit hands the panel what it already drew";
        // Channel 0 alone was recalibrated, so its curve must get a new y source while the other
        // four keep theirs.
        EXPECT_EQ(recalibrated.curves[i].y.sameSource(first.curves[i].y), i != 0) << i;
    }
    EXPECT_EQ(renamed.curves[0].name, "renamed");
}

TEST(TimeTab, TheViewIdIsTheScalingOfTheShownChannels)
{
    files::Session s = two_files();
    const std::string first = pages::time_tab(s).view_id;
    EXPECT_EQ(first, pages::scaling_id(s, pages::shown(s)).text());
    s.channels[2].name = "renamed";
    EXPECT_EQ(pages::time_tab(s).view_id, first) << "a name is no part of the view";
    struct Row {
        void (*edit)(files::Session&);
        const char* why;
    };
    const std::vector<Row> rows = {
        {[](files::Session& t) { t.channels[2].cal = 2.0; }, "a calibration"},
        {[](files::Session& t) { t.channels[2].unit = "Pa"; }, "a unit"},
        {[](files::Session& t) { t.channels[2].ref = 2e-05; }, "a reference"},
        {[](files::Session& t) { t.channels[2].show = false; }, "a hidden channel"},
    };
    for (const Row& row : rows) {
        // A fresh session per row keeps the edits from adding up, so a changed id can be put down
        // to that row's edit.
        files::Session edited = two_files();
        row.edit(edited);
        EXPECT_NE(pages::time_tab(edited).view_id, first) << row.why;
    }
}

TEST(TimeTab, TheAmplitudeAxisNamesTheOneUnitOrSaysThereAreSeveral)
{
    files::Session s = two_files();
    for (files::ChannelRecord& c : s.channels) set_scaling(c, "Pa", 2e-05, 1.0);
    EXPECT_EQ(pages::time_tab(s).y_name, "Amplitude [Pa]");
    // One differing channel among five is enough to drop the common unit.
    s.channels[4].unit = "V";
    EXPECT_EQ(pages::time_tab(s).y_name, "Amplitude [unit of each channel]");
    for (files::ChannelRecord& c : s.channels) c.show = false;
    const pages::TimeTab none = pages::time_tab(s);
    EXPECT_TRUE(none.curves.empty());
    EXPECT_EQ(none.y_name, "Amplitude [unit of each channel]") << "no shown channel, no unit";
}

}  // namespace
