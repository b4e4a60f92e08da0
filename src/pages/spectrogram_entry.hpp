#pragma once
// The spectrogram of one channel as the page caches it, and what it costs in memory.
//
// The cache entry holds the result of dsp::spectrogram on the channel's uncalibrated signal
// (raw_signal) and, beside it, the levels of its densities for a gain of 1: 10 log10(S) in dB,
// never below the -300 dB floor. A channel's calibration and reference only shift levels
// (10 log10(cal² / ref²) dB), so after an edit of either the tab adds that shift to every cell
// and floors the sums, and computes no logarithm again.
//
// A spectrogram is the one result whose size the user sets freely (block size, overlap,
// length): before one is computed its need is estimated. The levels for a gain of 1 are kept
// only while they fit within the memory limit (a quarter of physical memory) together with the
// densities and the image; without them every draw converts the densities afresh. A
// spectrogram whose densities and image alone would not fit is refused with a UserError that
// says how much it would need and what to change; running out of memory while making one gives
// the same message. Qt-free; single-threaded like the page that owns the cache.

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "dsp/signal.hpp"
#include "dsp/spectral.hpp"
#include "files/session.hpp"
#include "pages/result_cache.hpp"
#include "pages/spectral_results.hpp"

namespace pages {

struct SpectrogramEntry {
    dsp::SpectrogramResult result;
    // dsp::power_levels of the densities with a gain of 1 (10 log10(S), never far below the
    // -300 dB floor), in the layout of result.S (row-major, one row per line): what the levels
    // are for a channel whose cal and ref are 1. Empty when they would not have fitted within
    // the memory limit.
    dsp::SpectrogramResult::Densities unit_levels;
};

// Bytes that showing a spectrogram of `lines` x `blocks` cells holds (8 bytes a cell for each
// array, with the frequencies and times of the entry and of the image): `least` for the
// densities and the image's levels, `with_unit_levels` with the levels for a gain of 1 too.
struct SpectrogramMemory {
    std::uint64_t least = 0;
    std::uint64_t with_unit_levels = 0;
};
SpectrogramMemory spectrogram_memory(dsp::Index lines, dsp::Index blocks);

// The same for a channel of `rows` samples with these block settings; the user errors of the
// block rule (dsp::segment_starts) for settings that allow no block. Nothing large is
// allocated, so it can still be asked once memory has run out.
SpectrogramMemory spectrogram_memory(dsp::Index rows, dsp::Index nfft, double overlap);

// "The spectrogram would need N GB of memory. Use a larger block size or a smaller overlap.",
// N the bytes in units of 1e9 with two significant digits.
std::string spectrogram_memory_message(std::uint64_t bytes);

// A quarter of physical memory, or no limit when the system does not say.
std::uint64_t spectrogram_memory_limit();

// The entry of channel `index` from the cache (the "spectrogram" family, keyed as every
// per-channel spectrum: spectral_key). On a miss every cached spectrogram goes first; then the
// need is estimated: above `limit` even without the levels for a gain of 1 it is the UserError
// of spectrogram_memory_message (with the least need); otherwise `function` computes the
// result on raw_signal(index) with the file's fs and the block settings, and the levels for a
// gain of 1 are added when they fit. A std::bad_alloc while doing so becomes that same
// UserError. A failure stores nothing.
std::shared_ptr<const SpectrogramEntry> spectrogram_entry(
    const files::Session& session, ResultCache& cache, int index,
    const Spectrogram& function = {}, std::uint64_t limit = spectrogram_memory_limit());

// The shift in dB that a channel's scaling adds to the levels for a gain of 1:
// 10 log10(cal²) - 10 log10(ref²), each square taken on its own so that neither the product
// nor the ratio can overflow.
double level_shift(double cal, double ref);

// The image's levels of a channel scaled by `cal` and `ref`, into `out` (one element per cell,
// std::invalid_argument otherwise). With the levels for a gain of 1, and shift =
// level_shift(cal, ref): out[i] = max(unit_levels[i] + shift, -300 dB), one add per cell; a
// cell that lay at (or a hair below) the floor at a gain of 1 is taken from its density instead
// when the shift is positive (10 log10(S) + shift, then the floor; the floor itself for a density of 0), so no
// floored level is ever shifted up. The sum of two rounded logarithms is not always the
// rounded logarithm of the product, so such a level need not have the bits of
// dsp::power_to_db(S cal², ref), but it lies within 2^-51 (|unit level| + |shift| + |level|)
// of it (about 1e-13 dB for levels of a few hundred dB); a cell whose level would lie below
// the floor is the floor exactly (up to that bound at the floor's edge). Without the levels for a gain of 1 the densities are converted afresh
// (dsp::power_levels with the gain cal² / ref²).
void channel_levels(const SpectrogramEntry& entry, double cal, double ref,
                    std::span<double> out);

}  // namespace pages
