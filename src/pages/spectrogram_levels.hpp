#pragma once
// The image's levels of a cached spectrogram, and the arrays they are written into.
//
// A channel's levels are its calibrated densities in dB re its ref: 10 log10(S cal² / ref²),
// never below -300 dB. Converting the densities (channel_levels) gives them exactly. A change
// of cal or ref only moves every level by the change of 10 log10(cal² / ref²), so levels
// converted for another scaling may be shifted instead (shifted_levels: one add per cell and
// no logarithm, about half the time). Shifted levels are never shifted again: every array is
// converted or one shift from a conversion, which bounds how far it lies from converting.
//
// A spectrogram's arrays are large (230 MB for ten minutes at 48 kHz), and fresh memory is
// handed out zeroed one page at a time, which costs about half of what converting does; so
// the pool writes the arrays of earlier draws again once no image holds them. Each function
// also gives the extent of the finite levels, found while the levels are still near the
// processor, so that the panel needs no pass of its own for the full colour range. Qt-free;
// single-threaded like the page that draws them.

#include <cstddef>
#include <limits>
#include <memory>
#include <span>
#include <vector>

#include "dsp/spectral.hpp"
#include "gui/level_range.hpp"

namespace pages {

using Densities = dsp::SpectrogramResult::Densities;

// The levels of `S` for a channel scaled by `cal` and `ref`, into `out` (one element per cell,
// std::invalid_argument otherwise): dsp::power_levels with the gain cal² / ref². Returns the
// extent of the finite levels.
gui::LevelRange channel_levels(const Densities& S, double cal, double ref, std::span<double> out);

// The levels of `S` for `cal` and `ref` made from `from`, the levels channel_levels gave for
// `from_cal` and `from_ref`, into `out` (which may be `from` itself; each one element per
// cell, std::invalid_argument otherwise). A cell becomes from + shift, floored at -300 dB, with
// shift = 10 log10(cal²) - 10 log10(ref²) - 10 log10(from_cal²) + 10 log10(from_ref²), each
// square on its own so that nothing overflows. Cells whose shifted level could be wrong are
// converted from their densities instead: with a positive shift those at (or a hair below) the
// floor in `from`, which a shift must not lift; those at 3000 dB or above before or after the
// shift (a ratio near the largest double), infinite ones among them; and all of them when
// either gain cal² / ref² is 0, infinite or not a number. A level that is not a number stays
// one, as its density is. So every level that is not finite is what channel_levels gives, a
// level it floors is the floor (but within the bound below at the floor's edge), and every
// other level lies within
// 2^-49 (|level| + |from level| + the four dB terms of the shift) + 1e-14 dB of it. Returns the
// extent of the finite levels.
gui::LevelRange shifted_levels(const Densities& S, std::span<const double> from, double from_cal,
                               double from_ref, double cal, double ref, std::span<double> out);

// The levels of one image: `cells` values shared with the pool that made them, never changed
// while anyone holds them, and the extent of the finite ones.
struct ImageLevels {
    std::shared_ptr<const double> values;
    std::size_t cells = 0;
    gui::LevelRange range;
};

// Arrays of levels for the images of one spectrogram of `cells` cells; up to `kept` of them are
// held for reuse (0: every draw writes a fresh array).
class LevelPool {
public:
    LevelPool(std::size_t cells, std::size_t kept);

    std::size_t cells() const { return cells_; }

    // Makes the first kept array now, each of its pages written once so that the memory is the
    // process's from here on, for the next draw to fill (nothing when the pool keeps none).
    // std::bad_alloc when it does not fit.
    void prepare();

    // The levels of `S` (the densities of the pool's spectrogram, one per cell;
    // std::invalid_argument otherwise) for a channel scaled by `cal` and `ref`, in an array
    // nobody but the pool holds: one that already holds them is handed out as it is; else one
    // whose image has been let go, or a new one (kept while fewer than `kept` are), is written.
    // They are shifted from a kept array converted for another scaling when there is one
    // (which is only read, unless it is the array written), else converted.
    // std::bad_alloc when a new array does not fit.
    ImageLevels levels(const Densities& S, double cal, double ref);

private:
    struct Array {
        std::shared_ptr<double[]> values;
        // The scaling its levels are for; no scaling at all until they are written.
        double cal = std::numeric_limits<double>::quiet_NaN();
        double ref = std::numeric_limits<double>::quiet_NaN();
        bool converted = false;  // converted from the densities, not shifted
        gui::LevelRange range;
    };

    // A kept array nobody else holds: one holding the levels for `cal` and `ref` first, one
    // converted from the densities last; or null.
    Array* free_array(double cal, double ref);
    // A kept array converted from the densities, `preferred` first if it is one; or null.
    const Array* converted_array(const Array* preferred) const;
    ImageLevels image_levels(const Array& array) const;
    std::shared_ptr<double[]> new_values() const;

    std::size_t cells_;
    std::size_t kept_;
    std::vector<Array> arrays_;
};

}  // namespace pages
