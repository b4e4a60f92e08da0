#pragma once
// The records that cross the plot panel's interface: curves and images handed in by the pages
// (data values, never view coordinates), and the range table the page's range-table operation
// hands back. Arrays are shared and immutable, so a record is cheap to copy and the panel never
// copies the samples it only draws. A curve's arrays may be doubles in memory, the samples of a
// recording read in place (times a scale) or a uniform axis such as sample times, which stores
// nothing per sample (plot/curve_array.hpp).

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "gui/level_range.hpp"
#include "plot/curve_array.hpp"
#include "plot/shared_array.hpp"

namespace gui {

// One curve. `channel` picks the colour and ties labels to the curve (a channel index, or on
// the coherence plot a curve number); `name` is its legend entry and hover title.
struct CurveRecord {
    int channel = 0;
    std::string name;
    plot::CurveArray x;  // ascending abscissa, data units
    plot::CurveArray y;  // one value per x
    // Further keys of the page (the coherence curves' `input` and `output`), kept unchanged and
    // never read by the panel; arrays here keep their full length whatever the panel drops.
    nlohmann::ordered_json extra = nlohmann::ordered_json::object();
};

// Row position (a `y` value) to the row's name, for images whose rows are named.
using RowNameMap = std::map<double, std::string>;

// One image. `x` holds evenly spaced ascending column centres (at least one), `y` evenly
// spaced ascending row centres (at least two), `z` the levels in dB, row-major with one row per
// `y` and one column per `x`: z[i * x.size + j] is the level at (x[j], y[i]).
struct ImageRecord {
    int channel = 0;
    std::string name;
    plot::SharedArray x;
    plot::SharedArray y;
    plot::SharedArray z;
    // Present only on images with named rows (contribution images); its presence, not its
    // content, changes the hover and label texts.
    std::optional<RowNameMap> rows;
    // The smallest and the largest finite level of `z` (low above high when none is finite),
    // when the page found them while making the levels: the panel's full colour range then
    // costs no pass over every level. Without it the panel finds them itself.
    std::optional<LevelRange> z_range;
};

// What a page's range-table operation returns: the column names and the rows of cell texts
// (one text per column). The row list may be empty.
struct RangeTable {
    std::vector<std::string> columns;
    std::vector<std::vector<std::string>> rows;
};

// The page's range-table operation: the two ends of the selected x range in data units, low
// first. It returns normally; the panel catches nothing from it.
using RangeTableOperation = std::function<RangeTable(double low, double high)>;

// What a page passes with its data to say what is shown; any change refits the view. Pages
// build it with common::tuple_text, so that equal values always give the same id.
using ViewId = std::string;

}  // namespace gui
