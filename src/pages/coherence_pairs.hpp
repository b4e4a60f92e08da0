#pragma once
// Which coherences the coherence tab draws: every shown "Output" channel against every shown
// "Input" channel, input-major, each pair with its curve number and its curve name. The curve
// number picks the curve's colour and is the `channel` of the labels placed on the curve, so
// stored labels rely on it staying as it is: output + n j, with n the number of channels in the
// session (shown or not) and j the input's position among the shown inputs. Channel indices are
// valid; nothing here computes anything.

#include <string>
#include <vector>

#include "files/session.hpp"

namespace pages {

struct CoherencePair {
    int input = 0;   // the reference channel
    int output = 0;  // the response channel
    int number = 0;  // the curve number
    friend bool operator==(const CoherencePair&, const CoherencePair&) = default;
};

struct CoherencePairs {
    std::vector<int> inputs;            // the shown "Input" channels, in channel order
    std::vector<CoherencePair> pairs;  // empty without a shown input or a shown output
};

CoherencePairs coherence_pairs(const files::Session& session);

// The output's name with one shown input; otherwise the output's name, " vs " and the
// input's name.
std::string curve_name(const files::Session& session, const CoherencePairs& pairs,
                       const CoherencePair& pair);

}  // namespace pages
