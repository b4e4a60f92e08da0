#pragma once
// The range tables of the time and PSD tabs: metrics of the calibrated channels over the x
// range the user selected on the plot, one row per channel, every number written by
// common/format. Both return normally whatever the range (the panel catches nothing from a
// range-table operation): a range that holds no sample or no line of a channel gives no row
// for it, and a range outside every signal gives the column names alone.

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "files/session.hpp"
#include "gui/plot_records.hpp"
#include "pages/result_cache.hpp"
#include "pages/spectral_results.hpp"

namespace pages {

inline constexpr std::array<std::string_view, 6> TIME_TABLE_COLUMNS = {
    "Channel", "Range", "RMS", "Peak (absolute)", "Mean", "Level"};
inline constexpr std::array<std::string_view, 7> BAND_TABLE_COLUMNS = {
    "Channel", "Range", "Band RMS", "Peak PSD", "Peak at", "Mean PSD", "Band level"};

// The cells that every range table writes alike: a table of `columns` and no row; the "Range"
// of a band, f1 and f2 formatted ".5g" with " to " between and " Hz"; a level, formatted ".2f",
// with " dB re ", the channel's ref ("g") and its unit.
template <std::size_t N>
gui::RangeTable empty_table(const std::array<std::string_view, N>& columns) {
    gui::RangeTable table;
    table.columns.assign(columns.begin(), columns.end());
    return table;
}
std::string band_range(double f1, double f2);
std::string level_cell(double level_db, const files::ChannelRecord& c);

// Time metrics from t1 to t2 (s, t1 <= t2) of the calibrated signals of the channels `indices`
// (valid, in the order given), read in place from the session's samples: RMS, absolute peak
// and mean in the channel's unit, the level in dB re its reference.
gui::RangeTable time_table(const files::Session& session, double t1, double t2,
                           const std::vector<int>& indices);
// The same for the shown channels.
gui::RangeTable time_table(const files::Session& session, double t1, double t2);

// Band metrics from f1 to f2 (Hz, f1 <= f2) of the calibrated PSD of the channel of each curve
// that the PSD panel drew, in the curves' order, from the cache (the draw stored them): the
// full density of every line, so the rows are the same on every y scale. A curve whose PSD
// cannot be had (an error, a channel no longer in the session) gives no row.
gui::RangeTable band_table(const files::Session& session, ResultCache& cache,
                           std::span<const gui::CurveRecord> curves, double f1, double f2,
                           const WelchPsd& function = {});

}  // namespace pages
