#include "pages/spectrogram_entry.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "dsp/levels.hpp"
#include "files/settings.hpp"
#include "session_fixture.hpp"
#include "support/user_error_text.hpp"

namespace {

using dsp::Index;
using pages::ResultCache;
using pages_testing::Calls;
using pages_testing::counted_spectrogram;
using pages_testing::noise_file;
using pages_testing::session_with;
using test_support::user_error_of;

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

std::uint64_t least_of(Index rows, Index nfft, double overlap) {
    return pages::spectrogram_memory(rows, nfft, overlap).least;
}

struct Need {
    Index rows;
    Index nfft;
    double overlap;
    const char* reason;
};

const Need NEEDS[] = {
    {10000, 4096, 0.5, "three blocks"},
    {4096, 4096, 0.5, "exactly one block"},
    {5000, 256, 0.95, "243.2 shared rounds to 243: hop 13"},
    {11, 5, 0.5, "2.5 shared rounds to the even 2"},
    {1000, 256, 0.999, "no sample left to hop: the hop is raised to 1"},
    {600 * 48000, 4096, 0.95, "ten minutes at 48 kHz"},
};

TEST(SpectrogramMemory, CountsTheBlocksOfTheBlockRuleAndEightBytesPerValue) {
    for (const Need& n : NEEDS) {
        const auto blocks = static_cast<double>(dsp::segment_starts(n.rows, n.nfft, n.overlap).size());
        const double lines = static_cast<double>(n.nfft / 2 + 1);
        const pages::SpectrogramMemory need = pages::spectrogram_memory(n.rows, n.nfft, n.overlap);
        EXPECT_EQ(need.least,
                  static_cast<std::uint64_t>(8.0 * (2.0 * lines * blocks + 2.0 * (lines + blocks))))
            << n.reason;
        EXPECT_EQ(need.with_unit_levels,
                  need.least + static_cast<std::uint64_t>(8.0 * lines * blocks))
            << n.reason;
    }
}

TEST(SpectrogramMemory, RefusesWhatTheBlockRuleRefusesWithItsMessages) {
    const Need bad[] = {
        {10, 1, 1.5, "the block size first"},
        {3, 4, 1.0, "the overlap before the length"},
        {10, 4, NaN, "an overlap that is no number"},
        {4095, 4096, 0.5, "shorter than one block"},
    };
    for (const Need& n : bad) {
        const std::string expected =
            user_error_of([&] { dsp::segment_starts(n.rows, n.nfft, n.overlap); });
        ASSERT_FALSE(expected.empty()) << n.reason;
        EXPECT_EQ(user_error_of([&] { least_of(n.rows, n.nfft, n.overlap); }), expected)
            << n.reason;
    }
}

TEST(SpectrogramMemoryMessage, GivesTheGigabytesWithTwoSignificantDigits) {
    const struct {
        std::uint64_t bytes;
        const char* number;
        const char* reason;
    } rows[] = {
        {least_of(600 * 48000, 4096, 0.95), "4.6", "ten minutes at 95 %: densities and image"},
        {2'304'600'000, "2.3", "rounded down"},
        {41'449'000'000, "41", "two digits, no point"},
        {412'000'000'000, "410", "no exponent above 100"},
        {9'960'000'000, "10", "rounding up to the next power of ten"},
        {1'000'000'000, "1.0", "the second digit kept"},
        {310'000'000, "0.31", "below one"},
        {7'240'000, "0.0072", "far below one, still no exponent"},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(pages::spectrogram_memory_message(r.bytes),
                  std::string("The spectrogram would need ") + r.number +
                      " GB of memory. Use a larger block size or a smaller overlap.")
            << r.reason;
    }
}

// One channel of 8 kHz noise, 8192 samples: three blocks of 4096.
files::Session one_channel() { return session_with({noise_file("mic.wav", 8000.0, 8192, 1, 3)}); }

TEST(SpectrogramEntry, AboveTheLimitNothingIsComputedOrStored) {
    const files::Session s = one_channel();
    ResultCache cache;
    Calls calls;
    const pages::SpectrogramMemory need = pages::spectrogram_memory(8192, 4096, 0.5);
    const std::string message = pages::spectrogram_memory_message(need.least);
    EXPECT_EQ(user_error_of([&] {
                  pages::spectrogram_entry(s, cache, 0, counted_spectrogram(calls), need.least - 1);
              }),
              message);
    EXPECT_EQ(calls.count(), 0u);
    EXPECT_EQ(cache.size(), 0u);
}

TEST(SpectrogramEntry, KeepsTheLevelsForAGainOfOneOnlyWhenTheyFit) {
    const files::Session s = one_channel();
    const pages::SpectrogramMemory need = pages::spectrogram_memory(8192, 4096, 0.5);
    ResultCache cache;
    const auto kept = pages::spectrogram_entry(s, cache, 0, {}, need.with_unit_levels);
    const auto& S = kept->result.S;
    ASSERT_EQ(kept->unit_levels.rows(), S.rows());
    ASSERT_EQ(kept->unit_levels.cols(), S.cols());
    std::vector<double> expected(static_cast<std::size_t>(S.size()));
    dsp::power_levels(std::span<const double>(S.data(), expected.size()), 1.0, expected);
    EXPECT_EQ(std::memcmp(kept->unit_levels.data(), expected.data(),
                          expected.size() * sizeof(double)),
              0);

    ResultCache tight;
    const auto bare = pages::spectrogram_entry(s, tight, 0, {}, need.with_unit_levels - 1);
    EXPECT_EQ(bare->unit_levels.size(), 0) << "the densities and the image still fit";
    std::vector<double> levels(expected.size());
    pages::channel_levels(*bare, 0.37, 2e-05, levels);
    dsp::power_levels(std::span<const double>(bare->result.S.data(), expected.size()),
                      (0.37 * 0.37) / (2e-05 * 2e-05), expected);
    EXPECT_EQ(std::memcmp(levels.data(), expected.data(), levels.size() * sizeof(double)), 0)
        << "converted afresh";
}

TEST(SpectrogramEntry, RunningOutOfMemoryIsTheMemoryMessageAndStoresNothing) {
    const files::Session s = one_channel();
    ResultCache cache;
    const pages::Spectrogram exhausted{
        [](const dsp::ColumnSet&, double, Index, double, std::string_view)
            -> dsp::SpectrogramResult { throw std::bad_alloc(); }};
    EXPECT_EQ(user_error_of([&] { pages::spectrogram_entry(s, cache, 0, exhausted); }),
              pages::spectrogram_memory_message(pages::spectrogram_memory(8192, 4096, 0.5).least));
    EXPECT_EQ(cache.size(), 0u);
}

// An entry of handmade densities: two lines of `S.size() / 2` blocks each.
std::shared_ptr<const pages::SpectrogramEntry> entry_of(const std::vector<double>& S) {
    dsp::SpectrogramResult r;
    const auto blocks = static_cast<Index>(S.size() / 2);
    r.f = Eigen::VectorXd::LinSpaced(2, 0.0, 1.0);
    r.t = Eigen::VectorXd::LinSpaced(blocks, 0.0, 1.0);
    r.S = Eigen::Map<const dsp::SpectrogramResult::Densities>(S.data(), 2, blocks);
    const files::Session s = one_channel();
    ResultCache cache;
    return pages::spectrogram_entry(
        s, cache, 0, {[&](const dsp::ColumnSet&, double, Index, double, std::string_view) { return r; }});
}

// Densities from 1e-45 to 1e12 spread evenly in dB, with the cells about the floor at a gain
// of 1: zero, below it, at it and a hair above it.
std::vector<double> wide_densities() {
    std::mt19937_64 gen(17);
    std::uniform_real_distribution<double> exponent(-45.0, 12.0);
    std::vector<double> S(200000);
    for (double& v : S) v = std::pow(10.0, exponent(gen));
    S[0] = 0.0;
    S[1] = 1e-40;
    S[2] = 1e-30;
    S[3] = 1.0000000001e-30;
    return S;
}

TEST(ChannelLevels, LieWithinTwoUnitsInTheLastPlaceOfConvertingAfresh) {
    const std::vector<double> S = wide_densities();
    const auto entry = entry_of(S);
    const struct {
        double cal;
        double ref;
        const char* reason;
    } scalings[] = {
        {1.0, 1.0, "no shift"},
        {0.37, 1.0, "a negative shift"},
        {1.0, 2e-05, "Pa: a positive shift"},
        {0.37, 1e-12, "a shift of 231 dB lifts floored cells"},
        {1e5, 1e-12, "a shift above 300 dB"},
        {1e-3, 1e-6, "small calibration, small reference"},
    };
    std::vector<double> levels(S.size());
    for (const auto& sc : scalings) {
        pages::channel_levels(*entry, sc.cal, sc.ref, levels);
        const double shift = pages::level_shift(sc.cal, sc.ref);
        for (std::size_t i = 0; i < S.size(); ++i) {
            const double calibrated = S[i] * sc.cal * sc.cal;
            const double afresh = dsp::power_to_db(calibrated, sc.ref);
            if (calibrated / (sc.ref * sc.ref) < 0.999e-30) {
                ASSERT_EQ(levels[i], -300.0) << sc.reason << ", cell " << i << ": the floor exactly";
            }
            const double magnitudes =
                std::abs(entry->unit_levels.data()[i]) + std::abs(shift) + std::abs(afresh);
            ASSERT_NEAR(levels[i], afresh, 0x1p-51 * magnitudes) << sc.reason << ", cell " << i;
        }
    }
}

TEST(ChannelLevels, TakeFlooredCellsThatAShiftLiftsFromTheirDensities) {
    // ref 1e-12 lifts every level by 240 dB: 1e-40 lies at -400 dB at a gain of 1, floored,
    // but at -160 dB once calibrated.
    const auto entry = entry_of({0.0, 1e-40, 1e-31, 1e-20});
    ASSERT_EQ(entry->unit_levels.data()[1], -300.0);
    std::vector<double> levels(4);
    pages::channel_levels(*entry, 1.0, 1e-12, levels);
    EXPECT_EQ(levels[0], -300.0) << "a density of 0 stays at the floor";
    EXPECT_NEAR(levels[1], -160.0, 1e-12);
    EXPECT_NEAR(levels[2], -70.0, 1e-12);
    EXPECT_NEAR(levels[3], 40.0, 1e-12);
    pages::channel_levels(*entry, 1.0, 1e3, levels);
    EXPECT_EQ(std::vector<double>(levels.begin(), levels.begin() + 3),
              (std::vector<double>{-300.0, -300.0, -300.0}))
        << "shifted down, the floored cells stay at the floor";
    EXPECT_NEAR(levels[3], -260.0, 1e-12);
}

TEST(ChannelLevels, WantOneLevelPerCell) {
    const auto entry = entry_of({1.0, 2.0, 3.0, 4.0});
    std::vector<double> levels(3);
    EXPECT_THROW(pages::channel_levels(*entry, 1.0, 1.0, levels), std::invalid_argument);
}

}  // namespace
