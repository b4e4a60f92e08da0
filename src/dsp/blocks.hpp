#pragma once
// The per-block steps that every averaged spectrum shares: copying one windowed block of a
// channel into the FFT's double buffer, and the scale of a one-sided density line. Kept in
// one place so the PSD, the coherence and the cross-spectral sums treat blocks alike.

#include <Eigen/Core>

#include <complex>

#include "dsp/signal.hpp"

namespace dsp {

// dst[i] = w[i] * x(start + i, column) for i < n, as doubles. The product with the 64-bit
// window is what converts the samples: only this block is ever converted.
template <class T>
inline void copy_windowed_block(const SignalView<T>& x, Index column, Index start,
                                const double* w, Index n, double* dst) {
    const T* src = x.data + start * x.row_stride + column * x.col_stride;
    const Index stride = x.row_stride;
    if (stride == 1) {
        // Contiguous samples: a loop the compiler vectorises.
        for (Index i = 0; i < n; ++i) dst[i] = w[i] * static_cast<double>(src[i]);
    } else {
        for (Index i = 0; i < n; ++i) dst[i] = w[i] * static_cast<double>(src[i * stride]);
    }
}

// acc[k] += |X[k]|^2 for k < lines.
inline void add_power(const std::complex<double>* X, Index lines, double* acc) {
    const double* v = reinterpret_cast<const double*>(X);
    for (Index k = 0; k < lines; ++k) {
        const double re = v[2 * k];
        const double im = v[2 * k + 1];
        acc[k] += re * re + im * im;
    }
}

// out[k] = scale[k] * |X[k]|^2 for k < lines.
inline void scaled_power(const std::complex<double>* X, const double* scale, Index lines,
                         double* out) {
    const double* v = reinterpret_cast<const double*>(X);
    for (Index k = 0; k < lines; ++k) {
        const double re = v[2 * k];
        const double im = v[2 * k + 1];
        out[k] = scale[k] * (re * re + im * im);
    }
}

// Whether line k of an nfft-point one-sided spectrum is doubled: every line but line 0 and,
// for even nfft, the Nyquist line, which have no mirror image among the negative lines.
inline bool is_doubled_line(Index k, Index nfft) {
    return k > 0 && !(nfft % 2 == 0 && k == nfft / 2);
}

// The factor that turns |FFT(w x)|^2 of line k into a one-sided density:
// 1 / (fs sum w^2), doubled as is_doubled_line says. One value per line, nfft / 2 + 1.
inline Eigen::VectorXd density_scale(const Eigen::VectorXd& w, double fs) {
    const Index nfft = w.size();
    const Index lines = nfft / 2 + 1;
    const double single = 1.0 / (fs * w.squaredNorm());
    Eigen::VectorXd scale(lines);
    for (Index k = 0; k < lines; ++k) scale[k] = is_doubled_line(k, nfft) ? 2.0 * single : single;
    return scale;
}

}  // namespace dsp
