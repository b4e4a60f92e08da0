#include "dsp/blocks.hpp"

#include <gtest/gtest.h>

#include <complex>
#include <random>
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

        for (int count = 1; count <= dsp::MAX_BATCH; ++count) {
            std::vector<const Complex*> xs, ys;
            for (int b = 0; b < count; ++b) {
                xs.push_back(X[static_cast<size_t>(b)].data());
                ys.push_back(Y[static_cast<size_t>(b)].data());
            }
            std::vector<double> bxx = start, byy = start, bre(n, 0.5), bim(n, -0.5);
            dsp::add_auto_cross_batch(xs.data(), ys.data(), count, lines, bxx.data(), byy.data(),
                                      bre.data(), bim.data());
            // Without xx, the same response and cross sums.
            std::vector<double> nyy = start, nre(n, 0.5), nim(n, -0.5);
            dsp::add_auto_cross_batch(xs.data(), ys.data(), count, lines, nullptr, nyy.data(),
                                      nre.data(), nim.data());
            EXPECT_EQ(nyy, byy) << "count " << count;
            EXPECT_EQ(nre, bre) << "count " << count;
            EXPECT_EQ(nim, bim) << "count " << count;
            for (size_t k = 0; k < n; ++k) {
                double exx = start[k], eyy = start[k];
                Complex exy(0.5, -0.5);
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

}  // namespace
