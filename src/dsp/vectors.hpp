#pragma once
// Inside the signal processing only, for the vector copies of the kernels (vector_copy.hpp):
// doubles worked on element by element in one vector value, in the width of each copy's
// registers: Four for AVX2 (256 bits), Eight for AVX-512 (512 bits). A copy that works in
// vectors wider than its registers gets their shuffles element by element and its tiles
// spilled, so each copy keeps to its own width.

#include "dsp/vector_copy.hpp"

#if ORVANE_VECTOR_COPIES

#include <cstring>

namespace dsp {

typedef double Four __attribute__((vector_size(4 * sizeof(double))));
typedef double Eight __attribute__((vector_size(8 * sizeof(double))));
typedef long long FourIndex __attribute__((vector_size(4 * sizeof(long long))));
typedef long long EightIndex __attribute__((vector_size(8 * sizeof(long long))));

// The elements of a and b (b's numbered on from a's) in the order given.
#define ORVANE_SHUFFLE4(a, b, ...) __builtin_shuffle((a), (b), ::dsp::FourIndex{__VA_ARGS__})
#define ORVANE_SHUFFLE8(a, b, ...) __builtin_shuffle((a), (b), ::dsp::EightIndex{__VA_ARGS__})

// Loads and stores through memcpy (the buffers need no particular alignment); vectors go by
// reference, since a by-value vector would take a different calling convention in each copy.
template <class V>
__attribute__((always_inline)) inline void load(V& v, const double* p) {
    std::memcpy(&v, p, sizeof v);
}

template <class V>
__attribute__((always_inline)) inline void store(double* p, const V& v) {
    std::memcpy(p, &v, sizeof v);
}

// The elements of each (re, im) pair swapped: (im, re), within the register's halves.
__attribute__((always_inline)) inline void swap_pairs(const Four& in, Four& out) {
    out = ORVANE_SHUFFLE4(in, in, 1, 0, 3, 2);
}

__attribute__((always_inline)) inline void swap_pairs(const Eight& in, Eight& out) {
    out = ORVANE_SHUFFLE8(in, in, 1, 0, 3, 2, 5, 4, 7, 6);
}

}  // namespace dsp

#endif
