/*
 * Checks block splitting, window shapes, one-sided densities, the Welch average and the
 * spectrogram against hand-worked numbers, against each other and against stored reference values.
 * The tests build upwards: segment_starts, make_window and segment_psd are pinned down first, then
 * serve as the yardstick for welch_psd and spectrogram, so a failure low in the chain usually
 * explains those above it. Two tables hold the block settings that must fail and those that must
 * work. Random input comes from seeded generators, which lets two computations be compared on
 * identical samples. The Golden fixture loads its signals once and shares them between its tests.
 */
#include "dsp/spectral.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <limits>
#include <numbers>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/user_error.hpp"
#include "support/user_error_text.hpp"
#include "dsp/golden_data.hpp"

namespace {

using dsp::Index;
using Eigen::MatrixXd;
using Eigen::VectorXd;

// The message of the UserError that `f` raises, or a note that it raised none.
using test_support::user_error_of;

// The same seed, length and scale give the same samples again, so a test can rebuild its input.
// The scale is the standard deviation and must be positive. The drawn values may differ between
// standard libraries, so the tests compare results computed from them rather than fixed numbers.
VectorXd noise(Index n, unsigned seed, double scale = 1.0) {
    std::mt19937 gen(seed);
    std::normal_distribution<double> normal(0.0, scale);
    VectorXd v(n);
    for (Index i = 0; i < n; ++i) v[i] = normal(gen);
    return v;
}

// The two messages are shared by the table below and by the Welch and spectrogram tests, which use
// them to tell which check fired. They must stay above BAD_BLOCKS, which copies them while the
// globals are initialised in order of declaration.
const std::string BLOCK_SIZE = "Block size must be at least 2 samples.";
const std::string OVERLAP = "Overlap must be from 0 up to, but not including, 100 %.";

// One refused setting and the exact text it must raise. Where a row breaks several rules at once,
// its message fixes which rule is tested first.
struct BadBlocks {
    Index ns;
    Index nfft;
    double overlap;
    std::string message;
};

// The order held here is block size, then overlap, then signal length. Not-a-number needs its own
// row because it compares false with everything: a check written as "below 0 or at least 1" would
// let it pass. The last row shows that an empty signal is refused even with the smallest permitted
// block.
const BadBlocks BAD_BLOCKS[] = {
    {10, 1, 1.5, BLOCK_SIZE},  // the block size is checked first
    {10, 0, 0.5, BLOCK_SIZE},
    {1, -3, 0.5, BLOCK_SIZE},
    {10, 4, 1.0, OVERLAP},
    {10, 4, -0.1, OVERLAP},
    {10, 4, std::numeric_limits<double>::quiet_NaN(), OVERLAP},
    {10, 4, std::numeric_limits<double>::infinity(), OVERLAP},
    {3, 4, 1.0, OVERLAP},  // the overlap before the length
    {3, 4, 0.5, "Signal has 3 samples, shorter than one block of 4. Use a smaller block size."},
    {4095, 4096, 0.5,
     "Signal has 4095 samples, shorter than one block of 4096. Use a smaller block size."},
    {0, 2, 0.0, "Signal has 0 samples, shorter than one block of 2. Use a smaller block size."},
};

TEST(SegmentStarts, RejectsBadSettingsInOrderWithTheirMessages) {
    for (const auto& c : BAD_BLOCKS) {
        EXPECT_EQ(user_error_of([&] { dsp::segment_starts(c.ns, c.nfft, c.overlap); }),
                  c.message)
            << "ns " << c.ns << " nfft " << c.nfft << " overlap " << c.overlap;
    }
}

// A valid setting with the first sample index of each block it must yield.
struct Blocks {
    Index ns;
    Index nfft;
    double overlap;
    std::vector<Index> starts;
};

// The hop is nfft minus the rounded overlap, at least 1, and the number of blocks is (ns - nfft) /
// hop rounded down, plus 1. For 10 samples, blocks of 4 and no overlap that is 6 / 4 = 1, plus 1:
// starts 0 and 4. In the row with 282 samples the last block, 26 to 281, ends exactly on the last
// sample, so an off-by-one in the limit would lose it.
const Blocks BLOCKS[] = {
    {10, 4, 0.5, {0, 2, 4, 6}},
    {10, 4, 0.25, {0, 3, 6}},      // 1.0 shared, hop 3
    {10, 4, 0.0, {0, 4}},          // side by side; samples 8 and 9 unused
    {5, 2, 0.9, {0, 1, 2, 3}},     // 1.8 rounds to 2: hop 0 is raised to 1
    {11, 5, 0.5, {0, 3, 6}},       // 2.5 rounds to the even 2: hop 3
    {13, 7, 0.5, {0, 3, 6}},       // 3.5 rounds to the even 4: hop 3
    {10000, 4096, 0.5, {0, 2048, 4096}},
    {282, 256, 0.95, {0, 13, 26}},  // 243.2 rounds to 243: hop 13
    {8, 8, 0.5, {0}},               // as long as one block
    {8, 4, 0.0, {0, 4}},
};

TEST(SegmentStarts, HopRoundsHalfToEvenAndBlocksStayInside) {
    for (const auto& c : BLOCKS) {
        EXPECT_EQ(dsp::segment_starts(c.ns, c.nfft, c.overlap), c.starts)
            << "ns " << c.ns << " nfft " << c.nfft << " overlap " << c.overlap;
    }
}

// ElementsAre compares the count and the order as well as the names, so adding or moving a window
// means changing this list.
TEST(Windows, NamesInOrder) {
    EXPECT_THAT(dsp::WINDOWS, testing::ElementsAre("hann", "hamming", "blackmanharris",
                                                   "flattop", "boxcar"));
}

TEST(Windows, PeriodicFormsHaveTheirKnownValues) {
    const double eps = 1e-15;
    // Periodic Hann of 4 points: 0, 1/2, 1, 1/2 (the symmetric 5-point window minus its end).
    EXPECT_THAT(dsp::make_window("hann", 4),
                testing::Pointwise(testing::DoubleNear(eps), std::vector{0.0, 0.5, 1.0, 0.5}));
    // Hamming is 0.54 - 0.46 cos(2 pi n / 4): 0.08 at n = 0, 0.54 at n = 1 and 3, and 1 at n = 2.
    EXPECT_THAT(dsp::make_window("hamming", 4),
                testing::Pointwise(testing::DoubleNear(eps), std::vector{0.08, 0.54, 1.0, 0.54}));
    EXPECT_THAT(dsp::make_window("boxcar", 3),
                testing::Pointwise(testing::DoubleEq(), std::vector{1.0, 1.0, 1.0}));
    // At n = 0 the terms alternate in sign, at the centre they all add up.
    const VectorXd bh = dsp::make_window("blackmanharris", 8);
    EXPECT_NEAR(bh[0], 0.35875 - 0.48829 + 0.14128 - 0.01168, eps);
    // Index 4 is nfft / 2, the centre, where the four coefficients sum to exactly 1.
    EXPECT_NEAR(bh[4], 1.0, eps);
    const VectorXd flattop = dsp::make_window("flattop", 10);
    // The sum is written out because these rounded coefficients add up to 1.000000003, which is
    // further from 1 than eps allows.
    EXPECT_NEAR(flattop[5], 0.21557895 + 0.41663158 + 0.277263158 + 0.083578947 + 0.006947368,
                eps);
    // Periodic: the window is symmetric about n = nfft / 2, w[n] = w[nfft - n].
    const VectorXd hann = dsp::make_window("hann", 9);
    // The loop starts at 1 because w[0] would pair with w[9], one past the end. With an odd length
    // no sample falls on the centre, and 4 pairs with 5.
    for (Index n = 1; n < 9; ++n) EXPECT_NEAR(hann[n], hann[9 - n], eps);
}

// Names are matched with their case, so "Hann" is as unknown as a window that is not in the list.
TEST(Windows, UnknownNameIsAUserError) {
    EXPECT_THROW(dsp::make_window("kaiser", 8), common::UserError);
    EXPECT_THROW(dsp::make_window("Hann", 8), common::UserError);
}

TEST(FrequencyLines, OneSidedLinesAtKFsOverNfft) {
    EXPECT_THAT(dsp::frequency_lines(8, 1000.0),
                testing::Pointwise(testing::DoubleEq(), std::vector{0.0, 125.0, 250.0, 375.0, 500.0}));
    const VectorXd odd = dsp::frequency_lines(7, 1000.0);
    // This stops the test before odd[3] is read from a vector that is too short. Seven points give
    // 7 / 2 + 1 = 4 lines, the last at about 428.6 Hz, below half the sampling rate.
    ASSERT_EQ(odd.size(), 4);
    EXPECT_DOUBLE_EQ(odd[3], 3000.0 / 7.0);
}

// A unit impulse has |X[k]| = 1 on every line, so the density shows the doubling alone.
TEST(SegmentPsd, DoublesEveryLineButDcAndEvenNyquist) {
    struct Case {
        Index nfft;
        std::vector<double> factors;
    };
    const Case cases[] = {
        {8, {1, 2, 2, 2, 1}},
        {7, {1, 2, 2, 2}},
        {2, {1, 1}},
        {3, {1, 2}},
    };
    const double fs = 50.0;
    for (const auto& c : cases) {
        MatrixXd block = MatrixXd::Zero(c.nfft, 1);
        block(0, 0) = 1.0;
        const MatrixXd P = dsp::segment_psd(block, VectorXd::Ones(c.nfft), fs);
        ASSERT_EQ(P.rows(), static_cast<Index>(c.factors.size())) << "nfft " << c.nfft;
        ASSERT_EQ(P.cols(), 1);
        for (Index k = 0; k < P.rows(); ++k) {
            EXPECT_NEAR(P(k, 0), c.factors[static_cast<size_t>(k)] / (fs * static_cast<double>(c.nfft)),
                        1e-15)
                << "nfft " << c.nfft << " line " << k;
        }
    }
}

// A mismatch raises std::invalid_argument rather than UserError, because no setting chosen by a
// user can cause it.
TEST(SegmentPsd, BlockAndWindowOfDifferentLengthsAreProgrammingErrors) {
    EXPECT_THROW(dsp::segment_psd(MatrixXd::Zero(7, 1), VectorXd::Ones(8), 1.0),
                 std::invalid_argument);
    // Here the lengths agree, 0 and 0, yet an empty block is still refused.
    EXPECT_THROW(dsp::segment_psd(MatrixXd::Zero(0, 1), VectorXd(0), 1.0), std::invalid_argument);
}

// Parseval's theorem: the density summed over the lines, times the line spacing fs / nfft, is the
// mean of the squared samples. It holds only if precisely the right lines are doubled, hence one
// even and one odd block size.
TEST(SegmentPsd, BoxcarDensityIntegratesToTheMeanSquare) {
    const double fs = 48000.0;
    for (const Index nfft : {64, 65}) {
        MatrixXd block(nfft, 2);
        block.col(0) = noise(nfft, 1);
        block.col(1) = noise(nfft, 2, 3.0).array() + 1.5;
        const MatrixXd P = dsp::segment_psd(block, dsp::make_window("boxcar", nfft), fs);
        for (Index c = 0; c < 2; ++c) {
            const double integral = P.col(c).sum() * fs / static_cast<double>(nfft);
            EXPECT_NEAR(integral, block.col(c).squaredNorm() / static_cast<double>(nfft),
                        1e-12 * integral)
                << "nfft " << nfft << " column " << c;
        }
    }
}

// With a window the integral is the mean of the squares weighted by w squared. This fixes the
// normalisation to the sum of the squared window values, which a boxcar cannot tell apart from
// nfft.
TEST(SegmentPsd, WindowedDensityIntegratesToWeightedMeanSquare) {
    const Index nfft = 128;
    const double fs = 1000.0;
    const VectorXd w = dsp::make_window("hann", nfft);
    MatrixXd block(nfft, 1);
    block.col(0) = noise(nfft, 3);
    const MatrixXd P = dsp::segment_psd(block, w, fs);
    const double expected =
        block.col(0).cwiseProduct(w).squaredNorm() / w.squaredNorm();
    EXPECT_NEAR(P.sum() * fs / static_cast<double>(nfft), expected, 1e-12 * expected);
}

TEST(WelchPsd, ConstantSignalWithBoxcarHasOnlyDc) {
    const double c = 0.75, fs = 200.0;
    const Index nfft = 16;
    const VectorXd x = VectorXd::Constant(100, c);
    const auto r = dsp::welch_psd(dsp::channel_view(x), fs, nfft, 0.5, "boxcar");
    // Overlap 0.5 gives a hop of 8, and (100 - 16) / 8 = 10.5 leaves 10 full hops, plus the first
    // block: 11.
    EXPECT_EQ(r.navg, 11);
    ASSERT_EQ(r.Pxx.rows(), 9);
    ASSERT_EQ(r.Pxx.cols(), 1);
    EXPECT_NEAR(r.Pxx(0, 0), c * c * static_cast<double>(nfft) / fs, 1e-15);
    for (Index k = 1; k < r.Pxx.rows(); ++k) EXPECT_NEAR(r.Pxx(k, 0), 0.0, 1e-28) << k;
    EXPECT_THAT(r.f, testing::Pointwise(testing::DoubleEq(), dsp::frequency_lines(nfft, fs)));
}

TEST(WelchPsd, EveryColumnIsThePsdOfThatColumnAlone) {
    const Index ns = 500;
    Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor> x(ns, 3);
    // A seed and a scale of its own for each column make exchanged columns visible.
    for (Index c = 0; c < 3; ++c) x.col(c) = noise(ns, 10 + static_cast<unsigned>(c), 1.0 + c);
    const auto all = dsp::welch_psd(dsp::matrix_view(x), 1000.0, 64, 0.5, "hamming");
    ASSERT_EQ(all.Pxx.cols(), 3);
    for (Index c = 0; c < 3; ++c) {
        const VectorXd column = x.col(c);
        const auto alone = dsp::welch_psd(dsp::channel_view(column), 1000.0, 64, 0.5, "hamming");
        EXPECT_EQ(alone.navg, all.navg);
        // Equality is exact on purpose: the number of channels handled together must not change
        // even the last bit of a column's result.
        EXPECT_EQ(alone.Pxx.col(0), all.Pxx.col(c)) << "column " << c;
        // The strided column view of the row-major matrix reads the same samples.
        const auto strided = dsp::welch_psd(dsp::matrix_view(x).column(c), 1000.0, 64, 0.5,
                                            "hamming");
        EXPECT_EQ(strided.Pxx, alone.Pxx) << "column " << c;
    }
}

template <class T>
std::vector<T> as_vector(const VectorXd& v) {
    // The cast cuts off fractions, and a value outside the range of an integer T is undefined
    // behaviour, so callers must pass values that fit. For exact conversion they round beforehand.
    std::vector<T> out(static_cast<size_t>(v.size()));
    for (Index i = 0; i < v.size(); ++i) out[static_cast<size_t>(i)] = static_cast<T>(v[i]);
    return out;
}

TEST(WelchPsd, IntegerAndFloatInputEqualTheSameValuesAsDoubles) {
    // Rounding first makes the later casts lossless. With a standard deviation of 2000, the int16
    // limit of 32767 lies more than 16 deviations out.
    const VectorXd values = noise(700, 4, 2000.0).array().round();
    const auto reference = dsp::welch_psd(dsp::channel_view(values), 8000.0, 100, 0.3, "hann");

    const auto i16 = as_vector<std::int16_t>(values);
    const auto i32 = as_vector<std::int32_t>(values);
    const auto f32 = as_vector<float>(values);  // whole numbers of this size are exact
    const auto r16 =
        dsp::welch_psd(dsp::channel_view(i16.data(), 700), 8000.0, 100, 0.3, "hann");
    const auto r32 =
        dsp::welch_psd(dsp::channel_view(i32.data(), 700), 8000.0, 100, 0.3, "hann");
    const auto rf = dsp::welch_psd(dsp::channel_view(f32.data(), 700), 8000.0, 100, 0.3, "hann");
    // Exact equality holds because the samples represent the same numbers in every type; a scaling
    // of integers to full range would break it.
    EXPECT_EQ(r16.Pxx, reference.Pxx);
    EXPECT_EQ(r32.Pxx, reference.Pxx);
    EXPECT_EQ(rf.Pxx, reference.Pxx);
    EXPECT_EQ(r16.navg, reference.navg);
}

// Each call also names a window that does not exist, so getting the block message proves that the
// settings were judged before the window was looked up.
TEST(WelchPsd, BlockChecksComeBeforeTheWindow) {
    const VectorXd x = VectorXd::Zero(10);
    EXPECT_EQ(user_error_of([&] { dsp::welch_psd(dsp::channel_view(x), 1.0, 1, 0.5, "nope"); }),
              BLOCK_SIZE);
    EXPECT_EQ(user_error_of([&] { dsp::welch_psd(dsp::channel_view(x), 1.0, 4, 1.0, "nope"); }),
              OVERLAP);
    EXPECT_NE(user_error_of([&] { dsp::welch_psd(dsp::channel_view(x), 1.0, 4, 0.5, "nope"); }),
              "");
}

// A matrix view is refused even with a single column, so it is the kind of view that counts and
// not the number of columns. The second call adds a bad block size and a bad overlap, and the
// channel message must still win.
TEST(Spectrogram, TakesOneChannelOnlyAndChecksThatFirst) {
    const MatrixXd one_column = MatrixXd::Zero(16, 1);
    const std::string message = "spectrogram takes one channel at a time.";
    EXPECT_EQ(user_error_of([&] { dsp::spectrogram(dsp::matrix_view(one_column), 1.0, 4); }),
              message);
    EXPECT_EQ(user_error_of([&] { dsp::spectrogram(dsp::matrix_view(one_column), 1.0, 1, 2.0); }),
              message);
    // Three samples are fewer than a block of 4 but enough for the block size test, so the two
    // calls below reach different checks with the same signal.
    const VectorXd x = VectorXd::Zero(3);
    EXPECT_EQ(user_error_of([&] { dsp::spectrogram(dsp::channel_view(x), 1.0, 1, 0.5, "nope"); }),
              BLOCK_SIZE);
    EXPECT_EQ(user_error_of([&] { dsp::spectrogram(dsp::channel_view(x), 1.0, 4, 0.5, "nope"); }),
              "Signal has 3 samples, shorter than one block of 4. Use a smaller block size.");
}

TEST(Spectrogram, TimesAreBlockCentresWithARealHalf) {
    const VectorXd x = noise(8, 5);
    const auto even = dsp::spectrogram(dsp::channel_view(x), 2.0, 4, 0.5);
    // Blocks start at samples 0, 2 and 4, so their centres are 2, 4 and 6, which at 2 samples per
    // second is 1, 2 and 3 s. For the odd block below, an integer nfft / 2 would give 1 instead of
    // 1.5 samples.
    EXPECT_THAT(even.t, testing::Pointwise(testing::DoubleEq(), std::vector{1.0, 2.0, 3.0}));
    EXPECT_EQ(even.S.rows(), 3);
    EXPECT_EQ(even.S.cols(), 3);
    // nfft 3, overlap 0: starts 0, 3; centres 1.5 and 4.5 samples.
    const auto odd = dsp::spectrogram(dsp::channel_view(x), 10.0, 3, 0.0);
    EXPECT_THAT(odd.t, testing::Pointwise(testing::DoubleEq(), std::vector{0.15, 0.45}));
}

TEST(Spectrogram, EveryColumnIsTheDensityOfItsBlock) {
    const Index nfft = 32;
    const VectorXd x = noise(200, 6);
    const auto r = dsp::spectrogram(dsp::channel_view(x), 500.0, nfft, 0.25, "blackmanharris");
    // Overlap 0.25 shares 8 of 32 samples, so the hop is 24 and (200 - 32) / 24 + 1 = 8 blocks
    // fill the signal exactly.
    const auto starts = dsp::segment_starts(200, nfft, 0.25);
    const VectorXd w = dsp::make_window("blackmanharris", nfft);
    ASSERT_EQ(r.S.cols(), static_cast<Index>(starts.size()));
    for (size_t b = 0; b < starts.size(); ++b) {
        const MatrixXd block = x.segment(starts[b], nfft);
        const MatrixXd P = dsp::segment_psd(block, w, 500.0);
        EXPECT_LE((r.S.col(static_cast<Index>(b)) - P.col(0)).cwiseAbs().maxCoeff(),
                  1e-15 * P.maxCoeff())
            << "block " << b;
    }
    // The PSD is the mean of the spectrogram's columns.
    const auto psd = dsp::welch_psd(dsp::channel_view(x), 500.0, nfft, 0.25, "blackmanharris");
    // Averaging along each row, over the blocks, gives one value per line, which is how Welch's
    // method reduces a spectrogram to a PSD.
    const VectorXd mean = r.S.rowwise().mean();
    EXPECT_LE(golden::relative_error(psd.Pxx, mean), 1e-13);
}

// The densities go into the result a group of blocks at a time; block counts on either side
// of whole groups: the result is row-major, one row per line, and block b's density is that
// block's own, to the last bit.
TEST(Spectrogram, RowMajorResultHoldsEveryBlockWhateverTheirCount) {
    const Index nfft = 16;
    const VectorXd w = dsp::make_window("hann", nfft);
    // One block alone, then counts just below, at and above multiples of 32, so that full groups
    // and leftovers both occur.
    for (const Index blocks : {Index{1}, Index{31}, Index{32}, Index{33}, Index{64}, Index{97}}) {
        SCOPED_TRACE(testing::Message() << blocks << " blocks");
        // The length is just enough for the wanted count: 31 blocks of 16 with hop 8 need 16 + 30
        // * 8 = 256 samples. The seed follows the count, so no two cases share a signal.
        const VectorXd x = noise(nfft + (blocks - 1) * nfft / 2, 40 + static_cast<unsigned>(blocks));
        const auto r = dsp::spectrogram(dsp::channel_view(x), 100.0, nfft, 0.5, "hann");
        ASSERT_EQ(r.S.cols(), blocks);
        ASSERT_EQ(r.S.rows(), nfft / 2 + 1);
        for (Index b = 0; b < blocks; ++b) {
            const MatrixXd block = x.segment(b * nfft / 2, nfft);
            const MatrixXd P = dsp::segment_psd(block, w, 100.0);
            // Reading the raw storage checks the memory layout itself, which access through r.S(k,
            // b) would hide.
            for (Index k = 0; k < r.S.rows(); ++k)
                ASSERT_EQ(r.S.data()[k * blocks + b], P(k, 0)) << "block " << b << ", line " << k;
        }
    }
}

// |X[k]|^2 of the windowed block x[start..start + nfft), by a direct DFT.
std::vector<double> direct_power(const VectorXd& x, Index start, const VectorXd& w) {
    const Index nfft = w.size();
    std::vector<double> power(static_cast<size_t>(nfft / 2 + 1));
    // Integer division gives the last one-sided line for both parities: 2 for nfft 5, and 8, the
    // Nyquist line, for nfft 16.
    for (Index k = 0; k <= nfft / 2; ++k) {
        std::complex<double> sum = 0.0;
        for (Index t = 0; t < nfft; ++t)
            sum += w[t] * x[start + t] *
                   std::polar(1.0, -2.0 * std::numbers::pi * static_cast<double>(k * t) /
                                       static_cast<double>(nfft));
        // std::norm returns the squared magnitude, not the magnitude, so no further squaring is
        // needed.
        power[static_cast<size_t>(k)] = std::norm(sum);
    }
    return power;
}

// Block counts around the few blocks summed at once, and line counts around the vector width.
TEST(WelchPsd, AnyBlockAndLineCountIsTheMeanOfDirectBlockDensities) {
    for (const Index nfft : {Index{2}, Index{5}, Index{13}, Index{14}, Index{16}, Index{31}}) {
        for (Index blocks = 1; blocks <= 9; ++blocks) {
            const Index ns = nfft * blocks;  // overlap 0: blocks side by side
            // Block counts stay below 100, so 100 * nfft + blocks gives every pair its own seed.
            const VectorXd x = noise(ns, static_cast<unsigned>(100 * nfft + blocks));
            const VectorXd w = dsp::make_window("hann", nfft);
            const auto r = dsp::welch_psd(dsp::channel_view(x), 10.0, nfft, 0.0, "hann");
            ASSERT_EQ(r.navg, blocks);
            VectorXd expected = VectorXd::Zero(nfft / 2 + 1);
            for (Index b = 0; b < blocks; ++b) {
                const auto power = direct_power(x, b * nfft, w);
                for (Index k = 0; k < expected.size(); ++k) {
                    // One-sided: every line doubled but line 0 and an even block's last.
                    const bool single = k == 0 || 2 * k == nfft;
                    expected[k] += (single ? 1.0 : 2.0) * power[static_cast<size_t>(k)] /
                                   (10.0 * w.squaredNorm() * static_cast<double>(blocks));
                }
            }
            EXPECT_LE((r.Pxx.col(0) - expected).cwiseAbs().maxCoeff(),
                      1e-12 * expected.maxCoeff())
                << "nfft " << nfft << ", " << blocks << " blocks";
        }
    }
}

// Against reference values computed independently of this code (golden/make_golden.py).
class Golden : public testing::Test {
protected:
    // Runs once before the first test of the suite. The case is copied to the heap because the
    // list it comes from ends with this function, and at(0) throws if the file held no case.
    static void SetUpTestSuite() {
        const auto cases = golden::read("signals.txt");
        signals_ = new golden::Case(cases.at(0));
    }
    static void TearDownTestSuite() {
        // Frees the shared case after the last test; signals() must not be called from then on.
        delete signals_;
        signals_ = nullptr;
    }
    static const golden::Case& signals() { return *signals_; }

private:
    static inline golden::Case* signals_ = nullptr;
};

// A bound on the relative error, loose enough for another order of summation but not for a
// different formula.
constexpr double GOLDEN_TOLERANCE = 1e-12;

TEST_F(Golden, WelchMatchesReferenceValues) {
    const MatrixXd& x = signals().array("x");
    const VectorXd xi = signals().array("xi").col(0);
    // The float and int16 signals have reference densities of their own, Pxf and Pxi, so these
    // conversions are checked against outside values too.
    const std::vector<float> xf = as_vector<float>(signals().array("xf").col(0));
    const std::vector<std::int16_t> x16 = as_vector<std::int16_t>(xi);
    const auto cases = golden::read("welch.txt");
    // Without this an empty file would skip the loop and the test would pass having compared
    // nothing.
    ASSERT_FALSE(cases.empty());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const double fs = c.scalar("fs");
        const auto nfft = static_cast<Index>(c.scalar("nfft"));
        const double overlap = c.scalar("overlap");
        const std::string& window = c.text("window");
        const auto r = dsp::welch_psd(dsp::matrix_view(x), fs, nfft, overlap, window);
        EXPECT_EQ(r.navg, static_cast<Index>(c.scalar("navg")));
        EXPECT_LE(golden::relative_error(r.f, c.array("f")), GOLDEN_TOLERANCE);
        EXPECT_LE(golden::relative_error(r.Pxx, c.array("Pxx")), GOLDEN_TOLERANCE);
        const auto rf = dsp::welch_psd(dsp::channel_view(xf.data(), static_cast<Index>(xf.size())),
                                       fs, nfft, overlap, window);
        EXPECT_LE(golden::relative_error(rf.Pxx, c.array("Pxf")), GOLDEN_TOLERANCE);
        const auto ri = dsp::welch_psd(
            dsp::channel_view(x16.data(), static_cast<Index>(x16.size())), fs, nfft, overlap,
            window);
        EXPECT_LE(golden::relative_error(ri.Pxx, c.array("Pxi")), GOLDEN_TOLERANCE);
    }
}

TEST_F(Golden, SpectrogramMatchesReferenceValues) {
    const MatrixXd& x = signals().array("x");
    const auto cases = golden::read("spectrogram.txt");
    ASSERT_FALSE(cases.empty());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // column(0) turns the matrix into a view of one channel, the form spectrogram accepts.
        const auto r = dsp::spectrogram(dsp::matrix_view(x).column(0), c.scalar("fs"),
                                        static_cast<Index>(c.scalar("nfft")),
                                        c.scalar("overlap"), c.text("window"));
        EXPECT_LE(golden::relative_error(r.f, c.array("f")), GOLDEN_TOLERANCE);
        EXPECT_LE(golden::relative_error(r.t, c.array("t")), GOLDEN_TOLERANCE);
        EXPECT_LE(golden::relative_error(r.S, c.array("S")), GOLDEN_TOLERANCE);
    }
}

}  // namespace
