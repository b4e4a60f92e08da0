#include "dsp/vector_copy.hpp"

#include <gtest/gtest.h>

namespace {

// The names are the labels the benchmarks print, so that figures can be told apart.
TEST(VectorCopy, EveryCopyHasTheNameItIsForcedBy) {
    EXPECT_STREQ(dsp::vector_copy_name(dsp::VectorCopy::baseline), "baseline");
    EXPECT_STREQ(dsp::vector_copy_name(dsp::VectorCopy::avx2), "avx2");
    EXPECT_STREQ(dsp::vector_copy_name(dsp::VectorCopy::avx512), "avx512");
}

#if defined(ORVANE_FORCE_VECTOR_COPY)
// A build that forces a copy runs that one, so that its tests test it.
TEST(VectorCopy, TheForcedCopyIsTheOneThatRuns) {
    EXPECT_EQ(dsp::vector_copy(), dsp::VectorCopy::ORVANE_FORCE_VECTOR_COPY);
}
#endif

}  // namespace
