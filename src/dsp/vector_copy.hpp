#pragma once
// Inside the signal processing (and for the programs that report which copy ran): the
// copies of the hot loops that are built for the vector units of different processors, and
// which of them runs.
//
// Where the compiler can build code for a wider vector unit than the baseline instruction
// set and the program can ask the processor what it has (GCC on x86-64 Linux:
// ORVANE_VECTOR_COPIES is 1), every kernel comes in three copies: one for AVX-512 (32
// registers of eight doubles), one for AVX2 (16 registers of four doubles) and the portable
// one, plain C++ for the baseline. Elsewhere only the portable copy is built. The copies
// differ in their vector widths, tiles and loop shapes, never in their arithmetic: every
// value is the same products and sums in the same order, each product rounded on its own
// (the library is built without fused multiply-add), so results do not depend on the
// processor or on the copy.

#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__linux__)
#define ORVANE_VECTOR_COPIES 1
// Put on the entry functions of a copy (plain functions or function templates, not inline
// ones); the always-inline helpers they call are then built for the same instruction set.
#define ORVANE_AVX2_COPY __attribute__((target("avx2")))
#define ORVANE_AVX512_COPY __attribute__((target("avx512f")))
#else
#define ORVANE_VECTOR_COPIES 0
#endif

namespace dsp {

enum class VectorCopy { baseline, avx2, avx512 };

// The copy that runs on this processor: the widest one it has, unless the build forces one
// (the CMake option ORVANE_VECTOR_COPY, for measuring and testing one copy on any machine).
// A build that forces a copy the processor lacks stops with a message on stderr at the first
// kernel rather than at an illegal instruction somewhere inside one.
VectorCopy vector_copy();

// "baseline", "avx2" or "avx512".
const char* vector_copy_name(VectorCopy copy);

}  // namespace dsp
