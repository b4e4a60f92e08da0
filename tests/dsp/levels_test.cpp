/*
 * Checks the conversion of powers and rms values to decibels, from the table of references through
 * single values and Eigen arrays to the vectorised loops over buffers. The scalar power_to_db is
 * pinned to known levels first and then serves as the yardstick for the vectorised versions. One
 * rule runs through all of them: the ratio of power to squared reference is floored at 1e-30,
 * which is -300 dB, while NaN stays NaN.
 */
#include "dsp/levels.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

TEST(DbReference, UnitsAndReferencesInOrder) {
    const std::pair<std::string, double> expected[] = {
        {"FS", 1.0}, {"Pa", 2e-05}, {"m/s\u00b2", 1e-06}, {"g", 1.0},
        {"m/s", 1e-09}, {"m", 1e-12}, {"N", 1e-06}, {"V", 1.0},
    };
    // Stops the test on a size mismatch, so the loop cannot index past the end of a shorter table.
    ASSERT_EQ(dsp::DB_REFERENCE.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(dsp::DB_REFERENCE[i].first, expected[i].first) << i;
        EXPECT_EQ(dsp::DB_REFERENCE[i].second, expected[i].second) << i;
    }
    EXPECT_EQ(dsp::LOWEST_RATIO, 1e-30);
}

TEST(DefaultReference, ExactCaseSensitiveMatchElseOne) {
    EXPECT_EQ(dsp::default_reference("Pa"), 2e-05);
    EXPECT_EQ(dsp::default_reference("m/s\u00b2"), 1e-06);
    EXPECT_EQ(dsp::default_reference("m"), 1e-12);
    // Near misses fall back to 1.0 as well: another case, a plain 2 for the superscript, a
    // trailing blank.
    for (const char* other : {"pa", "mm", "", "m/s2", "FS ", "V\u00b2"})
        EXPECT_EQ(dsp::default_reference(other), 1.0) << '"' << other << '"';
}

TEST(PowerToDb, LevelsAndTheFloor) {
    EXPECT_DOUBLE_EQ(dsp::power_to_db(100.0, 1.0), 20.0);
    // The reference is an amplitude and gets squared: 1 / 10^2 = 0.01, which is -20 dB.
    EXPECT_DOUBLE_EQ(dsp::power_to_db(1.0, 10.0), -20.0);
    EXPECT_DOUBLE_EQ(dsp::power_to_db(0.0, 1.0), -300.0);
    // A logarithm of a negative ratio would be NaN; the floor has to catch it first.
    EXPECT_DOUBLE_EQ(dsp::power_to_db(-5.0, 1.0), -300.0);
    EXPECT_DOUBLE_EQ(dsp::power_to_db(-std::numeric_limits<double>::infinity(), 1.0), -300.0);
    EXPECT_DOUBLE_EQ(dsp::power_to_db(1e-31, 1.0), -300.0);
    // The floor applies to the ratio, not to P: a tiny P against a tiny reference is fine.
    EXPECT_NEAR(dsp::power_to_db(4e-40, 2e-20), 0.0, 1e-12);
    // The order of operands in the floor matters here: std::max(floor, NaN) returns the floor,
    // because comparisons with NaN are false, and would hide a bad input as silence.
    EXPECT_TRUE(std::isnan(dsp::power_to_db(std::numeric_limits<double>::quiet_NaN(), 1.0)));
    EXPECT_EQ(dsp::power_to_db(std::numeric_limits<double>::infinity(), 1.0),
              std::numeric_limits<double>::infinity());
}

TEST(RmsToDb, IsThePowerOfTheSquare) {
    EXPECT_DOUBLE_EQ(dsp::rms_to_db(10.0, 1.0), 20.0);
    // 1 / (2e-05)^2 = 2.5e9, and 10 log10(2.5e9) = 93.979...
    EXPECT_NEAR(dsp::rms_to_db(1.0, 2e-05), 93.97940008672037, 1e-12);
    EXPECT_DOUBLE_EQ(dsp::rms_to_db(0.0, 1.0), -300.0);
    EXPECT_TRUE(std::isnan(dsp::rms_to_db(std::numeric_limits<double>::quiet_NaN(), 1.0)));
}

TEST(PowerToDb, ArraysKeepTheirShapeAndAnyElementType) {
    Eigen::MatrixXd P(3, 2);
    // Eigen's comma initialiser fills row by row, so the rows are (1, 10), (100, 0) and (-1,
    // 1000); the expected levels below are laid out the same way.
    P << 1, 10, 100, 0, -1, 1e3;
    const auto levels = dsp::power_to_db(P, 1.0);
    ASSERT_EQ(levels.rows(), 3);
    ASSERT_EQ(levels.cols(), 2);
    Eigen::ArrayXXd expected(3, 2);
    expected << 0, 10, 20, -300, -300, 30;
    // isApprox compares norms over the whole array. The two -300 entries dominate the norm of
    // about 426, so the difference allowed is about 4e-12 dB in total.
    EXPECT_TRUE(levels.isApprox(expected, 1e-14)) << levels;

    Eigen::ArrayXXf single(1, 2);
    single << 100.0f, 0.0f;
    // Single precision input still gives levels in double.
    const Eigen::ArrayXXd from_single = dsp::power_to_db(single, 1.0);
    EXPECT_DOUBLE_EQ(from_single(0, 0), 20.0);
    EXPECT_DOUBLE_EQ(from_single(0, 1), -300.0);

    Eigen::VectorXi whole(2);
    whole << 10, 100;
    const auto from_int = dsp::rms_to_db(whole, 1.0);
    EXPECT_DOUBLE_EQ(from_int(0), 20.0);
    EXPECT_DOUBLE_EQ(from_int(1), 40.0);
}

// The vectorised levels against the scalar power_to_db over ratios from far below the floor
// to far above 0 dB, in both the vector steps and the one-by-one tail (the array's length is
// no multiple of anything), read in place as well.
TEST(PowerLevels, WithinAFewUnitsInTheLastPlaceOfTheScalarLevels) {
    std::mt19937_64 gen(5);
    std::uniform_real_distribution<double> exponent(-35.0, 35.0);
    std::vector<double> P(100003);
    for (double& p : P) p = std::pow(10.0, exponent(gen));
    const double ref = 2e-05;
    std::vector<double> levels(P.size());
    dsp::power_to_db(P, ref, levels);
    double worst = 0.0;
    for (size_t i = 0; i < P.size(); ++i) {
        const double expected = dsp::power_to_db(P[i], ref);
        // Relative to the level, but absolute for levels within 1 dB of zero, where dividing by a
        // tiny level would blow up a harmless rounding error.
        worst = std::max(worst, std::abs(levels[i] - expected) / std::max(std::abs(expected), 1.0));
    }
    // About four and a half times the double epsilon of 2.2e-16.
    EXPECT_LT(worst, 1e-15);
    // A power alone (worked on one by one) has the level it has inside the array.
    for (const size_t i : {size_t{0}, size_t{3}, size_t{4}, size_t{777}, P.size() - 1}) {
        double alone = 0.0;
        dsp::power_to_db(std::span<const double>(&P[i], 1), ref, std::span<double>(&alone, 1));
        EXPECT_EQ(alone, levels[i]) << i;
    }
    std::vector<double> in_place = P;
    // Source and destination are the same buffer, so each power has to be read before its level is
    // written over it. P itself stays intact.
    dsp::power_to_db(in_place, ref, in_place);
    EXPECT_EQ(in_place, levels);
}

TEST(PowerLevels, FloorInfinityAndNaNExactlyAsTheScalarGivesThem) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* why;
        double P;
    };
    // NaN is not in this table because it never equals itself, so EXPECT_EQ could not check it; it
    // is tested separately below.
    const Case cases[] = {
        {"zero", 0.0},
        {"negative zero", -0.0},
        {"negative", -5.0},
        {"minus infinity", -inf},
        {"below the lowest ratio", 1e-31},
        {"the lowest ratio itself", dsp::LOWEST_RATIO},
        {"the smallest number", 5e-324},
        {"infinity", inf},
        {"the largest number", std::numeric_limits<double>::max()},
    };
    // Each special value alone and among ordinary ones, in the vector steps and the tail.
    for (const Case& c : cases) {
        for (const size_t at : {size_t{0}, size_t{5}, size_t{9}}) {
            // The ordinary neighbours have a ratio of 1 and so a level of exactly 0, which makes
            // any effect of the special value on them visible.
            std::vector<double> P(10, 1.0);
            P[at] = c.P;
            std::vector<double> levels(P.size());
            dsp::power_levels(P, 1.0, levels);
            const double expected = dsp::power_to_db(c.P, 1.0);
            // The level here is about 3082.5 dB, where neighbouring doubles are 4.5e-13 apart, so
            // 1e-12 allows a difference of two such steps.
            if (c.P == std::numeric_limits<double>::max()) {
                EXPECT_NEAR(levels[at], expected, 1e-12) << c.why;
            } else {
                EXPECT_EQ(levels[at], expected) << c.why << " at " << at;
            }
            for (size_t i = 0; i < P.size(); ++i) {
                if (i != at) {
                    EXPECT_EQ(levels[i], 0.0) << c.why;
                }
            }
        }
    }
    // Both signs of NaN are tried, since the sign bit must not decide whether it is taken for a
    // negative power and floored.
    std::vector<double> P = {nan, 1.0, -nan, 1.0, 1.0};
    std::vector<double> levels(P.size());
    dsp::power_levels(P, 1.0, levels);
    EXPECT_TRUE(std::isnan(levels[0]));
    EXPECT_TRUE(std::isnan(levels[2]));
    EXPECT_EQ(levels[1], 0.0);
}

TEST(PowerLevels, TheGainScalesTheRatioAndTheSizesMustAgree) {
    // A density of 1e-10 Pa^2/Hz, calibrated by 10 against 2e-05 Pa: 20 dB more than
    // uncalibrated.
    const std::vector<double> P = {1e-10, 1e-10, 1e-10, 1e-10, 1e-10};
    std::vector<double> plain(5), calibrated(5);
    dsp::power_levels(P, 1.0 / (2e-05 * 2e-05), plain);
    // The gain multiplies a power, so a calibration factor of 10 enters as its square, 100, and
    // adds 10 log10(100) = 20 dB.
    dsp::power_levels(P, 100.0 / (2e-05 * 2e-05), calibrated);
    for (size_t i = 0; i < P.size(); ++i) {
        EXPECT_NEAR(plain[i], dsp::power_to_db(1e-10, 2e-05), 1e-13);
        EXPECT_NEAR(calibrated[i] - plain[i], 20.0, 1e-12);
    }
    // Four places for five levels: this must throw rather than write past the end or drop a level.
    std::vector<double> too_short(4);
    EXPECT_THROW(dsp::power_levels(P, 1.0, too_short), std::invalid_argument);
}

}  // namespace
