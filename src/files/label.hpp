#pragma once
// A point label of a plot, as the session stores it and the plot panel edits it in place.

#include <optional>
#include <string>
#include <vector>

namespace files {

// Where the label belongs and the user's note. `channel` is a channel index (on the coherence
// plot a curve number); `y` only on labels made on an image. The values shown beside the note
// are found again in the data at every draw, so they are not stored.
struct Label {
    int channel = 0;
    double x = 0.0;
    std::string text;
    std::optional<double> y;

    bool operator==(const Label&) const = default;
};

// The labels of one plot, in the order they were made.
using LabelList = std::vector<Label>;

}  // namespace files
