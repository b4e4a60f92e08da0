#pragma once
// The spectrogram of one channel as the page caches it, and what it costs in memory.
//
// The cache entry holds the result of dsp::spectrogram on the channel's uncalibrated signal
// (raw_signal) and the pool of arrays its images' levels are written into
// (spectrogram_levels.hpp). A channel's calibration and reference are no part of the entry:
// after an edit of either the tab shifts levels of the pool to the new scaling (or converts
// the densities again), into an array no image holds any more, so it computes no spectrum and
// (once the pool holds its arrays) takes no fresh memory.
//
// A spectrogram is the one result whose size the user sets freely (block size, overlap,
// length): before one is computed its need is estimated. The pool keeps arrays only while
// a spare array of levels fits within the memory limit (a quarter of physical memory) beside
// the densities and the image; without it every draw writes a fresh array. A spectrogram whose
// densities and image alone would not fit is refused with a UserError that says how much it
// would need and what to change; running out of memory while making one gives the same
// message. Qt-free; single-threaded like the page that owns the cache.

#include <cstdint>
#include <memory>
#include <string>

#include "dsp/signal.hpp"
#include "dsp/spectral.hpp"
#include "files/session.hpp"
#include "pages/result_cache.hpp"
#include "pages/spectral_results.hpp"
#include "pages/spectrogram_levels.hpp"

namespace pages {

struct SpectrogramEntry {
    dsp::SpectrogramResult result;
    // The arrays for the levels of this spectrogram's images, one level per cell of result.S.
    // The entry itself never changes; the pool it points to is the one part that does, as
    // draws take arrays from it, and it goes with the entry when the cache drops it.
    std::shared_ptr<LevelPool> levels;
};

// What showing a spectrogram of `lines` x `blocks` cells holds: its `cells`, and in bytes
// (8 a cell for each array, with the frequencies and times of the entry and of the image)
// `least` for the densities and the image's levels, `with_spare_levels` with one spare array
// of levels too, which is what the pool holds at most beside the image (the array of the draw
// before).
struct SpectrogramMemory {
    std::uint64_t cells = 0;
    std::uint64_t least = 0;
    std::uint64_t with_spare_levels = 0;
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
// need is estimated: above `limit` even without a spare array of levels it is the UserError of
// spectrogram_memory_message (with the least need); otherwise `function` computes the result
// on raw_signal(index) with the file's fs and the block settings, and the entry's pool keeps
// arrays for reuse when the spare fits (its first array made before the computation). A std::bad_alloc while doing so becomes that same
// UserError. A failure stores nothing.
std::shared_ptr<const SpectrogramEntry> spectrogram_entry(
    const files::Session& session, ResultCache& cache, int index,
    const Spectrogram& function = {}, std::uint64_t limit = spectrogram_memory_limit());

}  // namespace pages
