#pragma once
// Blocks and one-sided power spectral densities: the block rule shared by every averaged
// spectrum, the scaling of one block's density, Welch's averaged PSD and the spectrogram.
// Free functions without state; inputs are views and are never modified, converted or copied
// whole: each block is copied into a double buffer, one FFT plan serves a whole call.
// Failures are common::UserError with the messages the user reads.

#include <Eigen/Core>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dsp/signal.hpp"

namespace dsp {

// Window names in the order the window box offers them; all in their periodic form.
inline constexpr std::array<std::string_view, 5> WINDOWS = {
    "hann", "hamming", "blackmanharris", "flattop", "boxcar"};

// Checks block size, overlap and length (in that order) and gives the first sample of every
// whole block: 0, hop, 2 hop, ... with hop = nfft - round_half_even(nfft * overlap), >= 1.
std::vector<Index> segment_starts(Index ns, Index nfft, double overlap);

// The periodic window of `nfft` points; an unknown name is a UserError.
Eigen::VectorXd make_window(std::string_view name, Index nfft);

// The nfft / 2 + 1 frequency lines k fs / nfft.
Eigen::VectorXd frequency_lines(Index nfft, double fs);

// One-sided density of one block: `segment` holds nfft rows (one column per channel), `w`
// the nfft window values. |FFT(w x)|^2 / (fs sum w^2), lines doubled but the first and, for
// even nfft, the last. A block of another length than the window is std::invalid_argument.
Eigen::MatrixXd segment_psd(const Eigen::MatrixXd& segment, const Eigen::VectorXd& w, double fs);

struct PsdResult {
    Eigen::VectorXd f;    // nf frequency lines in Hz
    Eigen::MatrixXd Pxx;  // nf x channels, the signal's unit squared per Hz
    Index navg = 0;       // blocks averaged
};

struct SpectrogramResult {
    // Row-major, one row per line and one column per block (S.data()[k * blocks + b]): the
    // layout of an image's levels, so that they are made in one pass over S.
    using Densities = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;
    Eigen::VectorXd f;  // nf frequency lines in Hz
    Eigen::VectorXd t;  // time of each block: (start + nfft / 2) / fs, in s
    Densities S;        // nf x blocks
};

// Averaged PSD of every column of x (a 1-D set gives one column), the columns read as the
// set describes them (calibrated, less their mean), whatever their sample types.
PsdResult welch_psd(const ColumnSet& x, double fs, Index nfft, double overlap = 0.5,
                    std::string_view window = "hann");

// Density of every block of one channel; x must be a 1-D set.
SpectrogramResult spectrogram(const ColumnSet& x, double fs, Index nfft, double overlap = 0.5,
                              std::string_view window = "hann");

}  // namespace dsp
