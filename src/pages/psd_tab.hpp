#pragma once
// What the PSD tab draws, as data: one curve per shown channel whose PSD could be computed, a
// note per shown channel, the automatic axis names, the axis kinds and the view id. The page
// hands it to its "psd" panel and its status line; nothing here touches a widget.
//
// The PSDs come from the result cache (psd_results: the missing ones of a file in one call),
// then are calibrated: P = density times cal squared, in the channel's unit squared per Hz.
// A curve's `y` is P in dB re the channel's `ref` on the "dB" y scale, P itself on "log" and
// "linear"; its extra key "P" is P on every scale. A user error of a channel's PSD becomes
// that channel's note ("name: message") and the other channels are drawn.

#include <string>
#include <vector>

#include "files/session.hpp"
#include "gui/plot_records.hpp"
#include "pages/result_cache.hpp"
#include "pages/spectral_results.hpp"

namespace pages {

struct PsdTab {
    std::vector<gui::CurveRecord> curves;  // in channel order
    // "name: N averages, Δf = 11.72 Hz", or "name: " and the error's message, in channel order.
    std::vector<std::string> notes;
    std::string x_name;  // "Frequency [Hz]"
    std::string y_name;  // psd_unit of the shown channels, also those whose PSD failed
    bool x_log = false;  // the PSD format's x_log
    bool y_log = false;  // the y scale is "log"
    // (x_log, y_scale, scaling_id of the shown channels): any change refits the view.
    gui::ViewId view_id;
};

// The tab for the session's shown channels and its "psd" plot format.
PsdTab psd_tab(const files::Session& session, ResultCache& cache, const WelchPsd& function = {});

}  // namespace pages
