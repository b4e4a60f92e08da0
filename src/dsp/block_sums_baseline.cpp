// The portable copy of the block sums: plain loops, line after line, which the compiler
// vectorises as far as the baseline instruction set allows (the lines are independent; the
// order of each line's sum is the loops' own).

#include "dsp/block_sums.hpp"

#include "dsp/blocks.hpp"

namespace dsp {

namespace baseline {
namespace {

// The spectra are read as pairs of doubles (re, im), which std::complex guarantees.
const double* values(const std::complex<double>* X) {
    return reinterpret_cast<const double*>(X);
}

double power(const double* v, Index k) {
    return v[2 * k] * v[2 * k] + v[2 * k + 1] * v[2 * k + 1];
}

void add_power(const std::complex<double>* X, Index lines, double* acc) {
    const double* v = values(X);
    for (Index k = 0; k < lines; ++k) acc[k] += power(v, k);
}

void scaled_power(const std::complex<double>* X, const double* scale, Index lines,
                  double* out) {
    const double* v = values(X);
    for (Index k = 0; k < lines; ++k) out[k] = scale[k] * power(v, k);
}

template <bool AUTO>
void add_split_sums(const std::complex<double>* const* X, const std::complex<double>* const* Y,
                    int count, Index lines, double* xx, double* yy, double* re, double* im) {
    for (Index k = 0; k < lines; ++k) {
        for (int j = 0; j < count; ++j) {
            const double* x = values(X[j]);
            const double* y = values(Y[j]);
            const double xr = x[2 * k], xi = x[2 * k + 1];
            const double yr = y[2 * k], yi = y[2 * k + 1];
            if (AUTO) xx[k] += xr * xr + xi * xi;
            yy[k] += yr * yr + yi * yi;
            re[k] += xr * yr + xi * yi;  // conj(X) Y
            im[k] += xr * yi - xi * yr;
        }
    }
}

void add_auto_cross_batch(const std::complex<double>* const* X,
                          const std::complex<double>* const* Y, int count, Index lines,
                          double* xx, double* yy, double* xy_re, double* xy_im) {
    if (xx)
        add_split_sums<true>(X, Y, count, lines, xx, yy, xy_re, xy_im);
    else
        add_split_sums<false>(X, Y, count, lines, xx, yy, xy_re, xy_im);
}

// The sums are kept in line order.
void reorder_sums(double*, Index) {}

// The sums, then the blocks one after the other, each a plain loop.
void add_powers_window(const std::complex<double>* const* X, int count, Index lines,
                       double* acc, const Column* column, const Index* starts,
                       double* const* dst, const double* w, Index n) {
    for (int j = 0; j < count; ++j) add_power(X[j], lines, acc);
    if (!column) return;
    visit_column(*column, [&](const auto& samples) {
        for (int j = 0; j < count; ++j)
            for (Index i = 0; i < n; ++i) dst[j][i] = w[i] * samples.value(starts[j] + i);
    });
}

}  // namespace
}  // namespace baseline

const BlockSums BASELINE_BLOCK_SUMS{baseline::add_power, baseline::scaled_power,
                                   baseline::add_auto_cross_batch, baseline::reorder_sums,
                                   baseline::add_powers_window, nullptr, nullptr};

}  // namespace dsp
