// The AVX-512 copy of the cross-spectral sums: a chunk of one block and channel is one
// register of eight doubles, and a tile of four rows against two columns keeps its 16 sums
// and the columns in 21 of the 32 registers.

#include "dsp/cross_sums.hpp"

#if ORVANE_VECTOR_COPIES

#include "dsp/vectors.hpp"
#include "dsp/cross_tiles.hpp"

namespace dsp {

namespace {

ORVANE_AVX512_COPY
void add_chunk(const double* z, Index channel_step, Index block_step, Index channels,
               Index blocks, double* sums, bool ahead) {
    tiles::add_chunk<Eight, 4>(z, channel_step, block_step, channels, blocks, sums, ahead);
}

}  // namespace

const CrossSums AVX512_CROSS_SUMS{add_chunk};

}  // namespace dsp

#endif
