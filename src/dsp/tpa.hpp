#pragma once
// Transfer path analysis: how much each input point contributes to each target during
// operation, when the operational forces cannot be measured. From transfer functions of a
// test (inputs to K indicators, H_a, and to N targets, H_y) and an operational recording of
// the same indicators and targets, the operational inputs are estimated per line as
// X = A T with T the pseudo-inverse of H_a; their cross-spectra T^H G_aa T then drive the
// targets through H_y as in the partial coherence contributions.
//
// Free functions without state; signals are column sets (any mix of sample types, calibrated
// and less their mean as they are read), never modified or copied whole. Failures a user can
// cause are common::UserError; shapes that do not fit are std::invalid_argument.

#include <Eigen/Core>

#include <string_view>

#include "dsp/line_array.hpp"
#include "dsp/signal.hpp"

namespace dsp {

// Fields in the order the pages read them. M inputs, K indicators, N targets, nf lines.
struct TpaResult {
    Eigen::VectorXd f;          // nf frequency lines in Hz
    ComplexLines H_indicator;   // nf x M x K, the given H_a
    ComplexLines H_target;      // nf x M x N, the given H_y
    Eigen::MatrixXd inputs;     // nf x M, estimated input PSDs during operation
    Eigen::MatrixXd measured;   // nf x N, the targets' operational PSDs
    Eigen::MatrixXd total;      // nf x N, the targets' PSD all inputs explain, >= 0
    RealLines sources;          // nf x M x N, each input's own contribution
    Eigen::VectorXd condition;  // nf, largest / smallest singular value of H_a, +inf if 0
    Index navg_op = 0;          // blocks of the operational data
};

// The result of tpa_contributions: the TPA record and, last, the test's block count.
struct TpaRunningResult : TpaResult {
    Index navg = 0;  // blocks of the transfer-function data
};

// Relative cut-off of the pseudo-inverse of H_a: the usual machine-precision default, since
// H_a is neither normalised nor expected to be near singular.
inline constexpr double TPA_CUTOFF = 1e-15;

// Contributions from given transfer functions and operational indicators a_op (samples x K)
// and targets y_op (samples x N), analysed with fs, nfft, overlap and window; the transfer
// functions must have nfft / 2 + 1 lines at the same fs. Fails, before any spectrum is
// computed, when K < M or when a_op, y_op do not have K and N columns.
TpaResult tpa_from_transfer_functions(const ComplexLinesView& H_a, const ComplexLinesView& H_y,
                                      const ColumnSet& a_op, const ColumnSet& y_op, double fs,
                                      Index nfft, double overlap = 0.5,
                                      std::string_view window = "hann");

// Running transfer functions of a test (inputs x_frf to indicators a_frf and targets y_frf)
// followed by tpa_from_transfer_functions on the operational data, with one set of settings.
TpaRunningResult tpa_contributions(const ColumnSet& x_frf, const ColumnSet& a_frf,
                                   const ColumnSet& y_frf, const ColumnSet& a_op,
                                   const ColumnSet& y_op, double fs, Index nfft,
                                   double overlap = 0.5, std::string_view window = "hann");

}  // namespace dsp
