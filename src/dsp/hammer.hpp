#pragma once
// Transfer functions from a hammer test: one block per hit, no window.
//
// The hits are found in the force signal itself; every usable hit gives one block that
// starts a little before the hit and holds no second hit in its second half. The transfer
// functions are the H1 estimate over all hit blocks, and `tail` tells whether the responses
// have died out by the end of the blocks.
//
// Free functions without state; signals are column sets (any mix of sample types, calibrated
// and less their mean as they are read), never modified or copied whole. Failures a user can
// cause are common::UserError; shapes that do not fit are std::invalid_argument.

#include <Eigen/Core>

#include <vector>

#include "dsp/line_array.hpp"
#include "dsp/signal.hpp"

namespace dsp {

// A hit rises above this fraction of the force's largest deviation from its median.
inline constexpr double THRESHOLD = 0.1;

struct HammerTransferFunctions {
    Eigen::VectorXd f;  // nf frequency lines in Hz
    ComplexLines H;     // nf x 1 x N, response unit per force unit
    Index hits = 0;     // blocks (hits) used
    // Amplitude ratio of the last tenth of the hit blocks to their loudest tenth, worst
    // response: near 0 when the responses have died out, 1 when the end is the loudest.
    double tail = 0;
};

// Ascending start samples of the usable hits of a force (one channel) for blocks of nfft
// samples. Each block begins max(2, nfft / 50) samples before its hit's rising edge.
std::vector<Index> find_hits(const ColumnSet& force, Index nfft);

// Transfer functions from `force` (one channel) to every column of `y` (same rows), one
// unwindowed block of nfft samples per hit. No usable hit is a UserError.
HammerTransferFunctions hammer_transfer_functions(const ColumnSet& force, const ColumnSet& y,
                                                  double fs, Index nfft);

}  // namespace dsp
