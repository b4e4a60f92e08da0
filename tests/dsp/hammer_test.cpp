#include "dsp/hammer.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

#include "dsp/mimo_support.hpp"

namespace {

using namespace mimo_test;
using Eigen::MatrixXd;
using Eigen::VectorXd;

// A force of `ns` zeros with pulses of `width` samples of `height` beginning at `at`.
VectorXd pulses(Index ns, const std::vector<Index>& at, Index width = 5, double height = 1.0) {
    VectorXd force = VectorXd::Zero(ns);
    for (const Index a : at) force.segment(a, width).setConstant(height);
    return force;
}

std::vector<Index> hits(const VectorXd& force, Index nfft) {
    return dsp::find_hits(dsp::channel_view(force), nfft);
}

TEST(FindHits, StartsOfUsableHits) {
    struct Case {
        const char* what;
        VectorXd force;
        Index nfft;
        std::vector<Index> starts;
    };
    VectorXd ringing = pulses(1000, {100});
    ringing[190] = 0.11;  // above the threshold in the first half only
    VectorXd late_ring = pulses(1000, {100});
    late_ring[250] = 0.11;  // above the threshold in the second half of the block
    VectorXd at_threshold = pulses(1000, {100, 500});
    at_threshold[300] = 0.1;  // exactly a tenth is not above
    VectorXd offset = pulses(1000, {100, 500}).array() + 7.0;  // the median is taken away
    const Case cases[] = {
        {"two separated pulses", pulses(1000, {100, 500}), 200, {96, 496}},
        {"second pulse in the first half", pulses(1000, {100, 150}), 200, {96}},
        {"second pulse in the second half", pulses(1000, {100, 250}), 200, {}},
        {"ringing in the first half", ringing, 200, {96}},
        {"ringing in the second half", late_ring, 200, {}},
        {"a sample at the threshold", at_threshold, 200, {96, 496}},
        {"a constant offset", offset, 200, {96, 496}},
        {"constant force", VectorXd::Constant(1000, 2.5), 200, {}},
        // The edge at sample 3 would need a start at -1.
        {"edge before the pre-trigger", pulses(1000, {3, 500}), 200, {496}},
        {"edge just after the pre-trigger", pulses(1000, {4, 500}), 200, {0, 496}},
        // Runs that begin at the first sample have no rising edge.
        {"run from the first sample", pulses(1000, {0, 500}), 200, {496}},
        // The second hit's edge is past the first block (ends at 296) but its start is not.
        {"second edge within the pre-trigger", pulses(1000, {100, 298}), 200, {96}},
        {"second edge past the pre-trigger", pulses(1000, {100, 300}), 200, {96, 296}},
        // A block must fit: 796 + 200 = 996 fits, 801 + 200 does not.
        {"last block fits", pulses(1000, {100, 800}), 200, {96, 796}},
        {"last block past the end", pulses(1000, {100, 805}), 200, {96}},
        // max(2, nfft / 50): 2 up to nfft 149, 3 at 150, 81 at 4096.
        {"pre-trigger of 2", pulses(1000, {100}), 149, {98}},
        {"pre-trigger of 3", pulses(1000, {100}), 150, {97}},
        {"pre-trigger of 81", pulses(10000, {200, 5000}), 4096, {119, 4919}},
    };
    for (const Case& c : cases) EXPECT_EQ(hits(c.force, c.nfft), c.starts) << c.what;
}

TEST(FindHits, ReadsAStridedChannelAndAnyRealType) {
    const VectorXd force = pulses(1000, {100, 500});
    Eigen::Matrix<float, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor> both(1000, 2);
    both.col(0).setZero();
    both.col(1) = force.cast<float>();
    EXPECT_EQ(dsp::find_hits(dsp::matrix_view(both).column(1), 200),
              (std::vector<Index>{96, 496}));
}

const std::string NO_HIT_4096 =
    "No usable hammer hit found. Each hit needs 4096 samples (0.0853 s) without a second hit. "
    "Use a smaller block size, or check which channel is the hammer.";

TEST(HammerTransferFunctions, NoHitIsAUserErrorWithTheBlockLength) {
    struct Case {
        VectorXd force;
        Index nfft;
        double fs;
        std::string message;
    };
    const Case cases[] = {
        {VectorXd::Zero(5000), 4096, 48000.0, NO_HIT_4096},
        {pulses(1000, {100, 250}), 200, 1000.0,
         "No usable hammer hit found. Each hit needs 200 samples (0.2 s) without a second hit. "
         "Use a smaller block size, or check which channel is the hammer."},
        // Hits too close to the end: longer blocks than the recording.
        {pulses(1000, {100}), 1024, 3.0,
         "No usable hammer hit found. Each hit needs 1024 samples (341 s) without a second "
         "hit. Use a smaller block size, or check which channel is the hammer."},
    };
    for (const Case& c : cases) {
        const MatrixXd y = MatrixXd::Ones(c.force.size(), 2);
        EXPECT_EQ(user_error_of([&] {
                      dsp::hammer_transfer_functions(dsp::channel_view(c.force),
                                                     dsp::matrix_view(y), c.fs, c.nfft);
                  }),
                  c.message);
    }
}

// y[n] = sum_i b[i] force[n - i], from rest.
VectorXd fir(const std::vector<double>& b, const VectorXd& x) {
    VectorXd y = VectorXd::Zero(x.size());
    for (Index n = 0; n < x.size(); ++n)
        for (size_t i = 0; i < b.size() && static_cast<Index>(i) <= n; ++i)
            y[n] += b[i] * x[n - static_cast<Index>(i)];
    return y;
}

TEST(HammerTransferFunctions, ResponsesThroughKnownPathsAreRecovered) {
    // Hits of different shapes; each response dies out well inside its block, so every
    // block holds the whole response and H is the paths' frequency response exactly.
    const Index nfft = 256;
    const double fs = 2048.0;
    VectorXd force = VectorXd::Zero(4000);
    force.segment(500, 4) << 0.5, 1.0, 0.8, 0.2;
    force.segment(1500, 3) << 0.9, 0.6, 0.1;
    force.segment(2600, 5) << 0.3, 1.1, 1.0, 0.4, 0.1;
    const std::vector<double> gain = {-2.5};
    const std::vector<double> path = {0.0, 1.0, 0.5, -0.25, 0.1};
    MatrixXd y(force.size(), 2);
    y.col(0) = fir(gain, force);
    y.col(1) = fir(path, force);
    const dsp::HammerTransferFunctions r = dsp::hammer_transfer_functions(
        dsp::channel_view(force), dsp::matrix_view(y), fs, nfft);
    EXPECT_EQ(r.hits, 3);
    ASSERT_EQ(r.H.lines(), nfft / 2 + 1);
    ASSERT_EQ(r.H.rows(), 1);
    ASSERT_EQ(r.H.cols(), 2);
    EXPECT_DOUBLE_EQ(r.f[1], fs / static_cast<double>(nfft));
    for (Index k = 0; k < r.H.lines(); ++k) {
        Complex expected = 0;
        for (size_t i = 0; i < path.size(); ++i)
            expected += path[i] * std::polar(1.0, -2.0 * std::numbers::pi * static_cast<double>(k) *
                                                      static_cast<double>(i) /
                                                      static_cast<double>(nfft));
        EXPECT_LT(std::abs(r.H(k, 0, 0) - Complex(-2.5)), 1e-12) << "line " << k;
        EXPECT_LT(std::abs(r.H(k, 0, 1) - expected), 1e-12) << "line " << k;
    }
    // Both responses are silent from a few samples after each hit on.
    EXPECT_LT(r.tail, 1e-6);
}

TEST(HammerTransferFunctions, LinesWithoutForceAreZero) {
    // nfft 8 begins the block 2 samples before the edge: a pulse of 2 samples at offsets 2
    // and 3 has an exactly zero Nyquist line, where the response's alternating part lies.
    const Index nfft = 8;
    const VectorXd force = pulses(40, {10}, 2);
    MatrixXd y(force.size(), 1);
    for (Index n = 0; n < force.size(); ++n) y(n, 0) = 3.0 * force[n] + (n % 2 ? -1.0 : 1.0);
    const dsp::HammerTransferFunctions r = dsp::hammer_transfer_functions(
        dsp::channel_view(force), dsp::matrix_view(y), 80.0, nfft);
    ASSERT_EQ(r.hits, 1);
    ASSERT_EQ(r.H.lines(), 5);
    for (Index k = 0; k < 4; ++k) EXPECT_LT(std::abs(r.H(k, 0, 0) - 3.0), 1e-14) << "line " << k;
    EXPECT_EQ(r.H(4, 0, 0), Complex(0.0));
}

TEST(HammerTransferFunctions, TailTellsWhetherTheResponsesDiedOut) {
    const Index nfft = 1000;
    const double fs = 1000.0;
    const VectorXd force = pulses(5000, {1000, 3000}, 3);
    MatrixXd y(force.size(), 2);
    // A response that decays within a few percent of the block, and a steady sine.
    for (Index n = 0; n < force.size(); ++n) {
        y(n, 0) = 0;
        for (const Index at : {1000, 3000})
            if (n >= at) y(n, 0) += std::exp(-static_cast<double>(n - at) / 10.0) *
                                    std::sin(0.3 * static_cast<double>(n - at));
        y(n, 1) = std::sin(2.0 * std::numbers::pi * 50.0 * static_cast<double>(n) / fs);
    }
    const dsp::HammerTransferFunctions decaying = dsp::hammer_transfer_functions(
        dsp::channel_view(force), dsp::matrix_view(MatrixXd(y.col(0))), fs, nfft);
    EXPECT_EQ(decaying.hits, 2);
    EXPECT_LT(decaying.tail, 1e-3);
    // The worst response counts: with the sine beside it the tail is near 1.
    const dsp::HammerTransferFunctions both = dsp::hammer_transfer_functions(
        dsp::channel_view(force), dsp::matrix_view(y), fs, nfft);
    EXPECT_GT(both.tail, 0.95);
    EXPECT_LE(both.tail, 1.0);
    // A silent response has no loudest tenth: its ratio is 0, not a division by zero.
    const MatrixXd silent = MatrixXd::Zero(force.size(), 1);
    EXPECT_EQ(dsp::hammer_transfer_functions(dsp::channel_view(force), dsp::matrix_view(silent),
                                             fs, nfft)
                  .tail,
              0.0);
}

TEST(HammerTransferFunctions, ShapesThatDoNotFitAreProgrammingErrors) {
    const VectorXd force = pulses(1000, {100});
    const MatrixXd y = MatrixXd::Zero(999, 1);
    EXPECT_THROW(dsp::hammer_transfer_functions(dsp::channel_view(force), dsp::matrix_view(y),
                                                1000.0, 200),
                 std::invalid_argument);
    const MatrixXd two = MatrixXd::Zero(1000, 2);
    EXPECT_THROW(dsp::find_hits(dsp::matrix_view(two), 200), std::invalid_argument);
}

}  // namespace
