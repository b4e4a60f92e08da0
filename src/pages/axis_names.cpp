/*
 * Builds axis names by collecting what the channels have in common in a set: duplicates collapse,
 * so a size of one means that all agree, and that one element goes into the name.
 */
#include "pages/axis_names.hpp"

#include <cstddef>
#include <set>
#include <utility>

#include "common/format.hpp"
#include "pages/channel_signals.hpp"

namespace pages {

namespace {

std::set<std::string> units_of(const files::Session& session, const std::vector<int>& indices) {
    std::set<std::string> units;
    for (const int k : indices) units.insert(channel_record(session, k).unit);
    return units;
}

}  // namespace

std::string amplitude_axis_name(const files::Session& session, const std::vector<int>& indices) {
    const std::set<std::string> units = units_of(session, indices);
    // An empty list gives a set of size 0 and so takes the same phrase as mixed units.
    return "Amplitude [" + (units.size() == 1 ? *units.begin() : "unit of each channel") + "]";
}

std::string psd_unit(const files::Session& session, const std::vector<int>& indices,
                     std::string_view scale) {
    if (scale == "dB") {
        // Unit and reference must agree together: Pa with 2e-05 and Pa with 1 make two pairs,
        // hence the general phrase.
        std::set<std::pair<std::string, double>> pairs;
        for (const int k : indices) {
            const files::ChannelRecord& c = channel_record(session, k);
            pairs.emplace(c.unit, c.ref);
        }
        if (pairs.size() != 1) return "PSD [dB re reference² of each channel /Hz]";
        const auto& [unit, ref] = *pairs.begin();
        return "PSD [dB re (" + common::format_g(ref) + " " + unit + ")²/Hz]";
    }
    // Every scale but "dB" ends here, where differing references do not matter.
    const std::set<std::string> units = units_of(session, indices);
    if (units.size() != 1) return "PSD [unit² of each channel /Hz]";
    return "PSD [(" + *units.begin() + ")²/Hz]";
}

}  // namespace pages
