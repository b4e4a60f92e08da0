// The per-block loops of every averaged spectrum. They run once per block and channel, so
// they are written as plain loops over contiguous data that the compiler vectorises, in a
// second copy for wider vector units where it can (the same operations in the same order).

#include "dsp/blocks.hpp"

#include "dsp/vector_clones.hpp"

namespace dsp {

namespace {

template <class T>
inline void window_any(const T* src, Index stride, const double* w, Index n, double* dst) {
    if (stride == 1) {
        for (Index i = 0; i < n; ++i) dst[i] = w[i] * static_cast<double>(src[i]);
    } else {
        for (Index i = 0; i < n; ++i) dst[i] = w[i] * static_cast<double>(src[i * stride]);
    }
}

}  // namespace

ORVANE_WIDE_VECTOR_CLONES
void window_block(const float* src, Index stride, const double* w, Index n, double* dst) {
    window_any(src, stride, w, n, dst);
}

ORVANE_WIDE_VECTOR_CLONES
void window_block(const double* src, Index stride, const double* w, Index n, double* dst) {
    window_any(src, stride, w, n, dst);
}

ORVANE_WIDE_VECTOR_CLONES
void window_block(const std::int16_t* src, Index stride, const double* w, Index n, double* dst) {
    window_any(src, stride, w, n, dst);
}

ORVANE_WIDE_VECTOR_CLONES
void window_block(const std::int32_t* src, Index stride, const double* w, Index n, double* dst) {
    window_any(src, stride, w, n, dst);
}

// The spectra are read as pairs of doubles (re, im), which std::complex guarantees.

ORVANE_WIDE_VECTOR_CLONES
void add_power(const std::complex<double>* X, Index lines, double* acc) {
    const double* v = reinterpret_cast<const double*>(X);
    for (Index k = 0; k < lines; ++k) acc[k] += v[2 * k] * v[2 * k] + v[2 * k + 1] * v[2 * k + 1];
}

ORVANE_WIDE_VECTOR_CLONES
void scaled_power(const std::complex<double>* X, const double* scale, Index lines, double* out) {
    const double* v = reinterpret_cast<const double*>(X);
    for (Index k = 0; k < lines; ++k)
        out[k] = scale[k] * (v[2 * k] * v[2 * k] + v[2 * k + 1] * v[2 * k + 1]);
}

ORVANE_WIDE_VECTOR_CLONES
void add_cross(const std::complex<double>* X, const std::complex<double>* Y, Index lines,
               double* yy, std::complex<double>* xy) {
    const double* x = reinterpret_cast<const double*>(X);
    const double* y = reinterpret_cast<const double*>(Y);
    double* c = reinterpret_cast<double*>(xy);
    for (Index k = 0; k < lines; ++k) {
        const double xr = x[2 * k], xi = x[2 * k + 1];
        const double yr = y[2 * k], yi = y[2 * k + 1];
        yy[k] += yr * yr + yi * yi;
        c[2 * k] += xr * yr + xi * yi;  // conj(X) Y
        c[2 * k + 1] += xr * yi - xi * yr;
    }
}

ORVANE_WIDE_VECTOR_CLONES
void add_auto_cross(const std::complex<double>* X, const std::complex<double>* Y, Index lines,
                    double* xx, double* yy, std::complex<double>* xy) {
    const double* x = reinterpret_cast<const double*>(X);
    const double* y = reinterpret_cast<const double*>(Y);
    double* c = reinterpret_cast<double*>(xy);
    for (Index k = 0; k < lines; ++k) {
        const double xr = x[2 * k], xi = x[2 * k + 1];
        const double yr = y[2 * k], yi = y[2 * k + 1];
        xx[k] += xr * xr + xi * xi;
        yy[k] += yr * yr + yi * yi;
        c[2 * k] += xr * yr + xi * yi;  // conj(X) Y
        c[2 * k + 1] += xr * yi - xi * yr;
    }
}

}  // namespace dsp
