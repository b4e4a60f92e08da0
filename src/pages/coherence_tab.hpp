#pragma once
// What the coherence tab draws, as data: one curve per pair (coherence_pairs.hpp) that may be
// analysed together and whose coherence could be computed, the notes, the axis names and the
// view id; and the tab's range table. The page hands the curves to its "coherence" panel with
// the y range 0 to 1, and the notes to its status line; nothing here touches a widget.
//
// A pair whose channels may not be analysed together is left out with a note saying why; a
// user error of a pair's coherence becomes that pair's note. The coherences come from the
// result cache (coherence_results: the missing pairs of one input in one call).

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "files/session.hpp"
#include "gui/plot_records.hpp"
#include "pages/coherence_pairs.hpp"
#include "pages/coherence_results.hpp"
#include "pages/result_cache.hpp"

namespace pages {

inline constexpr std::array<std::string_view, 7> COHERENCE_TABLE_COLUMNS = {
    "Channel", "Range", "Mean", "Lowest", "Lowest at", "Highest", "Highest at"};

struct CoherenceTab {
    // Per drawn pair, in pair order: `channel` the curve number, `name` the curve name, `x` the
    // frequencies in Hz, `y` the coherence (0 to 1), and the extra keys "input" and "output",
    // the pair's channels, which the range table reads back.
    std::vector<gui::CurveRecord> curves;
    // The averages note of the last pair drawn (when any was), then one note per pair left
    // out or failed, in pair order; without pairs the one note that asks for them.
    std::vector<std::string> notes;
    std::string x_name;  // "Frequency [Hz]"
    // "Coherence with <input> [-]" with one shown input, else "Coherence [-]".
    std::string y_name;
    bool x_log = false;  // the "coherence" format's x_log
    // (x_log, every pair as (input, output, number), left-out pairs included): the view is
    // fitted anew when the shown channels or the axis change, not when the settings do.
    gui::ViewId view_id;
};

CoherenceTab coherence_tab(const files::Session& session, ResultCache& cache,
                           const Coherence& function = {});

// The averages note: "N averages, Δf = 11.72 Hz. Unrelated signals still show about 0.33 or
// more." (the line spacing ".4g", 1/N ".2g").
std::string averages_note(const dsp::CoherenceResult& result);

// Coherence metrics from f1 to f2 (Hz) of the pair of each curve the coherence panel drew, in
// the curves' order, over every line of the pair's cached coherence (also those a logarithmic
// axis leaves out). A curve whose band holds no line, or whose coherence cannot be had, gives
// no row. Returns normally whatever it is given.
gui::RangeTable coherence_table(const files::Session& session, ResultCache& cache,
                                std::span<const gui::CurveRecord> curves, double f1, double f2,
                                const Coherence& function = {});

}  // namespace pages
