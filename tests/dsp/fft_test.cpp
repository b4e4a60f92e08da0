#include "dsp/fft.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <new>
#include <numbers>
#include <stdexcept>
#include <vector>

namespace {

using dsp::Index;

// X[k] = sum_n x[n] exp(-2 pi i k n / N), summed directly.
std::complex<double> direct_line(const std::vector<double>& x, Index k) {
    const auto n = static_cast<double>(x.size());
    std::complex<double> sum = 0.0;
    for (size_t t = 0; t < x.size(); ++t)
        sum += x[t] * std::polar(1.0, -2.0 * std::numbers::pi * static_cast<double>(k) *
                                          static_cast<double>(t) / n);
    return sum;
}

// A buffer on a 64-byte boundary with room for `lines` values.
struct Aligned {
    explicit Aligned(Index lines)
        : data(static_cast<std::complex<double>*>(::operator new[](
              sizeof(std::complex<double>) * static_cast<size_t>(lines + 8),
              std::align_val_t{64}))) {}
    ~Aligned() { ::operator delete[](data, std::align_val_t{64}); }
    std::complex<double>* data;
};

TEST(RealFft, ExecuteIntoGivesTheSameValuesAsTheOwnOutput) {
    for (const Index n : {Index{7}, Index{12}, Index{64}}) {
        dsp::RealFft fft(n);
        std::vector<double> x(static_cast<size_t>(n));
        for (Index t = 0; t < n; ++t) {
            x[static_cast<size_t>(t)] = std::sin(0.7 * static_cast<double>(t)) + 0.1 * t;
            fft.input()[t] = x[static_cast<size_t>(t)];
        }
        fft.execute();
        Aligned place(fft.lines());
        // A cache line further on: any 64-byte boundary will do, not only the start.
        std::complex<double>* out = place.data + 4;
        fft.execute_into(out);
        for (Index k = 0; k < fft.lines(); ++k) {
            EXPECT_EQ(std::memcmp(&out[k], &fft.output()[k], sizeof(out[k])), 0)
                << "n " << n << " line " << k;
            const std::complex<double> expected = direct_line(x, k);
            EXPECT_NEAR(out[k].real(), expected.real(), 1e-9) << "n " << n << " line " << k;
            EXPECT_NEAR(out[k].imag(), expected.imag(), 1e-9) << "n " << n << " line " << k;
        }
        // The input is left as it was.
        for (Index t = 0; t < n; ++t) EXPECT_EQ(fft.input()[t], x[static_cast<size_t>(t)]);
    }
}

TEST(RealFft, ExecuteIntoRefusesAPlaceOffACacheLineBoundary) {
    dsp::RealFft fft(16);
    for (Index t = 0; t < 16; ++t) fft.input()[t] = 1.0;
    Aligned place(fft.lines());
    for (const Index offset : {Index{1}, Index{2}, Index{3}})
        EXPECT_THROW(fft.execute_into(place.data + offset), std::invalid_argument) << offset;
    EXPECT_NO_THROW(fft.execute_into(place.data));
    EXPECT_EQ(place.data[0], std::complex<double>(16.0, 0.0));
}

}  // namespace
