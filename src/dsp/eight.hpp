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

}  // namespace dsp

#else
#define ORVANE_HAVE_EIGHT 0
#endif
