#pragma once
// Inside the signal processing only. Eight doubles worked on element by element in one
// vector value, where the compiler has the notion (GCC and clang; ORVANE_HAVE_EIGHT is 1):
// the hot loops write their sums out in these, so that every copy of a loop does the same
// operations in the same order whatever the vector width. Elsewhere the loops take their
// plain forms.

#include <cstring>

#if defined(__GNUC__)
#define ORVANE_HAVE_EIGHT 1

namespace dsp {

typedef double Eight __attribute__((vector_size(8 * sizeof(double))));

#if defined(__clang__)
#define ORVANE_SHUFFLE(a, b, ...) __builtin_shufflevector((a), (b), __VA_ARGS__)
#else
typedef long long EightIndex __attribute__((vector_size(8 * sizeof(long long))));
#define ORVANE_SHUFFLE(a, b, ...) __builtin_shuffle((a), (b), ::dsp::EightIndex{__VA_ARGS__})
#endif

// Loads and stores through memcpy (the buffers need no particular alignment); vectors go by
// reference, since a by-value vector would take a different calling convention in each
// copy of a loop.
__attribute__((always_inline)) inline void load_eight(Eight& v, const double* p) {
    std::memcpy(&v, p, sizeof v);
}

__attribute__((always_inline)) inline void store_eight(double* p, const Eight& v) {
    std::memcpy(p, &v, sizeof v);
}

// m[k][c] becomes m[c][k]: three rounds of swapping halves, quarters and single values.
__attribute__((always_inline)) inline void transpose(Eight (&m)[8]) {
    Eight t[8];
    for (int k = 0; k < 8; k += 2) {
        t[k] = ORVANE_SHUFFLE(m[k], m[k + 1], 0, 8, 2, 10, 4, 12, 6, 14);
        t[k + 1] = ORVANE_SHUFFLE(m[k], m[k + 1], 1, 9, 3, 11, 5, 13, 7, 15);
    }
    for (int k = 0; k < 8; k += 4)
        for (int h = 0; h < 2; ++h) {
            m[k + h] = ORVANE_SHUFFLE(t[k + h], t[k + h + 2], 0, 1, 8, 9, 4, 5, 12, 13);
            m[k + h + 2] = ORVANE_SHUFFLE(t[k + h], t[k + h + 2], 2, 3, 10, 11, 6, 7, 14, 15);
        }
    for (int c = 0; c < 4; ++c) {
        t[c] = ORVANE_SHUFFLE(m[c], m[c + 4], 0, 1, 2, 3, 8, 9, 10, 11);
        t[c + 4] = ORVANE_SHUFFLE(m[c], m[c + 4], 4, 5, 6, 7, 12, 13, 14, 15);
    }
    for (int c = 0; c < 8; ++c) m[c] = t[c];
}

}  // namespace dsp

#else
#define ORVANE_HAVE_EIGHT 0
#endif
