// The rows are read eight channels at a time: eight rows of eight samples are converted
// (and calibrated), turned around in registers (eight channels of eight samples) and
// multiplied by the window's eight values, so that every load and store is a whole vector.

#include "dsp/block_rows.hpp"

#include <cstring>

#include "dsp/eight.hpp"
#include "dsp/vector_clones.hpp"

namespace dsp {

namespace {

// How the samples of a row become values: as stored...
template <class T>
struct AsStored {
    double one(const T* row, Index c) const { return static_cast<double>(row[c]); }
};

// ... or as a Column with a scale and a mean reads them, each step rounded on its own.
template <class T>
struct Calibrated {
    const T* scale;
    const double* mean;
    double one(const T* row, Index c) const {
        const double product = static_cast<double>(static_cast<T>(row[c] * scale[c]));
        return product - mean[c];
    }
};

// One sample of every channel from c0 on, for rows from i0 on, one value at a time.
template <class T, class Read>
inline void window_rest(const T* src, Index row_stride, Index c0, Index channels, const Read& read,
                        const double* w, Index i0, Index n, double* dst, Index ld) {
    for (Index i = i0; i < n; ++i) {
        const T* row = src + i * row_stride;
        for (Index c = c0; c < channels; ++c) dst[c * ld + i] = w[i] * read.one(row, c);
    }
}

#if ORVANE_HAVE_EIGHT

typedef float EightFloats __attribute__((vector_size(8 * sizeof(float))));

using ::dsp::load_eight;  // the doubles' form, beside the floats' below

__attribute__((always_inline)) inline void load_eight(Eight& v, const float* p) {
    EightFloats f;
    std::memcpy(&f, p, sizeof f);
    v = __builtin_convertvector(f, Eight);
}

// The eight values of channels c0 ... c0 + 7 of a row.
template <class T>
__attribute__((always_inline)) inline void read_eight(const AsStored<T>&, const T* row, Index c0,
                                                      Eight& v) {
    load_eight(v, row + c0);
}

__attribute__((always_inline)) inline void read_eight(const Calibrated<float>& read,
                                                      const float* row, Index c0, Eight& v) {
    EightFloats x, s;
    std::memcpy(&x, row + c0, sizeof x);
    std::memcpy(&s, read.scale + c0, sizeof s);
    x = x * s;
    Eight m;
    load_eight(m, read.mean + c0);
    v = __builtin_convertvector(x, Eight) - m;
}

__attribute__((always_inline)) inline void read_eight(const Calibrated<double>& read,
                                                      const double* row, Index c0, Eight& v) {
    Eight x, s, m;
    load_eight(x, row + c0);
    load_eight(s, read.scale + c0);
    load_eight(m, read.mean + c0);
    x = x * s;
    v = x - m;
}

constexpr Index CACHE_LINE = 64;

// Asks for the `bytes` bytes of samples at `row`. Where rows lie at most a cache line apart
// (`narrow`), its first line is enough: a row that runs on into the next line shares that
// line with the start of the next row.
template <class T>
__attribute__((always_inline)) inline void ask_for_row(const T* row, Index bytes, bool narrow) {
    const char* p = reinterpret_cast<const char*>(row);
    __builtin_prefetch(p);
    if (narrow) return;
    for (Index at = CACHE_LINE; at < bytes; at += CACHE_LINE) __builtin_prefetch(p + at);
    __builtin_prefetch(p + bytes - 1);
}

template <class T, class Read>
__attribute__((always_inline)) inline void window_any(const T* src, Index row_stride,
                                                      Index channels, const Read& read,
                                                      const double* w, Index n, double* dst,
                                                      Index ld) {
    // Eight rows at a time, all their channels before the next rows, so that each cache line
    // of samples is used up when it is read. The rows AHEAD on are asked for meanwhile: they
    // come from main memory, and the hardware's own guesses do not reach far enough.
    constexpr Index AHEAD = 64;
    const Index bytes = channels * static_cast<Index>(sizeof(T));
    const bool narrow = row_stride * static_cast<Index>(sizeof(T)) <= CACHE_LINE;
    const Index whole_rows = n - n % 8;
    const Index whole_channels = channels - channels % 8;
    for (Index i = 0; i < whole_rows; i += 8) {
        Eight wi;
        load_eight(wi, w + i);
        if (i + AHEAD + 8 <= n)
            for (int k = 0; k < 8; ++k) ask_for_row(src + (i + AHEAD + k) * row_stride, bytes, narrow);
        for (Index c0 = 0; c0 < whole_channels; c0 += 8) {
            Eight m[8];
            for (int k = 0; k < 8; ++k) read_eight(read, src + (i + k) * row_stride, c0, m[k]);
            transpose(m);
            for (int c = 0; c < 8; ++c) {
                const Eight v = wi * m[c];
                std::memcpy(dst + (c0 + c) * ld + i, &v, sizeof v);
            }
        }
    }
    window_rest(src, row_stride, 0, whole_channels, read, w, whole_rows, n, dst, ld);
    // The channels beyond the last eight, one at a time (a few strided reads of lines that
    // the eights brought in).
    for (Index c = whole_channels; c < channels; ++c)
        for (Index i = 0; i < n; ++i) dst[c * ld + i] = w[i] * read.one(src + i * row_stride, c);
}

#else

template <class T, class Read>
inline void window_any(const T* src, Index row_stride, Index channels, const Read& read,
                       const double* w, Index n, double* dst, Index ld) {
    window_rest(src, row_stride, 0, channels, read, w, 0, n, dst, ld);
}

#endif

}  // namespace

#if defined(__GNUC__)
namespace {

// Four doubles in one vector: the width whose shuffles every compiler turns into a few
// instructions on every vector unit (wider ones it may take apart value by value).
typedef double Four __attribute__((vector_size(4 * sizeof(double))));
#if defined(__clang__)
#define ORVANE_SHUFFLE4(a, b, ...) __builtin_shufflevector((a), (b), __VA_ARGS__)
#else
typedef long long FourIndex __attribute__((vector_size(4 * sizeof(long long))));
#define ORVANE_SHUFFLE4(a, b, ...) __builtin_shuffle((a), (b), FourIndex{__VA_ARGS__})
#endif

// Four lines of four blocks: in + b * in_stride holds block b's lines, out + k * out_stride
// receives line k of the four blocks.
__attribute__((always_inline)) inline void four_by_four(const double* in, Index in_stride,
                                                        double* out, Index out_stride) {
    // Written out value by value: arrays of vectors would go through memory.
    Four r0, r1, r2, r3;
    std::memcpy(&r0, in, sizeof r0);
    std::memcpy(&r1, in + in_stride, sizeof r1);
    std::memcpy(&r2, in + 2 * in_stride, sizeof r2);
    std::memcpy(&r3, in + 3 * in_stride, sizeof r3);
    const Four t0 = ORVANE_SHUFFLE4(r0, r1, 0, 4, 2, 6);
    const Four t1 = ORVANE_SHUFFLE4(r0, r1, 1, 5, 3, 7);
    const Four t2 = ORVANE_SHUFFLE4(r2, r3, 0, 4, 2, 6);
    const Four t3 = ORVANE_SHUFFLE4(r2, r3, 1, 5, 3, 7);
    const Four o0 = ORVANE_SHUFFLE4(t0, t2, 0, 1, 4, 5);
    const Four o1 = ORVANE_SHUFFLE4(t1, t3, 0, 1, 4, 5);
    const Four o2 = ORVANE_SHUFFLE4(t0, t2, 2, 3, 6, 7);
    const Four o3 = ORVANE_SHUFFLE4(t1, t3, 2, 3, 6, 7);
    std::memcpy(out, &o0, sizeof o0);
    std::memcpy(out + out_stride, &o1, sizeof o1);
    std::memcpy(out + 2 * out_stride, &o2, sizeof o2);
    std::memcpy(out + 3 * out_stride, &o3, sizeof o3);
}

#undef ORVANE_SHUFFLE4

}  // namespace
#endif

ORVANE_WIDE_VECTOR_CLONES
void blocks_to_rows(const double* in, Index in_stride, Index count, Index lines, double* out,
                    Index out_stride) {
    Index k0 = 0;
    Index j0 = 0;
#if defined(__GNUC__)
    // Four lines of four blocks at a time, turned around in registers.
    const Index whole_blocks = count - count % 4;
    for (; k0 + 4 <= lines; k0 += 4)
        for (Index j = 0; j < whole_blocks; j += 4)
            four_by_four(in + j * in_stride + k0, in_stride, out + k0 * out_stride + j, out_stride);
    j0 = whole_blocks;
#endif
    // What the fours left: the last lines of the whole fours of blocks, then every line of
    // the blocks beyond them.
    for (Index k = k0; k < lines; ++k)
        for (Index j = 0; j < j0; ++j) out[k * out_stride + j] = in[j * in_stride + k];
    for (Index k = 0; k < lines; ++k)
        for (Index j = j0; j < count; ++j) out[k * out_stride + j] = in[j * in_stride + k];
}

ORVANE_WIDE_VECTOR_CLONES
void window_rows(const float* src, Index row_stride, Index channels, const double* w, Index n,
                 double* dst, Index ld) {
    window_any(src, row_stride, channels, AsStored<float>{}, w, n, dst, ld);
}

ORVANE_WIDE_VECTOR_CLONES
void window_rows(const double* src, Index row_stride, Index channels, const double* w, Index n,
                 double* dst, Index ld) {
    window_any(src, row_stride, channels, AsStored<double>{}, w, n, dst, ld);
}

ORVANE_WIDE_VECTOR_CLONES
void window_rows(const float* src, Index row_stride, Index channels, const float* scale,
                 const double* mean, const double* w, Index n, double* dst, Index ld) {
    window_any(src, row_stride, channels, Calibrated<float>{scale, mean}, w, n, dst, ld);
}

ORVANE_WIDE_VECTOR_CLONES
void window_rows(const double* src, Index row_stride, Index channels, const double* scale,
                 const double* mean, const double* w, Index n, double* dst, Index ld) {
    window_any(src, row_stride, channels, Calibrated<double>{scale, mean}, w, n, dst, ld);
}

}  // namespace dsp
