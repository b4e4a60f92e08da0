#pragma once
// Multi-input spectral analysis from running excitation: cross-spectral matrices, least-
// squares transfer functions and the contributions of each input to each output.
//
// Model at one frequency line: every block gives a row of input spectra X (1 x M) and one of
// output spectra Y (1 x N); with one row per block Y = X H, solved as H = (X^H X)^-1 X^H Y.
// Only the cross-spectral sums X^H X and X^H Y are accumulated, never the spectra of all
// blocks, so memory does not grow with the recording's length.
//
// Index convention: where inputs and outputs form one signal matrix, the inputs' columns come
// first. G[k, i, j] = E[conj(X_i) X_j], one-sided and scaled exactly like welch_psd, so its
// diagonal is the channels' PSD. H[k, m, n] is the transfer function from input m to output n.
//
// Free functions without state; signals are column sets (any mix of sample types, calibrated
// and less their mean as they are read), never modified or copied whole. Failures a user can
// cause are common::UserError; shapes that do not fit are std::invalid_argument.

#include <Eigen/Core>

#include <string_view>

#include "dsp/line_array.hpp"
#include "dsp/signal.hpp"

namespace dsp {

// Relative cut-off of the pseudo-inverse of the normalised input matrix.
inline constexpr double CUTOFF = 1e-10;
// Blocks transformed and accumulated together.
inline constexpr Index BATCH = 32;

struct CrossSpectra {
    Eigen::VectorXd f;  // nf frequency lines in Hz
    ComplexLines G;     // nf x C x C, Hermitian per line, unit_i unit_j per Hz
    Index navg = 0;     // blocks averaged
};

struct TransferFunctions {
    Eigen::VectorXd f;  // nf frequency lines in Hz
    ComplexLines H;     // nf x M x N, output unit per input unit
    Index navg = 0;     // blocks averaged
};

// The result of partial_contributions, fields in the order the pages read them.
struct Contributions {
    Eigen::VectorXd f;         // nf frequency lines in Hz
    ComplexLines H;            // nf x M x N transfer functions
    Eigen::MatrixXd measured;  // nf x N, each output's PSD
    Eigen::MatrixXd total;     // nf x N, the output PSD all inputs together explain, >= 0
    RealLines sources;         // nf x M x N, each input's own contribution
    Index navg = 0;            // blocks averaged
};

struct SourceContributions {
    Eigen::MatrixXd total;  // nf x N, max(0, Re (H^H Gxx H)[n, n]), cross terms included
    RealLines sources;      // nf x M x N, |H[m, n]|^2 Re Gxx[m, m]
};

// Averaged cross-spectral matrix of all columns of z. Blocks follow segment_starts (whose
// failures pass unchanged) and are transformed BATCH at a time.
CrossSpectra cross_spectral_matrix(const ColumnSet& z, double fs, Index nfft,
                                   double overlap = 0.5, std::string_view window = "hann");

// The same for the matrix formed by the columns of x followed by those of y (same rows),
// without forming that matrix. A 1-D set counts as one column.
CrossSpectra cross_spectral_matrix(const ColumnSet& x, const ColumnSet& y, double fs,
                                   Index nfft, double overlap = 0.5,
                                   std::string_view window = "hann");

// H[k] = D P D Gxy[k]: least squares on inputs normalised to unit power, P the Hermitian
// pseudo-inverse of D Gxx[k] D with singular values <= CUTOFF x the largest dropped.
// An input without power at a line gets a zero row there.
ComplexLines solve_transfer_functions(const ComplexLinesView& Gxx, const ComplexLinesView& Gxy);

// Fails with "<what>: <navg> averages are too few for <M> inputs, ..." unless navg > M.
void check_averages(Index navg, Index M, std::string_view what);

// Transfer functions from the inputs x (samples x M) to the outputs y (samples x N, or one
// 1-D column); too few blocks fail with the "Transfer function data" message.
TransferFunctions running_transfer_functions(const ColumnSet& x, const ColumnSet& y, double fs,
                                             Index nfft, double overlap = 0.5,
                                             std::string_view window = "hann");

// What every input causes alone (sources) and all inputs together (total) at each output.
SourceContributions source_contributions(const ComplexLinesView& Gxx, const ComplexLinesView& H);

// Transfer functions, measured, explained and per-input output PSDs from one recording of
// inputs x and outputs y; too few blocks fail with the "Recording" message.
Contributions partial_contributions(const ColumnSet& x, const ColumnSet& y, double fs,
                                    Index nfft, double overlap = 0.5,
                                    std::string_view window = "hann");

}  // namespace dsp
