#pragma once
// The automatic axis names of the tabs that draw channels in their own units: one unit (and
// reference) in the name when all the channels share it, a phrase that says so otherwise.
// Channel indices are valid; an empty list names no unit.

#include <string>
#include <string_view>
#include <vector>

#include "files/session.hpp"

namespace pages {

// The y axis of the time signals: "Amplitude [Pa]", or "Amplitude [unit of each channel]".
std::string amplitude_axis_name(const files::Session& session, const std::vector<int>& indices);

// The name of a density of the channels on the y scale `scale` ("dB", "log" or "linear"): on
// "dB" "PSD [dB re (2e-05 Pa)²/Hz]" when unit and reference are shared, else
// "PSD [dB re reference² of each channel /Hz]"; on the other scales "PSD [(Pa)²/Hz]" when the
// unit is shared, else "PSD [unit² of each channel /Hz]".
std::string psd_unit(const files::Session& session, const std::vector<int>& indices,
                     std::string_view scale);

}  // namespace pages
