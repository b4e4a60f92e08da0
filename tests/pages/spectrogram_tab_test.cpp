/*
 * Checks the spectrogram tab as plain data, without a panel: its status line, image, axis names
 * and view id, and the range table that goes with it. Each test draws a session through
 * pages::spectrogram_tab with its own cache and, where redraws matter, passes the `drawn` record
 * of one result to the next call. That record refers to the image without owning it, so levels are
 * handed out again while a tab holds the image and made anew once none does. Failures come back as
 * a status text and no image.
 */
#include "pages/spectrogram_tab.hpp"

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "files/settings.hpp"
#include "pages/range_tables.hpp"
#include "session_fixture.hpp"

namespace {

using dsp::Index;
using pages::ResultCache;
using pages_testing::Calls;
using pages_testing::counted_spectrogram;
using pages_testing::noise_file;
using pages_testing::session_with;

// Copies the samples, so they can still be compared after the image has been let go or its array
// written again.
std::vector<double> values(const plot::SharedArray& a) { return {a.span().begin(), a.span().end()}; }

// One 8 kHz file of `rows` samples, named "mic".
files::Session mic(Index rows) { return session_with({noise_file("mic.wav", 8000.0, rows, 1, 4)}); }

TEST(SpectrogramStatus, NamesTheBlocksTheTimeStepAndTheLineSpacing) {
    // Blocks of 4096 that share half of their samples hop by 2048, so the time step is 2048 / 8000
    // = 0.256 s and the lines lie 8000 / 4096 = 1.953 Hz apart.
    const struct {
        Index rows;
        const char* status;
        const char* reason;
    } rows[] = {
        {8192, "mic: 3 blocks, time step 0.256 s, Δf = 1.953 Hz", "8 kHz, nfft 4096, overlap 0.5"},
        {4096, "mic: 1 blocks, Δf = 1.953 Hz", "one block has no time step"},
    };
    for (const auto& r : rows) {
        const files::Session s = mic(r.rows);
        ResultCache cache;
        EXPECT_EQ(pages::spectrogram_tab(s, cache).status, r.status) << r.reason;
    }
}

// A tab that shows nothing but its status line.
void expect_cleared(const pages::SpectrogramTab& tab, const std::string& status) {
    EXPECT_EQ(tab.image, nullptr);
    EXPECT_EQ(tab.status, status);
    EXPECT_EQ(tab.x_name, "");
    EXPECT_EQ(tab.y_name, "");
}

TEST(SpectrogramTab, AFailedSpectrogramIsTheStatusLineAndNoImage) {
    const files::Session s = mic(1000);
    ResultCache cache;
    expect_cleared(pages::spectrogram_tab(s, cache),
                   "mic: Signal has 1000 samples, shorter than one block of 4096. Use a smaller "
                   "block size.");
    EXPECT_EQ(cache.size(), 0u);
}

TEST(SpectrogramTab, OneAboveTheMemoryLimitSaysWhatItWouldNeed) {
    const files::Session s = mic(8192);
    ResultCache cache;
    Calls calls;
    // 2049 lines and 3 blocks need 131184 bytes, which the message rounds to 0.00013 GB. A limit
    // one byte lower is enough to be refused.
    const std::uint64_t least = pages::spectrogram_memory(8192, 4096, 0.5).least;
    expect_cleared(pages::spectrogram_tab(s, cache, {}, counted_spectrogram(calls), least - 1),
                   "mic: The spectrogram would need 0.00013 GB of memory. Use a larger block "
                   "size or a smaller overlap.");
    EXPECT_EQ(calls.count(), 0u) << "refused before computing";
}

TEST(SpectrogramTab, RunningOutOfMemoryIsTheSameKindOfStatus) {
    const files::Session s = mic(8192);
    ResultCache cache;
    // Fails the way a large allocation would. The tab has to turn the exception into its status
    // line, with the channel name in front, and not let it reach the caller.
    const pages::Spectrogram exhausted{
        [](const dsp::ColumnSet&, double, Index, double, std::string_view)
            -> dsp::SpectrogramResult { throw std::bad_alloc(); }};
    expect_cleared(pages::spectrogram_tab(s, cache, {}, exhausted),
                   "mic: " + pages::spectrogram_memory_message(
                                 pages::spectrogram_memory(8192, 4096, 0.5).least));
}

// Two channels; the second, hidden, in Pa, is the spectrogram channel.
files::Session hidden_second() {
    files::Session s = session_with({noise_file("pair.wav", 8000.0, 16384, 2, 5)});
    // The reference comes before the calibration here, while channel_levels takes the calibration
    // first. Both are doubles, so a swap would compile.
    pages_testing::set_scaling(s.channels[1], "Pa", 2e-05, 0.5);
    s.channels[1].show = false;
    // Channels count from 0, so 1 is the one named "pair ch2".
    files::set_setting(s.settings, files::SPECTROGRAM_CHANNEL, 1);
    return s;
}

TEST(SpectrogramTab, TheImageIsTheChosenChannelsLevelsAgainstItsReference) {
    const files::Session s = hidden_second();
    ResultCache cache;
    const pages::SpectrogramTab tab = pages::spectrogram_tab(s, cache);
    ASSERT_NE(tab.image, nullptr) << "a hidden channel is drawn";
    // Asks the same cache the tab used, so the image is compared with the result it was drawn
    // from.
    const auto entry = pages::spectrogram_entry(s, cache, 1);
    const gui::ImageRecord& image = *tab.image;
    EXPECT_EQ(image.channel, 1);
    EXPECT_EQ(image.name, "pair ch2");
    EXPECT_EQ(values(image.x), std::vector<double>(entry->result.t.begin(), entry->result.t.end()));
    EXPECT_EQ(values(image.y), std::vector<double>(entry->result.f.begin(), entry->result.f.end()));
    std::vector<double> levels(static_cast<std::size_t>(entry->result.S.size()));
    const gui::LevelRange range = pages::channel_levels(entry->result.S, 0.5, 2e-05, levels);
    EXPECT_EQ(values(image.z), levels) << "one row per frequency, one column per block";
    EXPECT_EQ(image.z_range, range) << "the image carries the extent of its levels";
    EXPECT_EQ(tab.x_name, "Time [s]");
    EXPECT_EQ(tab.y_name, "Frequency [Hz]");
    EXPECT_EQ(tab.z_name, "PSD [dB re (2e-05 Pa)²/Hz]");
    // The outermost parentheses belong to the raw string literal. The id holds the channel,
    // calibration, unit and reference, so changing one of these makes it another view.
    EXPECT_EQ(tab.view_id, R"(((1,0.5,"Pa",2e-05)))");
    // 16384 samples give (16384 - 4096) / 2048 + 1 = 7 blocks.
    EXPECT_EQ(tab.status, "pair ch2: 7 blocks, time step 0.256 s, Δf = 1.953 Hz");
}

TEST(SpectrogramTab, DoublingTheCalibrationRaisesTheLevelsBy6DbWithoutComputingAndRefits) {
    files::Session s = hidden_second();
    ResultCache cache;
    Calls calls;
    const pages::Spectrogram counted = counted_spectrogram(calls);
    const pages::SpectrogramTab before = pages::spectrogram_tab(s, cache, {}, counted);
    s.channels[1].cal = 1.0;
    const pages::SpectrogramTab after = pages::spectrogram_tab(s, cache, before.drawn, counted);
    // The calibration is applied when densities become levels, so the cached result serves both
    // scalings.
    EXPECT_EQ(calls.count(), 1u) << "a cache hit";
    EXPECT_NE(after.view_id, before.view_id);
    for (std::size_t i = 0; i < before.image->z.size; ++i) {
        // Floored cells do not follow the gain: one whose true level is -303 dB reads -300 and
        // rises only to about -297.
        if (before.image->z[i] <= -300.0) continue;
        // Twice the calibration is 20 * log10(2) = 6.0206 dB.
        ASSERT_NEAR(after.image->z[i] - before.image->z[i], 6.0206, 1e-4) << "cell " << i;
    }
}

TEST(SpectrogramTab, LaterDrawsNeverChangeTheLevelsOfAnImageStillHeld) {
    files::Session s = hidden_second();
    ResultCache cache;
    const pages::SpectrogramTab first = pages::spectrogram_tab(s, cache);
    const std::vector<double> levels = values(first.image->z);
    pages::DrawnLevels drawn = first.drawn;
    // 0.5 is the calibration `first` was drawn with. It still needs another array, because by then
    // `drawn` refers to the image for 0.25 and `first` keeps its own.
    for (const double cal : {1.0, 2.0, 0.25, 0.5, 3.0}) {
        s.channels[1].cal = cal;
        const pages::SpectrogramTab later = pages::spectrogram_tab(s, cache, drawn);
        EXPECT_NE(later.image->z.data, first.image->z.data) << "cal " << cal;
        drawn = later.drawn;  // its image is let go here, as the panel's is at the next draw
    }
    EXPECT_EQ(values(first.image->z), levels);
    // Widening an empty range by all levels gives their extent, which must still be the one the
    // image was made with.
    EXPECT_EQ(first.image->z_range, gui::widened({}, levels));
}

TEST(SpectrogramTab, ARedrawWithTheSameScalingHandsTheShownLevelsAgain) {
    files::Session s = hidden_second();
    ResultCache cache;
    pages::SpectrogramTab first = pages::spectrogram_tab(s, cache);
    pages::SpectrogramTab again = pages::spectrogram_tab(s, cache, first.drawn);
    EXPECT_EQ(again.image->z.data, first.image->z.data);
    s.channels[1].name = "renamed";
    pages::SpectrogramTab renamed = pages::spectrogram_tab(s, cache, again.drawn);
    EXPECT_EQ(renamed.image->z.data, first.image->z.data) << "a name is no part of the levels";
    EXPECT_EQ(renamed.image->name, "renamed");

    // Once nothing shows the image any more, its levels are made anew.
    const pages::DrawnLevels drawn = renamed.drawn;
    // Copied before the images go, since nothing protects the array from being written again after
    // that.
    const std::vector<double> levels = values(first.image->z);
    // The three tabs own images of these levels, so all of them must let go before the weak
    // pointer in `drawn` can expire.
    first.image.reset();
    again.image.reset();
    renamed.image.reset();
    ASSERT_TRUE(drawn.image.expired());
    const pages::SpectrogramTab anew = pages::spectrogram_tab(s, cache, drawn);
    ASSERT_NE(anew.image, nullptr);
    EXPECT_EQ(values(anew.image->z), levels);
}

TEST(SpectrogramTable, MeasuresTheChannelWhileAnImageIsShownAndNothingOtherwise) {
    const files::Session s = hidden_second();
    const gui::RangeTable shown = pages::spectrogram_table(s, true, 0.5, 1.5);
    // The list {1} restricts the time table to the spectrogram channel, although it is hidden. The
    // range lies inside the signal, which lasts 16384 / 8000 = 2.048 s.
    const gui::RangeTable expected = pages::time_table(s, 0.5, 1.5, {1});
    EXPECT_EQ(shown.columns, expected.columns);
    ASSERT_EQ(shown.rows.size(), 1u) << "the spectrogram channel alone";
    EXPECT_EQ(shown.rows, expected.rows);
    EXPECT_EQ(shown.rows[0][0], "pair ch2");

    // Without an image the column names remain, so the table keeps its shape and only loses its
    // rows.
    const gui::RangeTable none = pages::spectrogram_table(s, false, 0.5, 1.5);
    EXPECT_EQ(none.columns, expected.columns);
    EXPECT_TRUE(none.rows.empty());
}

}  // namespace
