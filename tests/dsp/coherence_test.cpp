/*
 * Checks dsp::coherence by its refusals, its limits and its values. Signals, mostly seeded noise,
 * go in as channel or matrix views, and the result comes back with one row per frequency line and
 * one column per response in C, beside the lines f and the block count navg. Values are held
 * against runs with a single response, a direct DFT summed here and stored reference cases.
 * Equality is exact where two runs must agree to the last bit or power is zero; tolerances appear
 * where the expected value is summed another way. The tests share no mutable state, so their order
 * does not matter.
 */
#include "dsp/coherence.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "common/user_error.hpp"
#include "support/user_error_text.hpp"
#include "dsp/golden_data.hpp"
#include "dsp/spectral.hpp"

namespace {

using dsp::Index;
using Eigen::MatrixXd;
using Eigen::VectorXd;
using RowMatrix = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;

using test_support::user_error_of;

// The generator is built anew from the seed on each call, so a seed always gives the same samples
// within a build. Signals meant to be independent therefore need different seeds.
VectorXd noise(Index n, unsigned seed) {
    std::mt19937 gen(seed);
    std::normal_distribution<double> normal(0.0, 1.0);
    VectorXd v(n);
    for (Index i = 0; i < n; ++i) v[i] = normal(gen);
    return v;
}

const std::string ONE_REFERENCE = "Coherence takes one reference channel.";
const std::string SAME_LENGTH = "Reference and response must have the same number of samples.";
const std::string TWO_AVERAGES =
    "Coherence needs at least 2 averages: with 1 it is always 1. Use a smaller block size.";

// Most cases break several rules at once, so the message that comes back shows which check ran
// first. Together they pin the order: one reference, equal lengths, block size, overlap, signal
// length, averages, window. Moving a check in the code under test changes a message here.
TEST(Coherence, ChecksInOrderWithTheirMessages) {
    const VectorXd x8 = noise(8, 1);
    const VectorXd x7 = noise(7, 2);
    const VectorXd x3 = noise(3, 3);
    const VectorXd x2 = noise(2, 4);
    const MatrixXd one_column = noise(8, 5);
    const auto v8 = dsp::channel_view(x8);
    struct Case {
        std::string what;
        std::string message;
        std::string actual;
    };
    // The calls run while this array is being filled, so each case already holds its caught text
    // before the loop compares it. For 7 samples in blocks of 4 without overlap, a second block
    // would end at sample 8, which leaves one average.
    const Case cases[] = {
        {"2-D reference of one column", ONE_REFERENCE,
         user_error_of([&] { dsp::coherence(dsp::matrix_view(one_column), v8, 1.0, 4); })},
        {"2-D reference before the length check", ONE_REFERENCE,
         user_error_of([&] { dsp::coherence(dsp::matrix_view(one_column), dsp::channel_view(x7), 1.0, 1); })},
        {"lengths differ, both shorter than a block", SAME_LENGTH,
         user_error_of([&] { dsp::coherence(dsp::channel_view(x3), dsp::channel_view(x2), 1.0, 16); })},
        {"lengths before the block size", SAME_LENGTH,
         user_error_of([&] { dsp::coherence(v8, dsp::channel_view(x7), 1.0, 1, 2.0); })},
        {"block size", "Block size must be at least 2 samples.",
         user_error_of([&] { dsp::coherence(v8, v8, 1.0, 1, 2.0); })},
        {"overlap", "Overlap must be from 0 up to, but not including, 100 %.",
         user_error_of([&] { dsp::coherence(v8, v8, 1.0, 16, 1.0); })},
        {"shorter than a block", "Signal has 8 samples, shorter than one block of 16. Use a smaller block size.",
         user_error_of([&] { dsp::coherence(v8, v8, 1.0, 16, 0.5, "nope"); })},
        {"one block", TWO_AVERAGES, user_error_of([&] { dsp::coherence(v8, v8, 1.0, 8); })},
        {"blocks that do not fit twice", TWO_AVERAGES,
         user_error_of([&] { dsp::coherence(dsp::channel_view(x7), dsp::channel_view(x7), 1.0, 4, 0.0); })},
        {"averages before the window", TWO_AVERAGES,
         user_error_of([&] { dsp::coherence(v8, v8, 1.0, 8, 0.5, "nope"); })},
    };
    for (const auto& c : cases) EXPECT_EQ(c.actual, c.message) << c.what;
    // 8 samples in blocks of 4 without overlap give two averages.
    const auto two = dsp::coherence(v8, v8, 1.0, 4, 0.0);
    EXPECT_EQ(two.navg, 2);
}

// Scale and sign cancel in the squared ratio: for y = -3.7 x, the squared cross sum and the
// product of the two power sums both carry 3.7 squared, which gives 1.
TEST(Coherence, ResponseProportionalToReferenceIsOneAndNeverAbove) {
    const VectorXd x = noise(2000, 6);
    RowMatrix y(2000, 2);
    y.col(0) = x;
    y.col(1) = -3.7 * x;
    const auto r = dsp::coherence(dsp::channel_view(x), dsp::matrix_view(y), 1000.0, 128);
    // A block of 128 real samples has 128 / 2 + 1 = 65 lines.
    ASSERT_EQ(r.C.rows(), 65);
    ASSERT_EQ(r.C.cols(), 2);
    // The upper bound has no tolerance, since rounding must not carry a value past 1. Only the
    // lower bound leaves room for it.
    EXPECT_LE(r.C.maxCoeff(), 1.0);
    EXPECT_GE(r.C.minCoeff(), 1.0 - 1e-12);
}

// A silent channel makes the ratio 0 / 0. The exact comparison with zeros also fails on NaN, which
// equals nothing, so the division must be avoided on both the reference and the response side.
TEST(Coherence, ZeroPowerGivesZeroWithoutFailure) {
    const VectorXd x = noise(512, 7);
    const VectorXd zeros = VectorXd::Zero(512);
    const auto silent_response =
        dsp::coherence(dsp::channel_view(x), dsp::channel_view(zeros), 100.0, 64);
    EXPECT_EQ(silent_response.C, MatrixXd::Zero(33, 1));
    const auto silent_reference =
        dsp::coherence(dsp::channel_view(zeros), dsp::channel_view(x), 100.0, 64);
    EXPECT_EQ(silent_reference.C, MatrixXd::Zero(33, 1));
}

TEST(Coherence, EveryResponseColumnIsItsOwnPair) {
    const Index ns = 1500;
    const VectorXd x = noise(ns, 8);
    RowMatrix y(ns, 3);
    y.col(0) = noise(ns, 9);
    y.col(1) = x + 0.5 * noise(ns, 10);
    y.col(2).setZero();
    const auto all = dsp::coherence(dsp::channel_view(x), dsp::matrix_view(y), 2000.0, 100, 0.3,
                                    "flattop");
    ASSERT_EQ(all.C.cols(), 3);
    EXPECT_EQ(all.navg, static_cast<Index>(dsp::segment_starts(ns, 100, 0.3).size()));
    EXPECT_THAT(all.f, testing::Pointwise(testing::DoubleEq(), dsp::frequency_lines(100, 2000.0)));
    for (Index n = 0; n < 3; ++n) {
        // In the row-major y neighbouring samples of a column lie three values apart; this copy is
        // contiguous. The exact match below thus also shows that the stride changes no bit of the
        // result.
        const VectorXd column = y.col(n);
        const auto alone = dsp::coherence(dsp::channel_view(x), dsp::channel_view(column),
                                          2000.0, 100, 0.3, "flattop");
        ASSERT_EQ(alone.C.cols(), 1);
        EXPECT_EQ(alone.C.col(0), all.C.col(n)) << "column " << n;
    }
    // Independent noise stays well below the correlated pair.
    EXPECT_LT(all.C.col(0).mean(), 0.3);
    // With x plus half as much independent noise the coherence is about 1 / (1 + 0.25) = 0.8, so
    // 0.6 leaves room for scatter. The independent column stays near one over the number of
    // averages.
    EXPECT_GT(all.C.col(1).mean(), 0.6);
}

TEST(Coherence, MixedElementTypesEqualDoubles) {
    // Rounding to whole numbers of a few thousand makes the casts to int16 and float below
    // lossless. All the inputs then hold the same values, and the results can be compared exactly.
    const VectorXd x = (noise(900, 11) * 1000.0).array().round();
    const VectorXd y = (noise(900, 12) * 1000.0 + 0.5 * x).array().round();
    std::vector<std::int16_t> x16(900);
    std::vector<float> yf(900);
    for (Index i = 0; i < 900; ++i) {
        x16[static_cast<size_t>(i)] = static_cast<std::int16_t>(x[i]);
        yf[static_cast<size_t>(i)] = static_cast<float>(y[i]);
    }
    const auto reference =
        dsp::coherence(dsp::channel_view(x), dsp::channel_view(y), 1000.0, 64, 0.5, "hamming");
    const auto mixed = dsp::coherence(dsp::channel_view(x16.data(), 900),
                                      dsp::channel_view(yf.data(), 900), 1000.0, 64, 0.5,
                                      "hamming");
    EXPECT_EQ(mixed.C, reference.C);
}

// The spectrum of the windowed block x[start..start + nfft) by a direct DFT.
std::vector<std::complex<double>> direct_spectrum(const VectorXd& x, Index start,
                                                  const VectorXd& w) {
    // Sums start from the zeros the vector is created with. No scale is applied, because a common
    // factor cancels in the coherence ratio. The cost grows with the square of nfft, so this suits
    // only small blocks.
    const Index nfft = w.size();
    std::vector<std::complex<double>> X(static_cast<size_t>(nfft / 2 + 1));
    for (Index k = 0; k <= nfft / 2; ++k)
        for (Index t = 0; t < nfft; ++t)
            X[static_cast<size_t>(k)] +=
                w[t] * x[start + t] *
                std::polar(1.0, -2.0 * std::numbers::pi * static_cast<double>(k * t) /
                                    static_cast<double>(nfft));
    return X;
}

// Block counts around the few blocks summed at once, line counts around the vector width,
// and one to three responses read through strided columns.
TEST(Coherence, AnyBlockLineAndResponseCountMatchesDirectSums) {
    // These sizes give 3, 4, 8, 9 and 16 lines, from both even and odd block lengths.
    for (const Index nfft : {Index{4}, Index{7}, Index{14}, Index{17}, Index{30}}) {
        for (Index blocks = 2; blocks <= 9; ++blocks) {
            // The response count cycles with the block count: 2 blocks give 3 responses, 3 give 1
            // and 4 give 2.
            const Index responses = 1 + blocks % 3;
            const Index ns = nfft * blocks;  // overlap 0: blocks side by side
            // Responses take the seeds just after the reference's, so within one case no two
            // signals share their noise.
            const auto seed = static_cast<unsigned>(100 * nfft + blocks);
            const VectorXd x = noise(ns, seed);
            RowMatrix y(ns, responses);
            for (Index n = 0; n < responses; ++n)
                y.col(n) = 0.5 * x + noise(ns, seed + 1 + static_cast<unsigned>(n));
            const auto r = dsp::coherence(dsp::channel_view(x), dsp::matrix_view(y), 10.0, nfft,
                                          0.0, "hamming");
            ASSERT_EQ(r.navg, blocks);
            ASSERT_EQ(r.C.cols(), responses);
            const VectorXd w = dsp::make_window("hamming", nfft);
            const Index lines = nfft / 2 + 1;
            for (Index n = 0; n < responses; ++n) {
                const VectorXd column = y.col(n);
                VectorXd xx = VectorXd::Zero(lines), yy = VectorXd::Zero(lines);
                Eigen::VectorXcd xy = Eigen::VectorXcd::Zero(lines);
                for (Index b = 0; b < blocks; ++b) {
                    const auto X = direct_spectrum(x, b * nfft, w);
                    const auto Y = direct_spectrum(column, b * nfft, w);
                    for (Index k = 0; k < lines; ++k) {
                        const auto i = static_cast<size_t>(k);
                        xx[k] += std::norm(X[i]);
                        yy[k] += std::norm(Y[i]);
                        xy[k] += std::conj(X[i]) * Y[i];
                    }
                }
                for (Index k = 0; k < lines; ++k) {
                    // The squared magnitude of the summed cross spectrum is divided by both summed
                    // powers. Summing over the blocks must come first: the ratio of a single block
                    // is always 1.
                    const double expected = std::norm(xy[k]) / (xx[k] * yy[k]);
                    EXPECT_NEAR(r.C(k, n), expected, 1e-9)
                        << "nfft " << nfft << ", " << blocks << " blocks, response " << n
                        << ", line " << k;
                }
            }
        }
    }
}

// Against plain sums computed independently of this code (golden/make_golden.py).
TEST(Coherence, MatchesReferenceSums) {
    // Declared without a reference, signals is a copy of the first case, which outlives the
    // temporary that read returns.
    const auto signals = golden::read("signals.txt").at(0);
    // Taken as a vector because a 2-D reference is refused even with one column.
    const VectorXd x = signals.array("x").col(0);
    const MatrixXd& y = signals.array("y");
    const auto cases = golden::read("coherence.txt");
    // Without this an empty case file would let the loop below pass with nothing checked.
    ASSERT_FALSE(cases.empty());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = dsp::coherence(dsp::channel_view(x), dsp::matrix_view(y), c.scalar("fs"),
                                      static_cast<Index>(c.scalar("nfft")), c.scalar("overlap"),
                                      c.text("window"));
        EXPECT_EQ(r.navg, static_cast<Index>(c.scalar("navg")));
        EXPECT_LE(golden::relative_error(r.f, c.array("f")), 1e-12);
        EXPECT_LE(golden::relative_error(r.C, c.array("C")), 1e-12);
        // The silent column is 0 and the exact multiple is clipped to at most 1.
        EXPECT_EQ(r.C.col(1), MatrixXd::Zero(r.C.rows(), 1));
        EXPECT_LE(r.C.col(2).maxCoeff(), 1.0);
    }
}

}  // namespace
