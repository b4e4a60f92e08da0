#include "dsp/blocks.hpp"

#include <gtest/gtest.h>

#include <complex>
#include <cstdint>
#include <random>
#include <type_traits>
#include <vector>

namespace {

using dsp::Index;
using Complex = std::complex<double>;

// Every product rounded on its own, then the sum: a volatile keeps the compiler from fusing
// a product into the addition that follows, as the sums must never do on any processor.
double rounded_product(double a, double b) {
    volatile double p = a * b;
    return p;
}

double power(Complex x) {
    return rounded_product(x.real(), x.real()) + rounded_product(x.imag(), x.imag());
}

// conj(x) y with each product rounded on its own.
Complex cross(Complex x, Complex y) {
    return {rounded_product(x.real(), y.real()) + rounded_product(x.imag(), y.imag()),
            rounded_product(x.real(), y.imag()) - rounded_product(x.imag(), y.real())};
}

std::vector<Complex> spectrum(Index lines, std::mt19937& gen) {
    std::normal_distribution<double> normal(0.0, 1.0);
    std::vector<Complex> x(static_cast<size_t>(lines));
    for (Complex& v : x) v = {normal(gen), normal(gen)};
    return x;
}

// Whichever vector copy the processor runs, the block sums are the plain products and sums
// in block order, to the last bit: line counts around the vector widths, one to four blocks.
TEST(BlockSums, AreThePlainRoundedProductsAndSumsOnEveryProcessor) {
    std::mt19937 gen(8);
    for (const Index lines : {Index{1}, Index{7}, Index{8}, Index{9}, Index{17}, Index{513}}) {
        SCOPED_TRACE(testing::Message() << lines << " lines");
        const auto n = static_cast<size_t>(lines);
        const std::vector<double> start(n, 0.25);
        std::vector<std::vector<Complex>> X, Y;
        for (int b = 0; b < dsp::MAX_BATCH; ++b) {
            X.push_back(spectrum(lines, gen));
            Y.push_back(spectrum(lines, gen));
        }
        const std::vector<double> scale(n, 3.0);

        std::vector<double> acc = start, scaled(n), expected_acc = start, expected_scaled(n);
        dsp::add_power(X[0].data(), lines, acc.data());
        dsp::scaled_power(X[0].data(), scale.data(), lines, scaled.data());
        for (size_t k = 0; k < n; ++k) {
            expected_acc[k] += power(X[0][k]);
            expected_scaled[k] = rounded_product(scale[k], power(X[0][k]));
        }
        EXPECT_EQ(acc, expected_acc);
        EXPECT_EQ(scaled, expected_scaled);

        // The cross sums start from a different value on every line, so that the kernels'
        // order of lines shows wherever it differs from line order.
        std::vector<double> start_xx(n), start_yy(n), start_re(n), start_im(n);
        for (size_t k = 0; k < n; ++k) {
            start_xx[k] = 0.25 * static_cast<double>(k + 1);
            start_yy[k] = 0.5 * static_cast<double>(k + 1);
            start_re[k] = -0.75 * static_cast<double>(k);
            start_im[k] = 1.5 * static_cast<double>(k);
        }
        for (int count = 1; count <= dsp::MAX_BATCH; ++count) {
            std::vector<const Complex*> xs, ys;
            for (int b = 0; b < count; ++b) {
                xs.push_back(X[static_cast<size_t>(b)].data());
                ys.push_back(Y[static_cast<size_t>(b)].data());
            }
            // Into the kernels' order, the blocks added, back into line order.
            std::vector<double> bxx = start_xx, byy = start_yy, bre = start_re, bim = start_im;
            for (auto* sums : {&bxx, &byy, &bre, &bim}) dsp::reorder_sums(sums->data(), lines);
            dsp::add_auto_cross_batch(xs.data(), ys.data(), count, lines, bxx.data(), byy.data(),
                                      bre.data(), bim.data());
            for (auto* sums : {&bxx, &byy, &bre, &bim}) dsp::reorder_sums(sums->data(), lines);
            // Without xx, the same response and cross sums.
            std::vector<double> nyy = start_yy, nre = start_re, nim = start_im;
            for (auto* sums : {&nyy, &nre, &nim}) dsp::reorder_sums(sums->data(), lines);
            dsp::add_auto_cross_batch(xs.data(), ys.data(), count, lines, nullptr, nyy.data(),
                                      nre.data(), nim.data());
            for (auto* sums : {&nyy, &nre, &nim}) dsp::reorder_sums(sums->data(), lines);
            EXPECT_EQ(nyy, byy) << "count " << count;
            EXPECT_EQ(nre, bre) << "count " << count;
            EXPECT_EQ(nim, bim) << "count " << count;
            for (size_t k = 0; k < n; ++k) {
                double exx = start_xx[k], eyy = start_yy[k];
                Complex exy(start_re[k], start_im[k]);
                for (int b = 0; b < count; ++b) {
                    exx += power(X[static_cast<size_t>(b)][k]);
                    eyy += power(Y[static_cast<size_t>(b)][k]);
                    exy += cross(X[static_cast<size_t>(b)][k], Y[static_cast<size_t>(b)][k]);
                }
                EXPECT_EQ(bxx[k], exx) << "count " << count << " line " << k;
                EXPECT_EQ(byy[k], eyy) << "count " << count << " line " << k;
                EXPECT_EQ(Complex(bre[k], bim[k]), exy) << "count " << count << " line " << k;
            }
        }
    }
}

// One typed array of samples, its column description and the values a calibrated copy of
// it would hold, each step rounded on its own.
template <class T>
struct CalibratedSamples {
    std::vector<T> samples;
    dsp::Column column;

    double value(Index i) const {
        const T x = samples[static_cast<size_t>(i * column.stride)];
        double product;
        if constexpr (std::is_floating_point_v<T>) {
            volatile T p = x * static_cast<T>(column.scale);
            product = static_cast<double>(p);
        } else {
            product = rounded_product(static_cast<double>(x), column.scale);
        }
        volatile double v = product - column.mean;
        return v;
    }
};

template <class T>
CalibratedSamples<T> calibrated_samples(Index n, Index stride, double scale, double mean) {
    std::mt19937 gen(9);
    std::normal_distribution<double> normal(0.0, 1000.0);
    CalibratedSamples<T> s;
    s.samples.resize(static_cast<size_t>(n * stride));
    for (T& v : s.samples) v = static_cast<T>(normal(gen));
    s.column = dsp::column_of(s.samples.data(), stride);
    s.column.scale = scale;
    s.column.mean = mean;
    return s;
}

// Whichever vector copy the processor runs, a block of a calibrated column is the window
// times the column's values, every product and difference rounded on its own; a plain
// column's block is the window times its samples. Every sample type, strided or not, from
// a start inside the column.
template <class T>
void check_window_column() {
    const Index n = 37;
    std::vector<double> w(static_cast<size_t>(n));
    for (Index i = 0; i < n; ++i) w[static_cast<size_t>(i)] = 0.5 + 0.01 * static_cast<double>(i);
    struct Case {
        const char* why;
        Index stride;
        double scale;
        double mean;
    };
    const Case cases[] = {
        {"as stored", 1, 1.0, 0.0},
        {"strided, as stored", 3, 1.0, 0.0},
        {"calibrated", 1, 0.37, 0.0},
        {"calibrated, less a mean", 1, 0.37, -12.5},
        {"strided, calibrated, less a mean", 3, 2.5e3, 1.0 / 3.0},
        {"a mean alone", 2, 1.0, 0.1},
    };
    for (const Case& c : cases) {
        const auto s = calibrated_samples<T>(n + 5, c.stride, c.scale, c.mean);
        const dsp::ColumnSet set(n + 5, {s.column}, true);
        std::vector<double> block(static_cast<size_t>(n));
        dsp::window_column(set, 0, 5, w.data(), n, block.data());
        for (Index i = 0; i < n; ++i)
            ASSERT_EQ(block[static_cast<size_t>(i)], rounded_product(w[static_cast<size_t>(i)],
                                                                      s.value(5 + i)))
                << c.why << ", sample " << i;
    }
}

TEST(WindowColumn, FloatBlocksAreTheWindowTimesTheCalibratedValues) { check_window_column<float>(); }
TEST(WindowColumn, DoubleBlocksAreTheWindowTimesTheCalibratedValues) { check_window_column<double>(); }
TEST(WindowColumn, Int16BlocksAreTheWindowTimesTheCalibratedValues) {
    check_window_column<std::int16_t>();
}
TEST(WindowColumn, Int32BlocksAreTheWindowTimesTheCalibratedValues) {
    check_window_column<std::int32_t>();
}

// Two columns windowed together give each column's own window_column block: both plain or
// calibrated side by side (one pass), strided or of another type (one after the other),
// with and without the next block asked for.
template <class T>
void check_window_columns() {
    const Index n = 37;
    std::vector<double> w(static_cast<size_t>(n));
    for (Index i = 0; i < n; ++i) w[static_cast<size_t>(i)] = 0.75 - 0.02 * static_cast<double>(i);
    struct Case {
        const char* why;
        Index stride_b;
        double scale_a, mean_a, scale_b, mean_b;
        Index next;
    };
    const Case cases[] = {
        {"both as stored", 1, 1.0, 0.0, 1.0, 0.0, -1},
        {"both as stored, the next block asked for", 1, 1.0, 0.0, 1.0, 0.0, 9},
        {"one calibrated, one as stored", 1, 0.37, -12.5, 1.0, 0.0, 9},
        {"both calibrated", 1, 2.5e3, 1.0 / 3.0, 0.37, 0.1, -1},
        {"the second strided", 2, 0.37, 0.0, 1.0, 0.1, 9},
    };
    for (const Case& c : cases) {
        const auto a = calibrated_samples<T>(n + 12, 1, c.scale_a, c.mean_a);
        auto b = calibrated_samples<T>(n + 12, c.stride_b, c.scale_b, c.mean_b);
        // Other samples than a's.
        for (T& v : b.samples) v = static_cast<T>(v / 2);
        const dsp::ColumnSet x(n + 12, {a.column}, true);
        const dsp::ColumnSet y(n + 12, {b.column}, true);
        std::vector<double> block_a(static_cast<size_t>(n)), block_b(static_cast<size_t>(n));
        dsp::window_columns(x, 0, y, 0, 5, w.data(), n, block_a.data(), block_b.data(), c.next);
        for (Index i = 0; i < n; ++i) {
            const double wi = w[static_cast<size_t>(i)];
            ASSERT_EQ(block_a[static_cast<size_t>(i)], rounded_product(wi, a.value(5 + i)))
                << c.why << ", first column, sample " << i;
            ASSERT_EQ(block_b[static_cast<size_t>(i)], rounded_product(wi, b.value(5 + i)))
                << c.why << ", second column, sample " << i;
        }
    }
}

TEST(WindowColumns, FloatPairsAreEachColumnsOwnBlock) { check_window_columns<float>(); }
TEST(WindowColumns, DoublePairsAreEachColumnsOwnBlock) { check_window_columns<double>(); }
TEST(WindowColumns, Int16PairsAreEachColumnsOwnBlock) { check_window_columns<std::int16_t>(); }
TEST(WindowColumns, Int32PairsAreEachColumnsOwnBlock) { check_window_columns<std::int32_t>(); }

// Columns of different sample types go one after the other, each as window_column has it.
TEST(WindowColumns, ColumnsOfTwoTypesAreEachColumnsOwnBlock) {
    const Index n = 21;
    std::vector<double> w(static_cast<size_t>(n), 0.5);
    const auto a = calibrated_samples<float>(n + 5, 1, 0.37, 0.25);
    const auto b = calibrated_samples<std::int16_t>(n + 5, 1, 3.0, -1.0);
    const dsp::ColumnSet x(n + 5, {a.column}, true);
    const dsp::ColumnSet y(n + 5, {b.column}, true);
    std::vector<double> block_a(static_cast<size_t>(n)), block_b(static_cast<size_t>(n));
    dsp::window_columns(x, 0, y, 0, 5, w.data(), n, block_a.data(), block_b.data());
    for (Index i = 0; i < n; ++i) {
        ASSERT_EQ(block_a[static_cast<size_t>(i)], rounded_product(0.5, a.value(5 + i))) << i;
        ASSERT_EQ(block_b[static_cast<size_t>(i)], rounded_product(0.5, b.value(5 + i))) << i;
    }
}

}  // namespace
