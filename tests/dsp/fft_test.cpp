/*
 * Runs the real FFT plan along its different routes, from its own input, from a caller's buffer
 * and into a caller's buffer, and requires the same bits from each. A direct sum checks that those
 * bits are the right transform. The remaining checks are that buffers off a 64-byte boundary and
 * impossible sizes are refused with std::invalid_argument.
 */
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

// Room on a 64-byte boundary for n doubles, and a cache line more.
struct Aligned {
    // The 8 extra doubles are 64 bytes. They let a test shift the start by a few doubles, or put
    // guard values behind the data, and stay inside the allocation.
    explicit Aligned(Index n)
        : data(static_cast<double*>(::operator new[](sizeof(double) * static_cast<size_t>(n + 8),
                                                     std::align_val_t{64}))) {}
    // Memory from the aligned array new must go back through the matching aligned delete; plain
    // delete[] would be undefined behaviour.
    ~Aligned() { ::operator delete[](data, std::align_val_t{64}); }
    double* data;
};

TEST(RealFft, ExecuteFromGivesTheSameValuesAsTheOwnInputAndLeavesItsInput) {
    for (const Index n : {Index{2}, Index{7}, Index{12}, Index{64}, Index{4096}}) {
        dsp::RealFft fft(n, 2);
        std::vector<double> x(static_cast<size_t>(n));
        Aligned in(n);
        for (Index t = 0; t < n; ++t) {
            x[static_cast<size_t>(t)] = std::sin(0.7 * static_cast<double>(t)) + 0.1 * t;
            fft.input()[t] = in.data[t] = x[static_cast<size_t>(t)];
        }
        // The two runs use separate outputs, 0 and 1, so both spectra are still there to compare.
        fft.execute(0);
        const std::complex<double>* out = fft.execute_from(in.data, 1);
        EXPECT_EQ(out, fft.output(1));
        for (Index k = 0; k < fft.lines(); ++k) {
            // Comparing bytes is stricter than ==, which takes 0.0 and -0.0 as equal.
            EXPECT_EQ(std::memcmp(&out[k], &fft.output(0)[k], sizeof(out[k])), 0)
                << "n " << n << " line " << k;
            const std::complex<double> expected = direct_line(x, k);
            // Grows with n squared, as there are n terms and the ramp makes them larger with n:
            // 4e-12 for n = 2, about 1.7e-5 for n = 4096.
            const double tolerance = 1e-12 * static_cast<double>(n) * static_cast<double>(n);
            EXPECT_NEAR(out[k].real(), expected.real(), tolerance) << "n " << n << " line " << k;
            EXPECT_NEAR(out[k].imag(), expected.imag(), tolerance) << "n " << n << " line " << k;
        }
        for (Index t = 0; t < n; ++t) EXPECT_EQ(in.data[t], x[static_cast<size_t>(t)]);
    }
}

TEST(RealFft, ExecuteFromRefusesAnInputOffACacheLineBoundary) {
    dsp::RealFft fft(16);
    Aligned in(16);
    for (Index t = 0; t < 24; ++t) in.data[t] = 1.0;
    // Offsets of 8, 16 and 32 bytes: being aligned to 16 or 32 is not enough, only the full 64
    // will do.
    for (const Index offset : {Index{1}, Index{2}, Index{4}})
        EXPECT_THROW(fft.execute_from(in.data + offset), std::invalid_argument) << offset;
    EXPECT_EQ(fft.execute_from(in.data)[0], std::complex<double>(16.0, 0.0));
}

// Into a buffer of the caller's: the same bits as into the plan's own output, and nothing
// written beyond its lines; buffers off a cache line are refused.
TEST(RealFft, ExecuteIntoGivesTheSameValuesAsTheOwnOutput) {
    for (const Index n : {Index{2}, Index{7}, Index{64}, Index{4096}}) {
        dsp::RealFft fft(n);
        Aligned in(n);
        for (Index t = 0; t < n; ++t)
            in.data[t] = fft.input()[t] = std::sin(0.3 * static_cast<double>(t)) + 0.01;
        fft.execute();
        const Index lines = fft.lines();
        Aligned out(2 * lines);
        // Fills the 8 spare doubles too. For n = 7 the 4 lines take doubles 0 to 7, and 8 to 15
        // must still be -7 afterwards.
        for (Index v = 0; v < 2 * lines + 8; ++v) out.data[v] = -7.0;
        auto* spectrum = reinterpret_cast<std::complex<double>*>(out.data);
        fft.execute_into(in.data, spectrum);
        for (Index k = 0; k < lines; ++k)
            EXPECT_EQ(std::memcmp(&spectrum[k], &fft.output()[k], sizeof(spectrum[k])), 0)
                << "n " << n << " line " << k;
        for (Index v = 2 * lines; v < 2 * lines + 8; ++v) EXPECT_EQ(out.data[v], -7.0) << "n " << n;
        for (Index t = 0; t < n; ++t) EXPECT_EQ(in.data[t], fft.input()[t]);
    }
    dsp::RealFft fft(16);
    Aligned in(16), out(18);
    for (Index t = 0; t < 24; ++t) in.data[t] = 1.0;
    auto* spectrum = reinterpret_cast<std::complex<double>*>(out.data);
    // One buffer is off by 16 bytes in each call, so input and output are shown to be checked
    // separately.
    EXPECT_THROW(fft.execute_into(in.data + 2, spectrum), std::invalid_argument);
    EXPECT_THROW(fft.execute_into(in.data, spectrum + 1), std::invalid_argument);
    fft.execute_into(in.data, spectrum);
    EXPECT_EQ(spectrum[0], std::complex<double>(16.0, 0.0));
}

TEST(RealFft, RefusesBadSizesAsBadArguments) {
    struct Bad {
        Index n;
        int outputs;
        const char* why;
    };
    // Index{1} makes the shift happen in Index; 2^31 is one more than a 32-bit int can hold.
    const Bad cases[] = {
        {0, 1, "no points"},
        {-4, 1, "a negative size"},
        {Index{1} << 31, 1, "more points than FFTW's int holds"},
        {8, 0, "no output buffer"},
    };
    for (const Bad& c : cases) EXPECT_THROW(dsp::RealFft(c.n, c.outputs), std::invalid_argument) << c.why;
    EXPECT_EQ(dsp::RealFft(1).lines(), 1);
}

}  // namespace
