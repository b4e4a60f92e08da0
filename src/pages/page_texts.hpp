#pragma once
// The texts and shown values the session page writes into its controls, made from the session
// record alone (no widgets), so that they can be checked without a window.

#include <string>
#include <vector>

#include "dsp/signal.hpp"
#include "files/session.hpp"

namespace pages {

// The status line shows at most this many notes, then one line that counts the others.
inline constexpr std::size_t MAX_NOTES = 4;

// The notes joined by line feeds; beyond MAX_NOTES the first ones and "… and N more".
std::string notes_text(const std::vector<std::string>& notes);

// A file's line in its file list: name, three blanks, "N ch, ", the sample rate in "g",
// " Hz, ", the duration in s with two decimals and " s".
std::string file_line(const files::FileRecord& file);

// An estimate's averages and line spacing: "N averages, Δf = " and `df` formatted ".4g" with
// " Hz" (no full stop).
std::string averages_text(dsp::Index navg, double df);

// The whole percentage the overlap box shows for a stored fraction: the fraction times 100,
// rounded half to even, bounded to the box's 0 to 95 (NaN shows 0).
int overlap_percent(double fraction);

// The highest overlap the box offers, in percent.
inline constexpr int MAX_OVERLAP_PERCENT = 95;

}  // namespace pages
