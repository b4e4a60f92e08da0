#pragma once
// What the time tab draws, as data: one curve per shown channel with its calibrated samples
// over the times of its file's samples, the automatic axis names, the view id and the status
// line. The page hands it to its "time" panel; nothing here touches a widget.
//
// Nothing is copied: a curve's y reads the channel's column where the session's recording
// holds it, times the channel's cal (the product formed in the sample type, so every value
// drawn is channel_signal's), and its x is the uniform axis i / fs, which stores nothing per
// sample. The curves do not keep the recordings alive: they are valid while the files stay in
// the session (adding files keeps them; removing one does not), so whoever holds them lets
// them go before a file is removed. Curves made twice of the same channels, calibrations and
// files read the same sources, so a panel keeps what it built for them (extents, pyramids).

#include <string>
#include <vector>

#include "files/session.hpp"
#include "gui/plot_records.hpp"

namespace pages {

inline constexpr std::string_view TIME_STATUS =
    "Calibrated time signals. Each file starts at its own 0 s.";

struct TimeTab {
    std::vector<gui::CurveRecord> curves;  // in channel order
    std::string x_name;                    // "Time [s]"
    std::string y_name;                    // "Amplitude [Pa]", or "[unit of each channel]"
    gui::ViewId view_id;                   // scaling_id of the shown channels
};

// The tab for the session's shown channels; both axes are linear whatever the plot format says.
TimeTab time_tab(const files::Session& session);

}  // namespace pages
