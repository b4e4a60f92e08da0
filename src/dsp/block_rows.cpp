// In the vector copies the rows are read as many channels at a time as a register holds
// doubles (eight for AVX-512, four for AVX2): as many rows of that many samples are
// converted (and calibrated), turned around in registers (channels of consecutive samples)
// and multiplied by the window's values, so that every load and store is a whole vector.

#include "dsp/block_rows.hpp"

#include <cstring>
#include <type_traits>

#include "dsp/vector_clones.hpp"
#include "dsp/vector_copy.hpp"
#include "dsp/vectors.hpp"

#if ORVANE_VECTOR_COPIES
#include <immintrin.h>
#endif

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

#if ORVANE_VECTOR_COPIES

#define ORVANE_INLINE __attribute__((always_inline)) inline
#define ORVANE_AVX2_INLINE __attribute__((always_inline, target("avx2"))) inline

typedef float FourFloats __attribute__((vector_size(4 * sizeof(float))));
typedef float EightFloats __attribute__((vector_size(8 * sizeof(float))));

// Four or eight floats as doubles. The four in one conversion of a whole register: the
// compiler's own conversion of this vector goes two samples at a time and puts the pairs
// together.
ORVANE_AVX2_INLINE void to_doubles(const FourFloats& f, Four& v) { v = _mm256_cvtps_pd(f); }
ORVANE_INLINE void to_doubles(const EightFloats& f, Eight& v) {
    v = __builtin_convertvector(f, Eight);
}

// The floats beside a vector of doubles.
template <class V>
using FloatsOf = std::conditional_t<sizeof(V) == sizeof(Four), FourFloats, EightFloats>;

// The values of the channels c0 ... of a row, as many as V holds.
template <class V, class T>
ORVANE_AVX2_INLINE void read_samples(const AsStored<T>&, const T* row, Index c0, V& v) {
    if constexpr (std::is_same_v<T, float>) {
        FloatsOf<V> f;
        std::memcpy(&f, row + c0, sizeof f);
        to_doubles(f, v);
    } else {
        load(v, row + c0);
    }
}

template <class V>
ORVANE_AVX2_INLINE void read_samples(const Calibrated<float>& read, const float* row, Index c0,
                                     V& v) {
    FloatsOf<V> x, s;
    std::memcpy(&x, row + c0, sizeof x);
    std::memcpy(&s, read.scale + c0, sizeof s);
    x = x * s;
    V m;
    load(m, read.mean + c0);
    to_doubles(x, v);
    v = v - m;
}

template <class V>
ORVANE_AVX2_INLINE void read_samples(const Calibrated<double>& read, const double* row,
                                     Index c0, V& v) {
    V x, s, m;
    load(x, row + c0);
    load(s, read.scale + c0);
    load(m, read.mean + c0);
    x = x * s;
    v = x - m;
}

// m[k][c] becomes m[c][k]: two rounds, single values within halves, then halves.
ORVANE_INLINE void transpose(Four (&m)[4]) {
    Four t[4];
    for (int k = 0; k < 4; k += 2) {
        t[k] = ORVANE_SHUFFLE4(m[k], m[k + 1], 0, 4, 2, 6);
        t[k + 1] = ORVANE_SHUFFLE4(m[k], m[k + 1], 1, 5, 3, 7);
    }
    for (int c = 0; c < 2; ++c) {
        m[c] = ORVANE_SHUFFLE4(t[c], t[c + 2], 0, 1, 4, 5);
        m[c + 2] = ORVANE_SHUFFLE4(t[c], t[c + 2], 2, 3, 6, 7);
    }
}

// m[k][c] becomes m[c][k]: three rounds of swapping halves, quarters and single values.
ORVANE_INLINE void transpose(Eight (&m)[8]) {
    Eight t[8];
    for (int k = 0; k < 8; k += 2) {
        t[k] = ORVANE_SHUFFLE8(m[k], m[k + 1], 0, 8, 2, 10, 4, 12, 6, 14);
        t[k + 1] = ORVANE_SHUFFLE8(m[k], m[k + 1], 1, 9, 3, 11, 5, 13, 7, 15);
    }
    for (int k = 0; k < 8; k += 4)
        for (int h = 0; h < 2; ++h) {
            m[k + h] = ORVANE_SHUFFLE8(t[k + h], t[k + h + 2], 0, 1, 8, 9, 4, 5, 12, 13);
            m[k + h + 2] = ORVANE_SHUFFLE8(t[k + h], t[k + h + 2], 2, 3, 10, 11, 6, 7, 14, 15);
        }
    for (int c = 0; c < 4; ++c) {
        t[c] = ORVANE_SHUFFLE8(m[c], m[c + 4], 0, 1, 2, 3, 8, 9, 10, 11);
        t[c + 4] = ORVANE_SHUFFLE8(m[c], m[c + 4], 4, 5, 6, 7, 12, 13, 14, 15);
    }
    for (int c = 0; c < 8; ++c) m[c] = t[c];
}

constexpr Index CACHE_LINE = 64;

// Asks for the `bytes` bytes of samples at `row`. Where rows lie at most a cache line apart
// (`narrow`), its first line is enough: a row that runs on into the next line shares that
// line with the start of the next row.
template <class T>
ORVANE_INLINE void ask_for_row(const T* row, Index bytes, bool narrow) {
    const char* p = reinterpret_cast<const char*>(row);
    __builtin_prefetch(p);
    if (narrow) return;
    for (Index at = CACHE_LINE; at < bytes; at += CACHE_LINE) __builtin_prefetch(p + at);
    __builtin_prefetch(p + bytes - 1);
}

// V holds L doubles: L rows of L channels at a time. Built for AVX2 at least, which the
// four-float conversion needs (and the AVX-512 copy has).
template <class V, class T, class Read>
ORVANE_AVX2_INLINE void window_vectors(const T* src, Index row_stride, Index channels,
                                       const Read& read, const double* w, Index n, double* dst,
                                       Index ld) {
    constexpr Index L = sizeof(V) / sizeof(double);
    // L rows at a time, all their channels before the next rows, so that each cache line of
    // samples is used up when it is read. The rows AHEAD on are asked for meanwhile: they
    // come from main memory, and the hardware's own guesses do not reach far enough.
    constexpr Index AHEAD = 64;
    const Index bytes = channels * static_cast<Index>(sizeof(T));
    const bool narrow = row_stride * static_cast<Index>(sizeof(T)) <= CACHE_LINE;
    const Index whole_rows = n - n % L;
    const Index whole_channels = channels - channels % L;
    for (Index i = 0; i < whole_rows; i += L) {
        V wi;
        load(wi, w + i);
        if (i + AHEAD + L <= n)
            for (Index k = 0; k < L; ++k)
                ask_for_row(src + (i + AHEAD + k) * row_stride, bytes, narrow);
        for (Index c0 = 0; c0 < whole_channels; c0 += L) {
            V m[L];
            for (Index k = 0; k < L; ++k) read_samples(read, src + (i + k) * row_stride, c0, m[k]);
            transpose(m);
            for (Index c = 0; c < L; ++c) {
                const V v = wi * m[c];
                store(dst + (c0 + c) * ld + i, v);
            }
        }
    }
    window_rest(src, row_stride, 0, whole_channels, read, w, whole_rows, n, dst, ld);
    // The channels beyond the last whole L, one at a time (a few strided reads of lines that
    // the vectors brought in).
    for (Index c = whole_channels; c < channels; ++c)
        for (Index i = 0; i < n; ++i) dst[c * ld + i] = w[i] * read.one(src + i * row_stride, c);
}

template <class T, class Read>
ORVANE_AVX512_COPY void window_avx512(const T* src, Index row_stride, Index channels,
                                      const Read& read, const double* w, Index n, double* dst,
                                      Index ld) {
    window_vectors<Eight>(src, row_stride, channels, read, w, n, dst, ld);
}

template <class T, class Read>
ORVANE_AVX2_COPY void window_avx2(const T* src, Index row_stride, Index channels,
                                  const Read& read, const double* w, Index n, double* dst,
                                  Index ld) {
    window_vectors<Four>(src, row_stride, channels, read, w, n, dst, ld);
}

#undef ORVANE_INLINE
#undef ORVANE_AVX2_INLINE

#endif

template <class T, class Read>
void window_by_copy(const T* src, Index row_stride, Index channels, const Read& read,
                    const double* w, Index n, double* dst, Index ld) {
#if ORVANE_VECTOR_COPIES
    switch (vector_copy()) {
    case VectorCopy::avx512:
        return window_avx512(src, row_stride, channels, read, w, n, dst, ld);
    case VectorCopy::avx2: return window_avx2(src, row_stride, channels, read, w, n, dst, ld);
    case VectorCopy::baseline: break;
    }
#endif
    window_rest(src, row_stride, 0, channels, read, w, 0, n, dst, ld);
}

}  // namespace

#if defined(__GNUC__)
namespace {

// Four doubles in one vector: the width whose shuffles every compiler turns into a few
// instructions on every vector unit (wider ones it may take apart value by value). The
// vector copies' own where they are built (vectors.hpp).
#if !ORVANE_VECTOR_COPIES
typedef double Four __attribute__((vector_size(4 * sizeof(double))));
#if defined(__clang__)
#define ORVANE_SHUFFLE4(a, b, ...) __builtin_shufflevector((a), (b), __VA_ARGS__)
#else
typedef long long FourIndex __attribute__((vector_size(4 * sizeof(long long))));
#define ORVANE_SHUFFLE4(a, b, ...) __builtin_shuffle((a), (b), FourIndex{__VA_ARGS__})
#endif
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

#if !ORVANE_VECTOR_COPIES
#undef ORVANE_SHUFFLE4
#endif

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

void window_rows(const float* src, Index row_stride, Index channels, const double* w, Index n,
                 double* dst, Index ld) {
    window_by_copy(src, row_stride, channels, AsStored<float>{}, w, n, dst, ld);
}

void window_rows(const double* src, Index row_stride, Index channels, const double* w, Index n,
                 double* dst, Index ld) {
    window_by_copy(src, row_stride, channels, AsStored<double>{}, w, n, dst, ld);
}

void window_rows(const float* src, Index row_stride, Index channels, const float* scale,
                 const double* mean, const double* w, Index n, double* dst, Index ld) {
    window_by_copy(src, row_stride, channels, Calibrated<float>{scale, mean}, w, n, dst, ld);
}

void window_rows(const double* src, Index row_stride, Index channels, const double* scale,
                 const double* mean, const double* w, Index n, double* dst, Index ld) {
    window_by_copy(src, row_stride, channels, Calibrated<double>{scale, mean}, w, n, dst, ld);
}

}  // namespace dsp
