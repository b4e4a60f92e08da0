/*
 * Checks the tables of measurements over a range: time_table works on the samples of a session's
 * channels, band_table on the spectral lines behind curves that psd_tab has drawn. Signals and
 * densities are chosen so that the expected cells can be worked out by hand. In the band tests
 * psd_tab and band_table share the cache and the PSD function, and the table takes its densities
 * through them, not from a curve's y.
 */
#include "pages/range_tables.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/settings.hpp"
#include "pages/psd_tab.hpp"
#include "session_fixture.hpp"

namespace {

using pages::ResultCache;
using pages_testing::noise_file;
using pages_testing::session_with;
using Rows = std::vector<std::vector<std::string>>;

const std::vector<std::string> TIME_COLUMNS = {"Channel", "Range", "RMS", "Peak (absolute)",
                                               "Mean", "Level"};
const std::vector<std::string> BAND_COLUMNS = {"Channel",  "Range",    "Band RMS",  "Peak PSD",
                                               "Peak at", "Mean PSD", "Band level"};

// "pulse": 4 s at 1 kHz in Pa (ref 2e-05, cal 2) of 0.75 on every fourth sample and -0.25 on
// the others; "other": noise at 500 Hz, 2 s.
files::Session pulses() {
    files::FloatMatrix x(4000, 1);
    // Both values are exact as floats. One large sample against three small ones nearly cancels
    // the mean, which keeps mean, RMS and peak well apart.
    for (files::Index r = 0; r < 4000; ++r) x(r, 0) = r % 4 == 0 ? 0.75f : -0.25f;
    files::Session s = session_with(
        {{"pulse.wav", "/recordings/pulse.wav", 1000.0, files::Samples(std::move(x)), ""},
         noise_file("other.wav", 500.0, 1000, 1, 3)});
    pages_testing::set_scaling(s.channels[0], "Pa", 2e-05, 2.0);
    return s;
}

TEST(TimeTable, MeasuresTheCalibratedSignalOverTheRange) {
    const files::Session s = pulses();
    // Samples 1000 to 2000: 251 of 1.5 Pa and 750 of -0.5 Pa.
    const gui::RangeTable table = pages::time_table(s, 1.0, 2.0, {0});
    EXPECT_EQ(table.columns, TIME_COLUMNS);
    // Both ends of the range count, hence 1001 samples. Mean: (251 * 1.5 - 750 * 0.5) / 1001 =
    // 0.001499. RMS: the root of (251 * 2.25 + 750 * 0.25) / 1001 = 0.7515 is 0.8669, and 20
    // log10(0.8669 / 2e-05) = 92.74 dB.
    EXPECT_EQ(table.rows, (Rows{{"pulse", "1 to 2 s", "0.8669 Pa", "1.5 Pa", "0.001499 Pa",
                                 "92.74 dB re 2e-05 Pa"}}));
}

TEST(TimeTable, PrintsTheRangeAsGivenAndLeavesOutChannelsWithoutSamplesInIt) {
    const files::Session s = pulses();
    struct Case {
        double t1, t2;
        std::vector<std::string> channels;
        std::string range;
        const char* reason;
    };
    // "other" has 1000 samples at 500 Hz and ends at 2 s, "pulse" ends at 4 s. A range that runs
    // past the end of a signal still gives a row, and its text shows the 10 s asked for, not the 4
    // s covered.
    const Case cases[] = {
        {2.5, 3.25, {"pulse"}, "2.5 to 3.25 s", "other ends at 2 s"},
        {0.123456, 1.5, {"pulse", "other"}, "0.1235 to 1.5 s", "ends to 4 digits"},
        {3.5, 10.0, {"pulse"}, "3.5 to 10 s", "partly covered"},
        {20.0, 30.0, {}, "", "outside every signal: no rows"},
    };
    for (const Case& c : cases) {
        const gui::RangeTable table = pages::time_table(s, c.t1, c.t2);
        std::vector<std::string> names;
        for (const auto& row : table.rows) {
            names.push_back(row[0]);
            EXPECT_EQ(row[1], c.range) << c.reason;
        }
        EXPECT_EQ(names, c.channels) << c.reason;
        EXPECT_EQ(table.columns, TIME_COLUMNS);
    }
}

TEST(TimeTable, TakesTheShownChannelsUnlessGivenOthers) {
    files::Session s = pulses();
    s.channels[0].show = false;
    ASSERT_EQ(pages::time_table(s, 0.0, 1.0).rows.size(), 1u);
    EXPECT_EQ(pages::time_table(s, 0.0, 1.0).rows[0][0], "other");
    // A list of channels overrides show: channel 0 is hidden here and still gets its row, second
    // because it is named second.
    EXPECT_EQ(pages::time_table(s, 0.0, 1.0, {1, 0}).rows[1][0], "pulse") << "in the order given";
    s.channels[1].show = false;
    const gui::RangeTable none = pages::time_table(s, 0.0, 1.0);
    EXPECT_EQ(none.columns, TIME_COLUMNS);
    EXPECT_TRUE(none.rows.empty());
}

// Lines 0, 10, 20, 30, 40 Hz with densities 1, 4, 2, 0.5, 3 per column, whatever the signal.
pages::WelchPsd known_density() {
    // Rate, block size and window are ignored, so the 8 samples of vibration() are enough although
    // a real PSD would need a whole block. Each column gets the same densities, and a difference
    // between channels can then come only from their scaling.
    return {[](const dsp::ColumnSet& x, double, dsp::Index, double, std::string_view) {
        dsp::PsdResult r;
        r.f = Eigen::VectorXd{{0.0, 10.0, 20.0, 30.0, 40.0}};
        r.Pxx = Eigen::VectorXd{{1.0, 4.0, 2.0, 0.5, 3.0}}.replicate(1, x.cols());
        r.navg = 1;
        return r;
    }};
}

files::Session vibration() {
    files::Session s = session_with({noise_file("acc.wav", 100.0, 8, 2, 9)});
    pages_testing::set_scaling(s.channels[0], "m/s²", 1e-06, 2.0);
    return s;
}

TEST(BandTable, MeasuresTheCalibratedDensityOfEveryDrawnCurve) {
    const files::Session s = vibration();
    ResultCache cache;
    const pages::WelchPsd psd = known_density();
    const pages::PsdTab tab = pages::psd_tab(s, cache, psd);
    // Lines 10, 20 and 30 Hz with densities 16, 8 and 2 (m/s²)²/Hz for channel 1.
    const gui::RangeTable table = pages::band_table(s, cache, tab.curves, 5.0, 35.0, psd);
    EXPECT_EQ(table.columns, BAND_COLUMNS);
    // Calibration 2 multiplies the densities 4, 2 and 0.5 by 4. The band RMS is the root of their
    // sum times the line spacing: sqrt((16 + 8 + 2) * 10) = 16.12. The mean is 26 / 3 = 8.667 and
    // the level 20 log10(16.12 / 1e-06) = 144.15 dB. For acc ch2 with calibration 1 the RMS is
    // sqrt(6.5 * 10) = 8.062.
    EXPECT_EQ(table.rows,
              (Rows{{"acc ch1", "5 to 35 Hz", "16.12 m/s²", "16 (m/s²)²/Hz", "10 Hz",
                     "8.667 (m/s²)²/Hz", "144.15 dB re 1e-06 m/s²"},
                    {"acc ch2", "5 to 35 Hz", "8.062 FS", "4 (FS)²/Hz", "10 Hz", "2.167 (FS)²/Hz",
                     "18.13 dB re 1 FS"}}));
}

TEST(BandTable, IsTheSameOnEveryYScale) {
    files::Session s = vibration();
    ResultCache cache;
    const pages::WelchPsd psd = known_density();
    const gui::RangeTable on_db =
        pages::band_table(s, cache, pages::psd_tab(s, cache, psd).curves, 0.0, 40.0, psd);
    for (const char* scale : {"log", "linear"}) {
        s.formats.at("psd").y_scale = scale;
        // Redrawn on each scale, so y changes from levels to densities while the rows must stay as
        // they were.
        const auto curves = pages::psd_tab(s, cache, psd).curves;
        EXPECT_EQ(pages::band_table(s, cache, curves, 0.0, 40.0, psd).rows, on_db.rows) << scale;
    }
}

TEST(BandTable, PrintsTheBandAsGivenAndLeavesOutCurvesWithoutLinesInIt) {
    const files::Session s = vibration();
    ResultCache cache;
    const pages::WelchPsd psd = known_density();
    const auto curves = pages::psd_tab(s, cache, psd).curves;
    const gui::RangeTable narrow = pages::band_table(s, cache, curves, 12.5, 20.0, psd);
    ASSERT_EQ(narrow.rows.size(), 2u);
    EXPECT_EQ(narrow.rows[0][1], "12.5 to 20 Hz");
    EXPECT_EQ(narrow.rows[0][4], "20 Hz") << "the one line in the band, both ends included";
    // This band lies above the last line and the next one between the lines at 10 and 20 Hz;
    // nothing is interpolated, so both are empty.
    EXPECT_TRUE(pages::band_table(s, cache, curves, 41.0, 50.0, psd).rows.empty());
    EXPECT_TRUE(pages::band_table(s, cache, curves, 11.0, 19.0, psd).rows.empty());
    EXPECT_TRUE(pages::band_table(s, cache, {}, 0.0, 50.0, psd).rows.empty()) << "no curve";
}

TEST(BandTable, ReturnsNormallyWhenACurvesPsdCannotBeHad) {
    files::Session s = session_with({noise_file("a.wav", 1000.0, 1024, 2, 4)});
    files::set_setting(s.settings, files::NFFT, 256);
    ResultCache cache;
    std::vector<gui::CurveRecord> curves = pages::psd_tab(s, cache).curves;
    ASSERT_EQ(pages::band_table(s, cache, curves, 0.0, 100.0).rows.size(), 2u);
    // The curves stay those drawn at 256, but the table asks for the PSD at the present settings,
    // and a block of 2048 is more than the 1024 samples. The failure costs the rows and throws
    // nothing.
    files::set_setting(s.settings, files::NFFT, 2048);
    EXPECT_TRUE(pages::band_table(s, cache, curves, 0.0, 100.0).rows.empty())
        << "drawn at another block size, too large for the signal now";
    files::set_setting(s.settings, files::NFFT, 256);
    // The session has channels 0 and 1 only. The curve with the unknown index is passed over, and
    // the other keeps its row.
    curves[1].channel = 7;
    const gui::RangeTable table = pages::band_table(s, cache, curves, 0.0, 100.0);
    ASSERT_EQ(table.rows.size(), 1u) << "a channel the session no longer has";
    EXPECT_EQ(table.rows[0][0], "a ch1");
}

}  // namespace
