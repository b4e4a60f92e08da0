/*
 * Small helpers that a page's solve uses to take its block settings, columns and sample rate from
 * the session.
 */
#include "pages/contribution_solution.hpp"

#include <vector>

#include "files/settings.hpp"
#include "pages/channel_signals.hpp"

namespace pages {

SolveSettings solve_settings(const files::Session& session)
{
    return {files::setting(session.settings, files::NFFT),
            files::setting(session.settings, files::OVERLAP),
            files::setting(session.settings, files::WINDOW)};
}

dsp::ColumnSet read_columns(const files::Session& session, const ColumnReader& read,
                            const files::ChannelList& indices)
{
    // An empty std::function tests false, which selects the session's own columns.
    return read ? read(indices) : files::signal_columns(session, indices).x;
}

dsp::ColumnSet column_range(const dsp::ColumnSet& set, dsp::Index first, dsp::Index count)
{
    // First = 2 and count = 3 take columns 2, 3 and 4. The range must lie within the set, since
    // subspan does not check it.
    const auto columns =
        set.columns().subspan(static_cast<std::size_t>(first), static_cast<std::size_t>(count));
    return dsp::ColumnSet(set.rows(), std::vector<dsp::Column>(columns.begin(), columns.end()));
}

double sample_rate_of(const files::Session& session, int index)
{
    return file_record(session, index).fs;
}

}  // namespace pages
