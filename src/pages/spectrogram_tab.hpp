#pragma once
// What the spectrogram tab draws, as data: the image of the chosen channel (the setting
// `spectrogram_channel`; its `show` plays no part), the status line, the automatic axis and
// colour-bar names and the view id; and the tab's range table. The page hands the image to its
// "spectrogram" panel, or clears the panel when there is none; nothing here touches a widget.
//
// The image's levels are the channel's calibrated densities in dB re its `ref`
// (10 log10(S cal² / ref²), never below -300 dB), made by the entry's pool
// (spectrogram_levels.hpp): converted from the cached densities, or after an edit of cal or ref
// shifted from levels converted for another scaling, so such an edit computes no spectrum; the
// image carries the extent of its finite levels. A user error of the
// spectrogram (block rule, memory limit) is the status line "name: message" with no image; so
// is running out of memory while making the image.

#include <cstdint>
#include <memory>
#include <string>

#include "dsp/spectral.hpp"
#include "files/session.hpp"
#include "gui/plot_records.hpp"
#include "pages/result_cache.hpp"
#include "pages/spectral_results.hpp"
#include "pages/spectrogram_entry.hpp"

namespace pages {

// What a drawn image's levels were made from. While the image is still alive (its panel shows
// it) a redraw of the same cached spectrogram with the same cal and ref hands the same levels
// again instead of making them anew (after a label or format edit, say). Weak, so that it
// keeps neither the image nor the cache entry alive.
struct DrawnLevels {
    std::weak_ptr<const gui::ImageRecord> image;
    std::weak_ptr<const SpectrogramEntry> entry;
    double cal = 0.0;
    double ref = 0.0;
};

struct SpectrogramTab {
    // `channel`, `name`, `x` the block times in s, `y` the frequencies in Hz, `z` the levels
    // (one row per frequency, one column per block); null when the plot is to be cleared.
    std::shared_ptr<const gui::ImageRecord> image;
    // "name: N blocks, time step 0.256 s, Δf = 1.953 Hz", or "name: " and the error's message.
    std::string status;
    std::string x_name;  // "Time [s]"; empty without an image
    std::string y_name;  // "Frequency [Hz]"; empty without an image
    std::string z_name;  // psd_unit of the channel on the "dB" scale
    gui::ViewId view_id;  // scaling_id of the one channel: a new scaling refits the view
    DrawnLevels drawn;    // hand it back as `previous` on the next draw
};

// The tab for the session's spectrogram channel (a valid index: the page draws no tab while
// the session has no channels).
SpectrogramTab spectrogram_tab(const files::Session& session, ResultCache& cache,
                               const DrawnLevels& previous = {}, const Spectrogram& function = {},
                               std::uint64_t limit = spectrogram_memory_limit());

// The status of a drawn spectrogram: the name, ": ", the number of blocks, " blocks", with more
// than one block ", time step " and the step formatted ".4g" with " s", then ", Δf = ", the
// line spacing formatted ".4g" and " Hz".
std::string spectrogram_status(const std::string& name, const dsp::SpectrogramResult& result);

// The range table of the tab: while it shows an image, the time table of the spectrogram
// channel's calibrated signal from t1 to t2 (at most one row); without one the time table's
// column names alone.
gui::RangeTable spectrogram_table(const files::Session& session, bool image_shown, double t1,
                                  double t2);

}  // namespace pages
