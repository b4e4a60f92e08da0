#include "pages/time_tab.hpp"

#include <cstddef>
#include <type_traits>

#include "pages/axis_names.hpp"
#include "pages/channel_signals.hpp"

namespace pages {

namespace {

// The session's files vector moves its records when it grows; the curves read the samples
// where they lie, so a move must keep each recording's buffer (a copy would leave them behind).
static_assert(std::is_nothrow_move_constructible_v<files::FileRecord>);

// Channel `index` read in place: its column of the file's row-major samples, times its cal.
plot::CurveArray calibrated_samples(const files::FileRecord& file,
                                    const files::ChannelRecord& channel)
{
    const auto rows = static_cast<std::size_t>(file.x.rows());
    return file.x.visit([&](const auto& m) {
        // A recording always has samples; an empty one has no buffer to point into.
        const auto* first = rows > 0 ? m.data() + channel.column : nullptr;
        return plot::CurveArray::samples(nullptr, first, rows, m.cols(), channel.cal);
    });
}

}  // namespace

TimeTab time_tab(const files::Session& session)
{
    const std::vector<int> channels = shown(session);
    TimeTab tab;
    tab.curves.reserve(channels.size());
    for (const int k : channels) {
        const files::ChannelRecord& c = channel_record(session, k);
        const files::FileRecord& file = file_record(session, k);
        gui::CurveRecord curve;
        curve.channel = k;
        curve.name = c.name;
        curve.x = plot::CurveArray::sampleTimes(file.fs, static_cast<std::size_t>(file.x.rows()));
        curve.y = calibrated_samples(file, c);
        tab.curves.push_back(std::move(curve));
    }
    tab.x_name = "Time [s]";
    tab.y_name = amplitude_axis_name(session, channels);
    tab.view_id = scaling_id(session, channels).text();
    return tab;
}

}  // namespace pages
