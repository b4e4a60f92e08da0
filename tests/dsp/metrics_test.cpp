/*
 * Checks the figures computed for a selected range: rms, peak, mean and level of the samples
 * between two times, the same for the spectral lines between two frequencies, and the extremes of
 * a coherence. The ends may come in either order and both are included; times get a tolerance of a
 * millionth of a sample, frequencies none. A range that holds nothing gives an empty result,
 * whereas vectors that do not fit together throw. The test signals are built so that the result
 * tells which samples or lines were picked.
 */
#include "dsp/metrics.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <vector>

#include "dsp/levels.hpp"
#include "dsp/spectral.hpp"

namespace {

using Eigen::VectorXd;

// Samples 0, 1, ..., n - 1 with alternating sign: sample k is (-1)^k k.
VectorXd ramp(Eigen::Index n) {
    VectorXd x(n);
    // The magnitude names the sample and the sign separates the metrics: sample 11 alone has mean
    // -11 but peak 11.
    for (Eigen::Index k = 0; k < n; ++k) x[k] = (k % 2 ? -1.0 : 1.0) * static_cast<double>(k);
    return x;
}

TEST(TimeMetrics, OneSampleAndTheToleranceInSamples) {
    const VectorXd x = ramp(100);
    const auto view = dsp::channel_view(x);
    // At 1000 Hz, 0.01 s is sample 10. With equal ends it is the only one, so rms, peak and mean
    // are all 10 and the level is 10 log10(100) = 20 dB.
    const auto ten = dsp::time_metrics(view, 1000.0, 0.01, 0.01);
    ASSERT_TRUE(ten);
    EXPECT_DOUBLE_EQ(ten->rms, 10.0);
    EXPECT_DOUBLE_EQ(ten->peak, 10.0);
    EXPECT_DOUBLE_EQ(ten->mean, 10.0);
    EXPECT_DOUBLE_EQ(ten->level_db, 20.0);
    const auto eleven = dsp::time_metrics(view, 1000.0, 0.011, 0.011);
    ASSERT_TRUE(eleven);
    EXPECT_DOUBLE_EQ(eleven->mean, -11.0);
    EXPECT_DOUBLE_EQ(eleven->peak, 11.0);
    // Between samples 1 and 2: nothing.
    EXPECT_FALSE(dsp::time_metrics(view, 1000.0, 0.0015, 0.0015));
    // Within 1e-6 samples below 10 still counts as sample 10, from either side of the range.
    const auto near = dsp::time_metrics(view, 1000.0, 9.9999995 / 1000.0, 9.9999995 / 1000.0);
    // 9.9999995 is 5e-7 of a sample short of 10, inside the tolerance; the 9.99999 tried below is
    // 1e-5 short, ten times the tolerance.
    ASSERT_TRUE(near);
    EXPECT_DOUBLE_EQ(near->mean, 10.0);
    // Further below than the tolerance it does not.
    EXPECT_FALSE(dsp::time_metrics(view, 1000.0, 9.99999 / 1000.0, 9.99999 / 1000.0));
}

TEST(TimeMetrics, EndsInEitherOrderAndClippedToTheSignal) {
    const VectorXd x = ramp(50);
    const auto view = dsp::channel_view(x);
    const double fs = 10.0;
    const auto forward = dsp::time_metrics(view, fs, 0.3, 1.2);
    const auto backward = dsp::time_metrics(view, fs, 1.2, 0.3);
    ASSERT_TRUE(forward && backward);
    // Exact equality is fair: swapped ends select the same samples, summed in the same order.
    EXPECT_EQ(forward->rms, backward->rms);
    EXPECT_EQ(forward->mean, backward->mean);
    // Samples 3 ... 12, ends included.
    const VectorXd part = x.segment(3, 10);
    // -3 + 4 - 5 ... + 12 = 5 over ten samples, so the mean is 0.5; the squares add up to 645, so
    // the rms is sqrt(64.5).
    EXPECT_DOUBLE_EQ(forward->mean, part.mean());
    EXPECT_DOUBLE_EQ(forward->rms, std::sqrt(part.squaredNorm() / 10.0));
    EXPECT_DOUBLE_EQ(forward->peak, 12.0);

    // Before 0 s starts at sample 0; past the end stops at the last sample.
    const auto whole = dsp::time_metrics(view, fs, -3.0, 100.0);
    ASSERT_TRUE(whole);
    EXPECT_DOUBLE_EQ(whole->mean, x.mean());
    EXPECT_DOUBLE_EQ(whole->peak, 49.0);
    // Clipping must not pull a range that lies wholly outside the signal onto its first sample.
    EXPECT_FALSE(dsp::time_metrics(view, fs, -2.0, -0.5));
    EXPECT_FALSE(dsp::time_metrics(view, fs, 5.0, 7.0));  // sample 50 does not exist
    // 4.9 s is sample 49, the last one, so a single sample is left after clipping.
    EXPECT_TRUE(dsp::time_metrics(view, fs, 4.9, 7.0));
    // Times too large for an index, and times that are not numbers, give nothing.
    EXPECT_FALSE(dsp::time_metrics(view, fs, 1e300, 2e300));
    // NaN fails every ordered comparison, so swapping and clipping the ends cannot be relied on to
    // remove it.
    EXPECT_FALSE(dsp::time_metrics(view, fs, std::numeric_limits<double>::quiet_NaN(), 1.0));
    const VectorXd empty;
    // With no samples there is no last one to clip to, so the result is empty rather than a
    // division by zero.
    EXPECT_FALSE(dsp::time_metrics(dsp::channel_view(empty), fs, 0.0, 1.0));
}

TEST(TimeMetrics, ZerosAreAtTheFloorAndReferenceApplies) {
    const VectorXd zeros = VectorXd::Zero(20);
    const auto silent = dsp::time_metrics(dsp::channel_view(zeros), 10.0, 0.0, 1.0);
    ASSERT_TRUE(silent);
    EXPECT_EQ(silent->rms, 0.0);
    EXPECT_EQ(silent->level_db, -300.0);

    const VectorXd ones = VectorXd::Constant(20, -1.0);
    // The last argument is the reference for the level only; rms and mean stay in the signal's own
    // unit.
    const auto pa = dsp::time_metrics(dsp::channel_view(ones), 10.0, 0.0, 1.0, 2e-05);
    ASSERT_TRUE(pa);
    EXPECT_DOUBLE_EQ(pa->rms, 1.0);
    EXPECT_DOUBLE_EQ(pa->mean, -1.0);
    EXPECT_NEAR(pa->level_db, 93.97940008672037, 1e-12);
}

TEST(TimeMetrics, StridedIntegerChannelIsReadInPlace) {
    // Two interleaved channels; the second holds 0, -1, 2, -3, ...
    std::vector<std::int16_t> interleaved(40);
    for (int k = 0; k < 20; ++k) {
        // The other channel is loud, so reading with a wrong start or stride would show up at once
        // in the peak.
        interleaved[static_cast<size_t>(2 * k)] = 1000;
        interleaved[static_cast<size_t>(2 * k + 1)] = static_cast<std::int16_t>(k % 2 ? -k : k);
    }
    const auto second = dsp::channel_view(interleaved.data() + 1, 20, 2);
    // At 1 Hz, times are sample numbers: samples 2 and 3 are 2 and -3, with mean -0.5 and peak 3.
    const auto m = dsp::time_metrics(second, 1.0, 2.0, 3.0);
    ASSERT_TRUE(m);
    EXPECT_DOUBLE_EQ(m->mean, -0.5);
    EXPECT_DOUBLE_EQ(m->peak, 3.0);
}

class Band : public testing::Test {
protected:
    // Lines 0, 10, ..., 100 Hz.
    VectorXd f = dsp::frequency_lines(20, 200.0);
    VectorXd P = VectorXd::Constant(11, 0.5);
};

TEST_F(Band, BothEndsIncludedNoToleranceEitherOrder) {
    const auto m = dsp::band_metrics(f, P, 20.0, 50.0);
    const auto swapped = dsp::band_metrics(f, P, 50.0, 20.0);
    ASSERT_TRUE(m && swapped);
    // Four lines of density 0.5 and spacing 10 Hz.
    EXPECT_DOUBLE_EQ(m->rms, std::sqrt(4 * 0.5 * 10.0));
    EXPECT_DOUBLE_EQ(m->mean, 0.5);
    // The mean square is the sum of density times spacing, 4 * 0.5 * 10 = 20, and the level is
    // taken from it with reference 1.
    EXPECT_DOUBLE_EQ(m->level_db, 10.0 * std::log10(20.0));
    EXPECT_EQ(swapped->rms, m->rms);
    EXPECT_EQ(swapped->peak_freq, m->peak_freq);
    // Just inside the next line's frequency does not reach it.
    const auto short_band = dsp::band_metrics(f, P, 20.0, std::nextafter(50.0, 0.0));
    // The upper end is the largest double below 50, so the line at 50 drops out and three lines
    // remain.
    ASSERT_TRUE(short_band);
    EXPECT_DOUBLE_EQ(short_band->rms, std::sqrt(3 * 0.5 * 10.0));
}

TEST_F(Band, SingleLineAndEmptyBands) {
    P[3] = 2.0;
    const auto line = dsp::band_metrics(f, P, 30.0, 30.0);
    ASSERT_TRUE(line);
    EXPECT_DOUBLE_EQ(line->rms, std::sqrt(2.0 * 10.0));
    EXPECT_EQ(line->peak, 2.0);
    EXPECT_EQ(line->mean, 2.0);
    EXPECT_EQ(line->peak_freq, 30.0);
    // Three ways to be empty: between two lines, above the last and below the first.
    EXPECT_FALSE(dsp::band_metrics(f, P, 31.0, 39.0));
    EXPECT_FALSE(dsp::band_metrics(f, P, 101.0, 200.0));
    EXPECT_FALSE(dsp::band_metrics(f, P, -5.0, -1.0));
    // The spacing comes from the whole vector even when the band holds only the last line.
    const auto last = dsp::band_metrics(f, P, 100.0, 150.0, 0.5);
    ASSERT_TRUE(last);
    // One line alone has no neighbour in the band to take a spacing from; with the 10 Hz of the
    // whole vector the mean square is 0.5 * 10 = 5.
    EXPECT_DOUBLE_EQ(last->rms, std::sqrt(0.5 * 10.0));
    EXPECT_DOUBLE_EQ(last->level_db, dsp::rms_to_db(last->rms, 0.5));
}

TEST_F(Band, FirstOfEqualPeaksWins) {
    // Equal peaks at 40 and 70 Hz: a later line may replace the peak only if it is strictly
    // greater.
    P[4] = 3.0;
    P[7] = 3.0;
    const auto m = dsp::band_metrics(f, P, 0.0, 100.0);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->peak, 3.0);
    EXPECT_EQ(m->peak_freq, 40.0);
    // Starting after the first peak finds the second.
    const auto later = dsp::band_metrics(f, P, 45.0, 100.0);
    ASSERT_TRUE(later);
    EXPECT_EQ(later->peak_freq, 70.0);
}

TEST_F(Band, ReadsAColumnOfAResultMatrixInPlace) {
    Eigen::MatrixXd Pxx(11, 2);
    Pxx.col(0) = P;
    Pxx.col(1) = 2.0 * P;
    const auto m = dsp::band_metrics(f, Pxx.col(1), 0.0, 100.0);
    ASSERT_TRUE(m);
    EXPECT_DOUBLE_EQ(m->mean, 1.0);
    // A row of a matrix (strided) works too.
    const Eigen::MatrixXd rows = Pxx.transpose();
    // In a column-major matrix of two rows, neighbours along a row are two doubles apart, so the
    // reader has to honour the stride.
    const auto from_row = dsp::band_metrics(f, rows.row(1).transpose(), 0.0, 100.0);
    ASSERT_TRUE(from_row);
    EXPECT_EQ(from_row->rms, m->rms);
}

TEST_F(Band, CoherenceExtremesTakeTheLowestOfEqualLines) {
    VectorXd C(11);
    C << 0.5, 0.2, 0.9, 0.2, 0.9, 0.4, 0.6, 0.1, 0.3, 0.1, 0.95;
    // The band covers entries 1 to 9. The lowest value, 0.1, is at 70 and 90 Hz and the highest,
    // 0.9, at 20 and 40 Hz; the 0.95 at 100 Hz lies outside and must not count.
    const auto m = dsp::coherence_metrics(f, C, 10.0, 90.0);
    const auto swapped = dsp::coherence_metrics(f, C, 90.0, 10.0);
    ASSERT_TRUE(m && swapped);
    EXPECT_DOUBLE_EQ(m->mean, C.segment(1, 9).mean());
    EXPECT_EQ(m->min, 0.1);
    EXPECT_EQ(m->min_freq, 70.0);
    EXPECT_EQ(m->max, 0.9);
    EXPECT_EQ(m->max_freq, 20.0);
    EXPECT_EQ(swapped->min_freq, m->min_freq);
    EXPECT_EQ(swapped->max_freq, m->max_freq);
    const auto one = dsp::coherence_metrics(f, C, 100.0, 100.0);
    ASSERT_TRUE(one);
    EXPECT_EQ(one->min, 0.95);
    EXPECT_EQ(one->max, 0.95);
    EXPECT_EQ(one->min_freq, 100.0);
    EXPECT_FALSE(dsp::coherence_metrics(f, C, 11.0, 19.0));
}

TEST_F(Band, MismatchedLinesAreProgrammingErrors) {
    const VectorXd shorter = P.head(10);
    const VectorXd one_line = f.head(1);
    EXPECT_THROW(dsp::band_metrics(f, shorter, 0.0, 100.0), std::invalid_argument);
    // The lengths agree here, one and one; it is refused because a single frequency gives no line
    // spacing.
    EXPECT_THROW(dsp::band_metrics(one_line, P.head(1), 0.0, 100.0), std::invalid_argument);
    EXPECT_THROW(dsp::coherence_metrics(f, shorter, 0.0, 100.0), std::invalid_argument);
}

}  // namespace
