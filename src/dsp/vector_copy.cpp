#include "dsp/vector_copy.hpp"

#include <cstdio>
#include <cstdlib>

namespace dsp {

namespace {

#if ORVANE_VECTOR_COPIES
bool processor_has(VectorCopy copy) {
    switch (copy) {
    case VectorCopy::avx512: return __builtin_cpu_supports("avx512f");
    case VectorCopy::avx2: return __builtin_cpu_supports("avx2");
    case VectorCopy::baseline: return true;
    }
    return false;
}
#endif

}  // namespace

VectorCopy vector_copy() {
#if defined(ORVANE_FORCE_VECTOR_COPY)
    constexpr VectorCopy forced = VectorCopy::ORVANE_FORCE_VECTOR_COPY;
#if !ORVANE_VECTOR_COPIES
    static_assert(forced == VectorCopy::baseline,
                  "this compiler and system build the baseline copy only");
    return forced;
#else
    if (!processor_has(forced)) {
        std::fprintf(stderr, "This build runs the %s copy of its kernels only, which this "
                             "processor cannot run.\n", vector_copy_name(forced));
        std::abort();
    }
    return forced;
#endif
#elif ORVANE_VECTOR_COPIES
    if (processor_has(VectorCopy::avx512)) return VectorCopy::avx512;
    if (processor_has(VectorCopy::avx2)) return VectorCopy::avx2;
    return VectorCopy::baseline;
#else
    return VectorCopy::baseline;
#endif
}

const char* vector_copy_name(VectorCopy copy) {
    switch (copy) {
    case VectorCopy::avx512: return "avx512";
    case VectorCopy::avx2: return "avx2";
    case VectorCopy::baseline: return "baseline";
    }
    return "unknown";
}

}  // namespace dsp
