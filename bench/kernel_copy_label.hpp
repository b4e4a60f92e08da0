#pragma once
// The label of every row of the signal-processing benchmarks: the copy of the kernels that
// ran (avx512, avx2 or baseline), so that figures from different processors and builds can be
// told apart.

#include <benchmark/benchmark.h>

#include "dsp/vector_copy.hpp"

namespace bench_support {

inline void label_kernel_copy(benchmark::State& state) {
    state.SetLabel(dsp::vector_copy_name(dsp::vector_copy()));
}

}  // namespace bench_support
