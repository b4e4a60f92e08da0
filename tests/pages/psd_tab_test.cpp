/*
 * Draws small in-memory sessions with pages::psd_tab and compares the notes, curves, axis names
 * and view_id that come back. A test that wants to see the effect of an edit draws again with the
 * same ResultCache. The list under "P" in a curve's extra holds the calibrated density on every
 * scale, while y holds levels on the dB scale and the density itself on the others.
 */
#include "pages/psd_tab.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "dsp/levels.hpp"
#include "files/settings.hpp"
#include "session_fixture.hpp"

namespace {

using pages::ResultCache;
using pages_testing::Calls;
using pages_testing::counted_psd;
using pages_testing::noise_file;
using pages_testing::session_with;

std::vector<double> values(const plot::CurveArray& a) {
    std::vector<double> all(a.size());
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = a[i];
    return all;
}

std::vector<double> P_of(const gui::CurveRecord& curve) {
    return curve.extra.at("P").get<std::vector<double>>();
}

// One 48 kHz file of three channels and 8192 samples: three blocks of 4096.
files::Session at_48k() { return session_with({noise_file("mic.wav", 48000.0, 8192, 3, 5)}); }

// The hidden channel gives neither note nor curve, yet curve.channel keeps the index in the
// session, so the second curve says 2 and not 1. The line spacing is 48000 / 4096 = 11.71875 Hz,
// printed to four digits.
TEST(PsdTab, NotesTheAveragesAndLineSpacingOfEveryShownChannel) {
    files::Session s = at_48k();
    s.channels[1].show = false;
    ResultCache cache;
    const pages::PsdTab tab = pages::psd_tab(s, cache);
    EXPECT_EQ(tab.notes, (std::vector<std::string>{"mic ch1: 3 averages, Δf = 11.72 Hz",
                                                   "mic ch3: 3 averages, Δf = 11.72 Hz"}));
    ASSERT_EQ(tab.curves.size(), 2u);
    EXPECT_EQ(tab.curves[0].channel, 0);
    EXPECT_EQ(tab.curves[1].channel, 2);
    EXPECT_EQ(tab.curves[1].name, "mic ch3");
    EXPECT_EQ(tab.x_name, "Frequency [Hz]");
    EXPECT_EQ(tab.y_name, "PSD [dB re (1 FS)²/Hz]");
}

// long.wav is exactly one block, hence one average, and short.wav is less than one. Its error
// becomes a note in the channel's place instead of an exception. The units are FS and Pa, so no
// single reference fits the axis name.
TEST(PsdTab, AFailingChannelIsANoteWhileTheOthersAreDrawn) {
    files::Session s = session_with({noise_file("long.wav", 1000.0, 4096, 1, 6),
                                     noise_file("short.wav", 1000.0, 1000, 1, 7)});
    s.channels[1].unit = "Pa";
    ResultCache cache;
    const pages::PsdTab tab = pages::psd_tab(s, cache);
    EXPECT_EQ(tab.notes, (std::vector<std::string>{
                             "long: 1 averages, Δf = 0.2441 Hz",
                             "short: Signal has 1000 samples, shorter than one block of 4096. "
                             "Use a smaller block size."}));
    ASSERT_EQ(tab.curves.size(), 1u);
    EXPECT_EQ(tab.curves[0].channel, 0);
    EXPECT_EQ(tab.y_name, "PSD [dB re reference² of each channel /Hz]")
        << "named from every shown channel, also the failing one";
}

TEST(PsdTab, CurvesHoldTheCalibratedDensityAndItsLevelsAgainstTheReference) {
    files::Session s = at_48k();
    pages_testing::set_scaling(s.channels[0], "Pa", 2e-05, 0.5);
    ResultCache cache;
    const pages::PsdTab tab = pages::psd_tab(s, cache);
    // The draw above has filled the cache, so this returns the stored object itself, and that
    // makes the pointer comparison of the frequencies meaningful. The 2049 lines are 4096 / 2 + 1.
    const auto psd = pages::result(s, cache, pages::WelchPsd{}, 0);
    const gui::CurveRecord& curve = tab.curves[0];
    EXPECT_EQ(curve.x.doubles(), psd->f.data()) << "the frequencies are shared, not copied";
    ASSERT_EQ(curve.x.size(), 2049u);
    const std::vector<double> P = P_of(curve);
    ASSERT_EQ(P.size(), 2049u);
    for (std::size_t i = 0; i < P.size(); ++i) {
        const auto line = static_cast<Eigen::Index>(i);
        // The calibration of 0.5 acts on a density of squared values, so it counts as 0.5 * 0.5 =
        // 0.25. Plain equality holds because scaling by a power of two does not round.
        ASSERT_EQ(P[i], psd->Pxx(line, 0) * 0.25) << "line " << i;
        ASSERT_NEAR(curve.y[i], 10.0 * std::log10(P[i] / (2e-05 * 2e-05)), 1e-12) << i;
    }
}

TEST(PsdTab, OffTheDbScaleYIsTheDensityItself) {
    files::Session s = at_48k();
    ResultCache cache;
    const std::vector<double> db_P = P_of(pages::psd_tab(s, cache).curves[2]);
    for (const char* scale : {"linear", "log"}) {
        s.formats.at("psd").y_scale = scale;
        const pages::PsdTab tab = pages::psd_tab(s, cache);
        EXPECT_EQ(P_of(tab.curves[2]), db_P) << "P is the same on every scale";
        EXPECT_EQ(values(tab.curves[2].y), db_P) << scale;
        EXPECT_EQ(tab.y_name, "PSD [(FS)²/Hz]");
        // "log" and "linear" give the same y values; the logarithm is left to the axis.
        EXPECT_EQ(tab.y_log, std::string(scale) == "log");
    }
}

TEST(PsdTab, TenTimesTheCalibrationRaisesTheLevelsBy20DbWithoutComputingAndRefits) {
    files::Session s = at_48k();
    ResultCache cache;
    Calls calls;
    const pages::WelchPsd psd = counted_psd(calls);
    const pages::PsdTab before = pages::psd_tab(s, cache, psd);
    // Ten times the calibration is a hundred times the density, and 10 log10(100) = 20 dB. It is
    // applied to the cached spectrum, so the second draw adds no call.
    s.channels[1].cal = 10.0;
    const pages::PsdTab after = pages::psd_tab(s, cache, psd);
    EXPECT_EQ(calls.count(), 1u) << "the first draw's one call for the file";
    EXPECT_NE(after.view_id, before.view_id);
    const gui::CurveRecord& old_curve = before.curves[1];
    const gui::CurveRecord& new_curve = after.curves[1];
    for (std::size_t i = 0; i < old_curve.y.size(); ++i) {
        if (old_curve.y[i] <= -300.0) continue;
        ASSERT_NEAR(new_curve.y[i] - old_curve.y[i], 20.0, 1e-9) << "line " << i;
    }
    EXPECT_EQ(values(after.curves[0].y), values(before.curves[0].y)) << "other channels as before";
}

TEST(PsdTab, TheViewIdChangesWithTheAxesTheScaleAndTheShownChannels) {
    files::Session s = at_48k();
    ResultCache cache;
    const std::string first = pages::psd_tab(s, cache).view_id;
    EXPECT_EQ(first,
              R"((false,"dB",((0,1.0,"FS",1.0),(1,1.0,"FS",1.0),(2,1.0,"FS",1.0))))");
    s.formats.at("psd").x_log = true;
    const pages::PsdTab log_x = pages::psd_tab(s, cache);
    EXPECT_TRUE(log_x.x_log);
    EXPECT_NE(log_x.view_id, first);
    // Back to the first state before the next edit, so that each difference from first comes from
    // one change alone.
    s.formats.at("psd").x_log = false;
    s.channels[2].show = false;
    EXPECT_NE(pages::psd_tab(s, cache).view_id, first);
    s.channels[2].show = true;
    s.channels[2].name = "renamed";
    EXPECT_EQ(pages::psd_tab(s, cache).view_id, first) << "a name is no part of it";
}

TEST(PsdTab, NoChannelShownDrawsNothing) {
    files::Session s = at_48k();
    for (files::ChannelRecord& c : s.channels) c.show = false;
    ResultCache cache;
    // With no channel there is no common reference to name, so y_name is the same as for mixed
    // ones. The empty cache shows that nothing was computed.
    const pages::PsdTab tab = pages::psd_tab(s, cache);
    EXPECT_TRUE(tab.curves.empty());
    EXPECT_TRUE(tab.notes.empty());
    EXPECT_EQ(tab.y_name, "PSD [dB re reference² of each channel /Hz]");
    EXPECT_EQ(cache.size(), 0u);
}

}  // namespace
