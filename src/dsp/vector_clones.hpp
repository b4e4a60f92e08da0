#pragma once
// Inside the signal processing only. Where the compiler can build further copies of a hot
// loop for the wider vector units of newer processors and pick one when the program loads,
// ORVANE_WIDE_VECTOR_CLONES asks for them; elsewhere the loop is built once for the baseline
// instruction set. Every copy does the same operations in the same order, so results do not
// depend on the processor: products and sums are never fused into one rounding (the wider
// units have fused multiply-add, which the compiler would otherwise use in their copies).
// Put it on plain (non-template, non-inline) functions.

#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__linux__)
#define ORVANE_WIDE_VECTOR_CLONES                                                           \
    __attribute__((target_clones("avx512f", "avx2", "default"), optimize("fp-contract=off")))
#else
#define ORVANE_WIDE_VECTOR_CLONES
#endif
