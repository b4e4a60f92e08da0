#pragma once
// Inside the signal processing only: for hot loops whose source is the same in every copy of
// the kernels (vector_copy.hpp) and whose vectorisation is left to the compiler.
// ORVANE_WIDE_VECTOR_CLONES builds such a loop once per copy where copies are built, the
// one for the processor picked as the program loads by the rule vector_copy() follows; a
// build that forces a copy builds that one only. The library is built without fused
// multiply-add, so every copy gives the same results. Put it on plain (non-template,
// non-inline) functions.

#include "dsp/vector_copy.hpp"

// The copies' names, as ORVANE_FORCE_VECTOR_COPY gives them, as numbers the preprocessor
// compares.
#define ORVANE_COPY_NUMBER_baseline 1
#define ORVANE_COPY_NUMBER_avx2 2
#define ORVANE_COPY_NUMBER_avx512 3
#define ORVANE_COPY_NUMBER_OF(copy) ORVANE_COPY_NUMBER_JOIN(copy)
#define ORVANE_COPY_NUMBER_JOIN(copy) ORVANE_COPY_NUMBER_##copy

#if !ORVANE_VECTOR_COPIES
#define ORVANE_WIDE_VECTOR_CLONES
#elif !defined(ORVANE_FORCE_VECTOR_COPY)
#define ORVANE_WIDE_VECTOR_CLONES __attribute__((target_clones("avx512f", "avx2", "default")))
#elif ORVANE_COPY_NUMBER_OF(ORVANE_FORCE_VECTOR_COPY) == ORVANE_COPY_NUMBER_avx512
#define ORVANE_WIDE_VECTOR_CLONES ORVANE_AVX512_COPY
#elif ORVANE_COPY_NUMBER_OF(ORVANE_FORCE_VECTOR_COPY) == ORVANE_COPY_NUMBER_avx2
#define ORVANE_WIDE_VECTOR_CLONES ORVANE_AVX2_COPY
#else
#define ORVANE_WIDE_VECTOR_CLONES
#endif
