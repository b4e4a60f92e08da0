#include "dsp/levels.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

TEST(DbReference, UnitsAndReferencesInOrder) {
    const std::pair<std::string, double> expected[] = {
        {"FS", 1.0}, {"Pa", 2e-05}, {"m/s\u00b2", 1e-06}, {"g", 1.0},
        {"m/s", 1e-09}, {"m", 1e-12}, {"N", 1e-06}, {"V", 1.0},
    };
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
    for (const char* other : {"pa", "mm", "", "m/s2", "FS ", "V\u00b2"})
        EXPECT_EQ(dsp::default_reference(other), 1.0) << '"' << other << '"';
}

TEST(PowerToDb, LevelsAndTheFloor) {
    EXPECT_DOUBLE_EQ(dsp::power_to_db(100.0, 1.0), 20.0);
    EXPECT_DOUBLE_EQ(dsp::power_to_db(1.0, 10.0), -20.0);
    EXPECT_DOUBLE_EQ(dsp::power_to_db(0.0, 1.0), -300.0);
    EXPECT_DOUBLE_EQ(dsp::power_to_db(-5.0, 1.0), -300.0);
    EXPECT_DOUBLE_EQ(dsp::power_to_db(-std::numeric_limits<double>::infinity(), 1.0), -300.0);
    EXPECT_DOUBLE_EQ(dsp::power_to_db(1e-31, 1.0), -300.0);
    // The floor applies to the ratio, not to P: a tiny P against a tiny reference is fine.
    EXPECT_NEAR(dsp::power_to_db(4e-40, 2e-20), 0.0, 1e-12);
    EXPECT_TRUE(std::isnan(dsp::power_to_db(std::numeric_limits<double>::quiet_NaN(), 1.0)));
    EXPECT_EQ(dsp::power_to_db(std::numeric_limits<double>::infinity(), 1.0),
              std::numeric_limits<double>::infinity());
}

TEST(RmsToDb, IsThePowerOfTheSquare) {
    EXPECT_DOUBLE_EQ(dsp::rms_to_db(10.0, 1.0), 20.0);
    EXPECT_NEAR(dsp::rms_to_db(1.0, 2e-05), 93.97940008672037, 1e-12);
    EXPECT_DOUBLE_EQ(dsp::rms_to_db(0.0, 1.0), -300.0);
    EXPECT_TRUE(std::isnan(dsp::rms_to_db(std::numeric_limits<double>::quiet_NaN(), 1.0)));
}

TEST(PowerToDb, ArraysKeepTheirShapeAndAnyElementType) {
    Eigen::MatrixXd P(3, 2);
    P << 1, 10, 100, 0, -1, 1e3;
    const auto levels = dsp::power_to_db(P, 1.0);
    ASSERT_EQ(levels.rows(), 3);
    ASSERT_EQ(levels.cols(), 2);
    Eigen::ArrayXXd expected(3, 2);
    expected << 0, 10, 20, -300, -300, 30;
    EXPECT_TRUE(levels.isApprox(expected, 1e-14)) << levels;

    Eigen::ArrayXXf single(1, 2);
    single << 100.0f, 0.0f;
    const Eigen::ArrayXXd from_single = dsp::power_to_db(single, 1.0);
    EXPECT_DOUBLE_EQ(from_single(0, 0), 20.0);
    EXPECT_DOUBLE_EQ(from_single(0, 1), -300.0);

    Eigen::VectorXi whole(2);
    whole << 10, 100;
    const auto from_int = dsp::rms_to_db(whole, 1.0);
    EXPECT_DOUBLE_EQ(from_int(0), 20.0);
    EXPECT_DOUBLE_EQ(from_int(1), 40.0);
}

}  // namespace
