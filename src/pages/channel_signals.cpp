/*
 * Reads the session's channels for the tabs. The single and the multi-channel read share one set
 * of reading options, so a column is treated alike in both.
 */
#include "pages/channel_signals.hpp"

#include <cstddef>

#include "files/settings.hpp"

namespace pages {

namespace {

files::Reading raw_reading(const files::Session& session) {
    // The setting is looked up at each call, so a change to it reaches the next read.
    return {.calibrated = false,
            .remove_mean = files::setting(session.settings, files::REMOVE_MEAN)};
}

}  // namespace

std::vector<int> shown(const files::Session& session) {
    std::vector<int> indices;
    // k counts hidden channels too: show values of true, false, true give 0 and 2.
    for (std::size_t k = 0; k < session.channels.size(); ++k)
        if (session.channels[k].show) indices.push_back(static_cast<int>(k));
    return indices;
}

files::ChannelColumns raw_signal(const files::Session& session, int index) {
    return files::channel_view(session, index, raw_reading(session));
}

files::ChannelColumns raw_signals(const files::Session& session, const std::vector<int>& indices) {
    return files::channel_views(session, indices, raw_reading(session));
}

common::TupleItem scaling_id(const files::Session& session, const std::vector<int>& indices) {
    std::vector<common::TupleItem> items;
    items.reserve(indices.size());
    for (const int k : indices) {
        const files::ChannelRecord& c = channel_record(session, k);
        // The index keeps two channels with identical scaling apart.
        items.push_back(common::tuple({k, c.cal, c.unit, c.ref}));
    }
    return common::tuple(items);
}

}  // namespace pages
