/*
 * Checks the memory estimate of a spectrogram, the refusal that follows from it, and the cache
 * entry made when the need fits. The estimate is held against the blocks that dsp::segment_starts
 * gives; its byte counts then serve as limits for pages::spectrogram_entry, placed exactly at or
 * one byte below the point where the outcome changes. The entry tests work on the same 8192
 * samples, whose three blocks of 4096 need 131184 bytes, and start from an empty cache, so the
 * counts of calls and entries speak for one attempt.
 */
#include "pages/spectrogram_entry.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <vector>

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

// The expected counts are worked out in the test, not stored here. With 11 samples, 2.5 shared
// rounds to 2, so blocks of 5 hop by 3 and start at 0, 3 and 6; rounding up to 3 would hop by 2
// and give a fourth block.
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
        // Counted by the block rule itself, so the estimate is tied to what the computation will
        // do. The products stay far below 2^53, so doubles carry them exactly.
        const auto blocks = static_cast<double>(dsp::segment_starts(n.rows, n.nfft, n.overlap).size());
        const double lines = static_cast<double>(n.nfft / 2 + 1);
        const pages::SpectrogramMemory need = pages::spectrogram_memory(n.rows, n.nfft, n.overlap);
        EXPECT_EQ(need.cells, static_cast<std::uint64_t>(lines * blocks)) << n.reason;
        // Two arrays of lines times blocks, the densities and the image, plus twice the lengths of
        // both axes. For 10000 samples, 2049 lines and 3 blocks give 8 * (2 * 6147 + 2 * 2052) =
        // 131184 bytes.
        EXPECT_EQ(need.least,
                  static_cast<std::uint64_t>(8.0 * (2.0 * lines * blocks + 2.0 * (lines + blocks))))
            << n.reason;
        // One more array of levels: 131184 + 8 * 6147 = 180360 bytes for the first row.
        EXPECT_EQ(need.with_spare_levels,
                  need.least + static_cast<std::uint64_t>(8.0 * lines * blocks))
            << n.reason;
    }
}

TEST(SpectrogramMemory, RefusesWhatTheBlockRuleRefusesWithItsMessages) {
    // The first two rows break two rules at once, so the message that comes back shows which check
    // runs first.
    const Need bad[] = {
        {10, 1, 1.5, "the block size first"},
        {3, 4, 1.0, "the overlap before the length"},
        {10, 4, NaN, "an overlap that is no number"},
        {4095, 4096, 0.5, "shorter than one block"},
    };
    for (const Need& n : bad) {
        const std::string expected =
            user_error_of([&] { dsp::segment_starts(n.rows, n.nfft, n.overlap); });
        // Without this, input that both functions accept would compare two empty texts and pass.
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
    // These must be the block settings the session holds, or the limit below would not lie one
    // byte under its need.
    const pages::SpectrogramMemory need = pages::spectrogram_memory(8192, 4096, 0.5);
    const std::string message = pages::spectrogram_memory_message(need.least);
    EXPECT_EQ(user_error_of([&] {
                  pages::spectrogram_entry(s, cache, 0, counted_spectrogram(calls), need.least - 1);
              }),
              message);
    EXPECT_EQ(calls.count(), 0u);
    EXPECT_EQ(cache.size(), 0u);
}

TEST(SpectrogramEntry, KeepsArraysOfLevelsForReuseOnlyWhenASpareOneFits) {
    const files::Session s = one_channel();
    const pages::SpectrogramMemory need = pages::spectrogram_memory(8192, 4096, 0.5);
    // holders is the shared_ptr count: 2 when the pool and the image both own the array, 1 when
    // the image alone does.
    const struct {
        std::uint64_t limit;
        long holders;
        const char* reason;
    } rows[] = {
        {need.with_spare_levels, 2, "the pool keeps the array beside the image"},
        {need.with_spare_levels - 1, 1, "the densities and the image still fit, a spare does not"},
    };
    for (const auto& r : rows) {
        ResultCache cache;
        const auto entry = pages::spectrogram_entry(s, cache, 0, {}, r.limit);
        const auto& S = entry->result.S;
        ASSERT_EQ(entry->levels->cells(), static_cast<std::size_t>(S.size())) << r.reason;
        const pages::ImageLevels levels = entry->levels->levels(S, 0.37, 2e-05);
        EXPECT_EQ(levels.values.use_count(), r.holders) << r.reason;
        std::vector<double> expected(static_cast<std::size_t>(S.size()));
        pages::channel_levels(S, 0.37, 2e-05, expected);
        EXPECT_EQ(std::memcmp(levels.values.get(), expected.data(), expected.size() * sizeof(double)),
                  0)
            << r.reason << ": converted from the densities";
    }
}

TEST(SpectrogramEntry, ItsPoolIsForTheCellsTheComputationGave) {
    // Fewer cells than the block settings give, as a test's own function may return.
    dsp::SpectrogramResult small;
    small.f = Eigen::VectorXd::LinSpaced(2, 0.0, 1.0);
    small.t = Eigen::VectorXd::LinSpaced(3, 0.0, 1.0);
    small.S = dsp::SpectrogramResult::Densities::Constant(2, 3, 1e-3);
    const files::Session s = one_channel();
    ResultCache cache;
    // The result has 2 x 3 cells where the settings would give 6147. A pool sized from the
    // settings would refuse these densities, since it wants one level per cell.
    const auto entry = pages::spectrogram_entry(
        s, cache, 0,
        {[&](const dsp::ColumnSet&, double, Index, double, std::string_view) { return small; }});
    ASSERT_EQ(entry->levels->cells(), 6u);
    const pages::ImageLevels levels = entry->levels->levels(entry->result.S, 1.0, 1.0);
    // At a gain of 1 the level of 1e-3 is 10 * log10(1e-3) = -30 dB.
    for (std::size_t i = 0; i < 6; ++i) EXPECT_NEAR(levels.values.get()[i], -30.0, 1e-12);
}

TEST(SpectrogramEntry, RunningOutOfMemoryIsTheMemoryMessageAndStoresNothing) {
    const files::Session s = one_channel();
    ResultCache cache;
    const pages::Spectrogram exhausted{
        [](const dsp::ColumnSet&, double, Index, double, std::string_view)
            -> dsp::SpectrogramResult { throw std::bad_alloc(); }};
    // A failed allocation has to surface as the same user error as a refused limit, not as
    // std::bad_alloc.
    EXPECT_EQ(user_error_of([&] { pages::spectrogram_entry(s, cache, 0, exhausted); }),
              pages::spectrogram_memory_message(pages::spectrogram_memory(8192, 4096, 0.5).least));
    EXPECT_EQ(cache.size(), 0u);
}

}  // namespace
