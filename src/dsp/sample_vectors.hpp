#pragma once
// Inside the signal processing only, for the vector copies of the kernels (vectors.hpp):
// consecutive samples of one column (stride 1) read as a vector of doubles, the values that
// Column defines (signal.hpp), each step rounded on its own as in the scalar form beside it.
// One reader per sample type, as stored or calibrated: `one` reads sample i, `vector` the
// V's width of samples from p on.

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "dsp/signal.hpp"
#include "dsp/vectors.hpp"

#if ORVANE_VECTOR_COPIES

#include <immintrin.h>

namespace dsp::sample_vectors {

#define ORVANE_INLINE __attribute__((always_inline)) inline
#define ORVANE_AVX2_INLINE __attribute__((always_inline, target("avx2"))) inline

// The doubles of a V.
template <class V>
inline constexpr int WIDTH = sizeof(V) / sizeof(double);

// As many samples of type T as V holds doubles, in one vector.
template <class T, class V>
struct SamplesOf {
    typedef T type __attribute__((vector_size(WIDTH<V> * sizeof(T))));
};

template <class T, class V>
ORVANE_INLINE void load_samples(const T* p, typename SamplesOf<T, V>::type& s) {
    std::memcpy(&s, p, sizeof s);
}

// The samples as doubles, exactly. Four floats in one conversion of a whole register: the
// compiler's own conversion of that vector goes two samples at a time.
template <class V, class S>
ORVANE_INLINE void to_doubles(const S& s, V& v) {
    v = __builtin_convertvector(s, V);
}

ORVANE_AVX2_INLINE void to_doubles(const SamplesOf<float, Four>::type& s, Four& v) {
    v = _mm256_cvtps_pd(s);
}

// The samples as stored.
template <class T>
struct AsStored {
    using Sample = T;
    double one(const T* p, Index i) const { return static_cast<double>(p[i]); }
    template <class V>
    ORVANE_AVX2_INLINE void vector(const T* p, V& v) const {
        if constexpr (std::is_same_v<T, double>) {
            load(v, p);
        } else {
            typename SamplesOf<T, V>::type s;
            load_samples<T, V>(p, s);
            to_doubles(s, v);
        }
    }
};

// Floating-point samples times the scale in their own type, then as doubles less the mean.
template <class T>
struct CalibratedFloating {
    using Sample = T;
    T scale;
    double mean;
    double one(const T* p, Index i) const {
        const double product = static_cast<double>(static_cast<T>(p[i] * scale));
        return product - mean;
    }
    template <class V>
    ORVANE_AVX2_INLINE void vector(const T* p, V& v) const {
        if constexpr (std::is_same_v<T, double>) {
            V x;
            load(x, p);
            x = x * scale;
            v = x - mean;
        } else {
            typename SamplesOf<T, V>::type x;
            load_samples<T, V>(p, x);
            x = x * scale;
            to_doubles(x, v);
            v = v - mean;
        }
    }
};

// Integer samples as doubles, times the scale, less the mean.
template <class T>
struct CalibratedInteger {
    using Sample = T;
    double scale;
    double mean;
    double one(const T* p, Index i) const {
        const double product = static_cast<double>(p[i]) * scale;
        return product - mean;
    }
    template <class V>
    ORVANE_AVX2_INLINE void vector(const T* p, V& v) const {
        typename SamplesOf<T, V>::type s;
        load_samples<T, V>(p, s);
        to_doubles(s, v);
        v = v * scale;
        v = v - mean;
    }
};

// f(reader, samples) for column c, whose samples are of type T, as stored or calibrated.
template <class T, class F>
ORVANE_AVX2_INLINE void visit_typed(const Column& c, F&& f) {
    const T* p = static_cast<const T*>(c.data);
    if (c.plain()) {
        f(AsStored<T>{}, p);
    } else if constexpr (std::is_floating_point_v<T>) {
        f(CalibratedFloating<T>{static_cast<T>(c.scale), c.mean}, p);
    } else {
        f(CalibratedInteger<T>{c.scale, c.mean}, p);
    }
}

// f(reader, samples) with the reader of column c's type and calibration and its first
// sample. Built, as f must be, for the vector unit of the copy that inlines it.
template <class F>
ORVANE_AVX2_INLINE void visit_samples(const Column& c, F&& f) {
    switch (c.type) {
        case SampleType::float32: visit_typed<float>(c, f); break;
        case SampleType::int16: visit_typed<std::int16_t>(c, f); break;
        case SampleType::int32: visit_typed<std::int32_t>(c, f); break;
        case SampleType::float64: visit_typed<double>(c, f); break;
    }
}

#undef ORVANE_INLINE
#undef ORVANE_AVX2_INLINE

}  // namespace dsp::sample_vectors

#endif
