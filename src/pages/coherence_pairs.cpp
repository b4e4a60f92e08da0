/*
 * Filters the session's channels by type and show flag, crosses the two lists with the input as
 * the outer loop, and names each resulting pair for its curve.
 */
#include "pages/coherence_pairs.hpp"

#include <cstddef>

#include "files/roles.hpp"
#include "pages/channel_signals.hpp"

namespace pages {

namespace {

std::vector<int> shown_of_type(const files::Session& session, const char* type) {
    std::vector<int> indices;
    for (const int k : files::channels_of_type(session, type))
        if (channel_record(session, k).show) indices.push_back(k);
    return indices;
}

}  // namespace

CoherencePairs coherence_pairs(const files::Session& session) {
    CoherencePairs out;
    out.inputs = shown_of_type(session, "Input");
    const std::vector<int> outputs = shown_of_type(session, "Output");
    const auto n = static_cast<int>(session.channels.size());
    // With n = 5 channels, the second shown input (j = 1) and output channel 3 get number 3 + 5 *
    // 1 = 8. As k stays below n, no two pairs share a number.
    for (std::size_t j = 0; j < out.inputs.size(); ++j)
        for (const int k : outputs)
            out.pairs.push_back({out.inputs[j], k, k + n * static_cast<int>(j)});
    return out;
}

std::string curve_name(const files::Session& session, const CoherencePairs& pairs,
                       const CoherencePair& pair) {
    const std::string& output = channel_record(session, pair.output).name;
    if (pairs.inputs.size() == 1) return output;
    return output + " vs " + channel_record(session, pair.input).name;
}

}  // namespace pages
