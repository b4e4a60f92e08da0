#pragma once
// Inside the signal processing only. Where the compiler can build a second copy of a hot
// loop for the wider vector units of newer processors and pick one when the program loads,
// ORVANE_WIDE_VECTOR_CLONES asks for it; elsewhere the loop is built once for the baseline
// instruction set. Both copies do the same operations in the same order, so results do not
// depend on the processor. Put it on plain (non-template, non-inline) functions.

#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__linux__)
#define ORVANE_WIDE_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define ORVANE_WIDE_VECTOR_CLONES
#endif
