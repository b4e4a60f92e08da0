#pragma once
// The per-channel spectra of the page, through its result cache: the PSD and the spectrogram
// of one channel's uncalibrated signal (raw_signal), keyed by the channel's file and column and
// the block settings, so that calibration, unit, reference and show flags are no part of a key
// and editing them recomputes nothing. Densities are in the stored samples' unit squared per
// Hz; a tab multiplies them by the channel's cal squared (calibrated_density).
//
// Failures of a computation are common::UserError with dsp's messages; nothing is stored then,
// so the next draw computes again and meets the same error.

#include <Eigen/Core>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dsp/signal.hpp"
#include "dsp/spectral.hpp"
#include "files/session.hpp"
#include "pages/result_cache.hpp"

namespace pages {

// The block settings every spectral key holds, as the settings map holds them.
struct BlockSettings {
    int nfft = 0;
    double overlap = 0.0;
    std::string window;
    bool remove_mean = false;
};

BlockSettings block_settings(const files::Session& session);

// A cached per-channel function: its family, its result type and the computation run on a
// miss (dsp's own unless a caller, such as a test counting computations, hands in another).
template <class R>
using SpectralCompute = std::function<R(const dsp::ColumnSet& x, double fs, dsp::Index nfft,
                                        double overlap, std::string_view window)>;

template <class R, const CacheFamily& Family,
          R (*Function)(const dsp::ColumnSet&, double, dsp::Index, double, std::string_view)>
struct CachedSpectral {
    using Result = R;
    static constexpr const CacheFamily& family = Family;
    SpectralCompute<R> compute = Function;
};

using WelchPsd = CachedSpectral<dsp::PsdResult, WELCH_PSD, dsp::welch_psd>;
using Spectrogram = CachedSpectral<dsp::SpectrogramResult, SPECTROGRAM, dsp::spectrogram>;

// (family, channel's file, its column, nfft, overlap, window, remove_mean).
CacheKey spectral_key(const files::Session& session, const CacheFamily& family, int index);

// The function's result for channel `index` from the cache, computed on raw_signal(index) with
// the file's fs and the block settings on a miss and stored. A missing spectrogram drops every
// cached spectrogram before it is computed; it is the result part of the cached entry
// (spectrogram_entry.hpp), with that entry's memory limit.
std::shared_ptr<const dsp::PsdResult> result(const files::Session& session, ResultCache& cache,
                                             const WelchPsd& function, int index);
std::shared_ptr<const dsp::SpectrogramResult> result(const files::Session& session,
                                                     ResultCache& cache,
                                                     const Spectrogram& function, int index);

// One channel's PSD, or the message of the user error that computing it raised.
struct PsdOutcome {
    std::shared_ptr<const dsp::PsdResult> psd;  // null when the computation failed
    std::string error;                           // then the error's message
};

// The PSDs of the channels `indices`, in that order, as `result` gives them one by one, with
// the missing channels of one file computed together in one call over their columns and
// stored per channel (each value, bit for bit, what one call per channel gives). A user error
// of such a call is the outcome of each of its channels; the other files go on.
std::vector<PsdOutcome> psd_results(const files::Session& session, ResultCache& cache,
                                    const std::vector<int>& indices,
                                    const WelchPsd& function = {});

// The (only) column of a channel's cached density times `cal` squared: the channel's unit
// squared per Hz.
Eigen::VectorXd calibrated_density(const dsp::PsdResult& psd, double cal);

}  // namespace pages
