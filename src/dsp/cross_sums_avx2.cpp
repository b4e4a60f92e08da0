// The AVX2 copy of the cross-spectral sums: a register of four doubles holds half a chunk
// (two lines), so each tile is summed in two passes, one per half, and a tile of two rows
// against two columns keeps its 8 sums, the columns and their swapped forms in 13 of the 16
// registers, where the four rows of the wider copy would spill.

#include "dsp/cross_sums.hpp"

#if ORVANE_VECTOR_COPIES

#include "dsp/vectors.hpp"
#include "dsp/cross_tiles.hpp"

namespace dsp {

namespace {

ORVANE_AVX2_COPY
void add_chunk(const double* z, Index channel_step, Index block_step, Index channels,
               Index blocks, double* sums, bool ahead) {
    tiles::add_chunk<Four, 2>(z, channel_step, block_step, channels, blocks, sums, ahead);
}

}  // namespace

const CrossSums AVX2_CROSS_SUMS{add_chunk};

}  // namespace dsp

#endif
