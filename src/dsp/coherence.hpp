#pragma once
// Ordinary (magnitude-squared) coherence between one reference channel and one or more
// responses, averaged over the windowed blocks of the block rule in spectral.hpp.
// A free function without state; inputs are views, never modified, converted or copied
// whole. Failures are common::UserError with the messages the user reads.

#include <Eigen/Core>

#include <cstdint>
#include <string_view>

#include "dsp/signal.hpp"

namespace dsp {

struct CoherenceResult {
    Eigen::VectorXd f;  // nf frequency lines in Hz
    Eigen::MatrixXd C;  // nf x responses, from 0 to 1
    Index navg = 0;     // blocks averaged, at least 2
};

// C[k, n] = |sum_b conj(X_b[k]) Y_b[k, n]|^2 / (sum_b |X_b[k]|^2 sum_b |Y_b[k, n]|^2), 0 where
// the denominator is 0 and never above 1. `x` must be a 1-D set; `y` may be 1-D or 2-D with
// the same number of rows. The sample types may differ between the columns (the channels may
// come from files of different sample formats).
CoherenceResult coherence(const ColumnSet& x, const ColumnSet& y, double fs, Index nfft,
                          double overlap = 0.5, std::string_view window = "hann");

}  // namespace dsp
