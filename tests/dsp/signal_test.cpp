/*
 * Checks how sets of signal columns describe samples that stay where they are, and how a column's
 * scale and mean are applied when its values are read. The first tests look at pointers, strides,
 * types and the shapes a set refuses. The later ones fix the arithmetic to the last bit, first for
 * single values in each sample type and then for the means of whole columns, which are compared
 * with a plain loop over the same values.
 */
#include "dsp/signal.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <stdexcept>
#include <vector>

namespace {

using dsp::Column;
using dsp::ColumnSet;
using dsp::Index;
using RowMajorF = Eigen::Matrix<float, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;
using RowMajorD = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;

// Compares representations, not values: +0 and -0 count as different, which == would miss.
bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

RowMajorF float_noise(Index rows, Index cols, unsigned seed) {
    std::mt19937 gen(seed);
    std::normal_distribution<float> normal(0.0f, 1.0f);
    RowMajorF m(rows, cols);
    // Fills in storage order, that is row by row. The offset of 0.25 keeps the column means
    // clearly away from zero.
    for (Index i = 0; i < m.size(); ++i) m.data()[i] = normal(gen) + 0.25f;
    return m;
}

TEST(ColumnSet, FromAViewEveryColumnInOrderAsStored) {
    const RowMajorF m = float_noise(5, 3, 1);
    const ColumnSet set = dsp::matrix_view(m);
    ASSERT_EQ(set.rows(), 5);
    ASSERT_EQ(set.cols(), 3);
    EXPECT_FALSE(set.one_d());
    for (Index c = 0; c < 3; ++c) {
        // The set points into the matrix without copying. In a row-major 5 x 3 matrix, column c
        // starts at element c and its next sample lies 3 elements further on.
        EXPECT_EQ(set[c].data, m.data() + c);
        EXPECT_EQ(set[c].stride, 3);
        EXPECT_EQ(set[c].type, dsp::SampleType::float32);
        EXPECT_TRUE(set[c].plain());
    }
    // A single column taken out of a set counts as one-dimensional, while the set from a matrix
    // does not.
    const ColumnSet one = set.column(2);
    EXPECT_TRUE(one.one_d());
    EXPECT_EQ(one.cols(), 1);
    EXPECT_EQ(one[0].data, m.data() + 2);
    EXPECT_TRUE(ColumnSet(dsp::channel_view(m.data(), 5, 3)).one_d());
}

TEST(ColumnSet, JoinedSetsKeepTheirColumnsAndMustAgreeInLength) {
    const RowMajorF a = float_noise(6, 2, 2);
    const Eigen::MatrixXd b = Eigen::MatrixXd::Ones(6, 1);
    const Eigen::MatrixXd short_one = Eigen::MatrixXd::Ones(5, 1);
    const ColumnSet x = dsp::matrix_view(a), y = dsp::matrix_view(b), z = dsp::matrix_view(short_one);
    // Columns 0 and 1 come from x and column 2 from y, so one set can mix sample types and
    // strides.
    const ColumnSet joined = ColumnSet::joined({&x, &y});
    ASSERT_EQ(joined.cols(), 3);
    EXPECT_EQ(joined.rows(), 6);
    EXPECT_EQ(joined[1].data, a.data() + 1);
    EXPECT_EQ(joined[2].type, dsp::SampleType::float64);
    EXPECT_THROW(ColumnSet::joined({&x, &z}), std::invalid_argument);
    // Refused in turn below: an index one past the last column, a one-dimensional set of two
    // columns, and a negative length.
    EXPECT_THROW(joined.column(3), std::invalid_argument);
    EXPECT_THROW(ColumnSet(4, {x[0], x[1]}, true), std::invalid_argument);
    EXPECT_THROW(ColumnSet(-1, {}), std::invalid_argument);
}

TEST(Column, PlainOnlyWhenNoSampleCanChange) {
    struct Case {
        const char* why;
        double scale;
        double mean;
        bool plain;
    };
    const Case cases[] = {
        {"as stored", 1.0, 0.0, true},
        {"a scale", 1.0000001, 0.0, false},
        {"a mean", 1.0, 1e-300, false},
        {"taking away -0 turns a -0 sample into +0", 1.0, -0.0, false},
        {"a scale of -1 flips every sign", -1.0, 0.0, false},
    };
    // Only scale and mean vary; the other fields keep their defaults, so plain() is decided by
    // these two alone.
    for (const Case& c : cases) {
        Column column;
        column.scale = c.scale;
        column.mean = c.mean;
        EXPECT_EQ(column.plain(), c.plain) << c.why;
    }
}

TEST(TypedColumn, ProductInTheSampleTypeThenTheMeanInDouble) {
    const float f[] = {0.1f, -3.7f, 1e-20f};
    const double d[] = {0.1, -3.7, 1e300};
    const std::int16_t i[] = {-32768, 7, 0};
    for (int k = 0; k < 3; ++k) {
        const double cal = 0.3;
        const double mean = 1.0 / 3.0;
        // A float sample is calibrated in float: the product is rounded to float first.
        const double from_float = dsp::visit_column(
            Column{f, dsp::SampleType::float32, 1, cal, mean},
            [&](const auto& t) { return t.value(k); });
        // The factor is 0.3f, not 0.3: both operands are floats, the rounded product is widened,
        // and only then is the mean taken away in double.
        EXPECT_TRUE(same_bits(from_float, static_cast<double>(f[k] * 0.3f) - mean)) << k;
        const double from_double = dsp::visit_column(
            Column{d, dsp::SampleType::float64, 1, cal, mean},
            [&](const auto& t) { return t.value(k); });
        // The product is rounded to double before the subtraction, so the expected value has two
        // roundings, in this order.
        const double product = d[k] * cal;
        EXPECT_TRUE(same_bits(from_double, product - mean)) << k;
        // Integers are calibrated in double: an integer product would lose the factor.
        const double from_int = dsp::visit_column(
            Column{i, dsp::SampleType::int16, 1, cal, mean},
            [&](const auto& t) { return t.value(k); });
        // For the sample 7 this is about 2.1, while a factor turned into an integer would be 0 and
        // wipe out the signal.
        const double int_product = static_cast<double>(i[k]) * cal;
        EXPECT_TRUE(same_bits(from_int, int_product - mean)) << k;
    }
}

// The mean a copy of the calibrated column would take away: its values as doubles (c has no
// mean of its own), added in sample order.
double sequential_mean(const Column& c, Index rows) {
    // The order of addition is part of the expected result, as adding in another order can round
    // differently. Needs rows > 0, since no rows would give 0 / 0.
    double sum = 0.0;
    dsp::visit_column(c, [&](const auto& t) {
        for (Index i = 0; i < rows; ++i) sum += t.value(i);
    });
    return sum / static_cast<double>(rows);
}

TEST(ColumnMeans, AreTheSequentialMeansOfTheCalibratedColumnsToTheLastBit) {
    // Eleven float columns and three double ones, interleaved in the set so that runs of one
    // type are cut short, more columns of one type than are summed at once.
    const RowMajorF f = float_noise(1001, 11, 3);
    const RowMajorD d = float_noise(1001, 3, 4).cast<double>() * 1e3;
    std::vector<Column> columns;
    for (Index c = 0; c < 11; ++c) {
        Column col = dsp::column_of(f.data() + c, 11);
        col.scale = 0.1 * static_cast<double>(c + 1);
        columns.push_back(col);
        // Double columns follow float columns 0, 4 and 8, which gives the order f d ffff d ffff d
        // ff and 14 columns in all.
        if (c % 4 == 0) columns.push_back(dsp::column_of(d.data() + c / 4, 3));
    }
    columns.back().mean = 5.0;  // a mean already set is not part of the values summed
    const ColumnSet set(1001, columns);
    const std::vector<double> means = dsp::column_means(set);
    ASSERT_EQ(means.size(), columns.size());
    for (size_t j = 0; j < columns.size(); ++j) {
        Column unset = columns[j];
        // sequential_mean would otherwise take the preset 5.0 off every value of the last column.
        unset.mean = 0.0;
        EXPECT_TRUE(same_bits(means[j], sequential_mean(unset, 1001))) << "column " << j;
    }
    const ColumnSet removed = dsp::without_means(set);
    for (size_t j = 0; j < columns.size(); ++j) {
        // The computed mean replaces any mean already set, here the 5.0, and does not add to it.
        // The data pointers stay the same, so no samples are copied.
        EXPECT_TRUE(same_bits(removed[static_cast<Index>(j)].mean, means[j])) << j;
        EXPECT_EQ(removed[static_cast<Index>(j)].data, columns[j].data) << j;
    }
    // A column without samples has mean 0 rather than the NaN of 0 / 0.
    EXPECT_EQ(dsp::column_means(ColumnSet(0, {columns[0]})), std::vector<double>{0.0});
}

}  // namespace
