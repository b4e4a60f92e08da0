#include "pages/partial_solution.hpp"

#include <utility>

#include "pages/page_texts.hpp"

namespace pages {

std::shared_ptr<const PartialSolution> solve_partial(const files::Session& session,
                                                     const SolveSettings& settings,
                                                     const ColumnReader& read)
{
    files::PartialRoles roles = files::partial_roles(session);
    files::ChannelList channels = roles.inputs;
    channels.insert(channels.end(), roles.outputs.begin(), roles.outputs.end());
    // One read of inputs and outputs together: with remove_mean, the means of the columns of
    // one file come from one pass over its samples.
    const dsp::ColumnSet both = read_columns(session, read, channels);
    const auto M = static_cast<dsp::Index>(roles.inputs.size());
    const auto N = static_cast<dsp::Index>(roles.outputs.size());
    dsp::Contributions record =
        dsp::partial_contributions(column_range(both, 0, M), column_range(both, M, N),
                                   sample_rate_of(session, roles.inputs.back()), settings.nfft,
                                   settings.overlap, settings.window);
    return std::make_shared<const PartialSolution>(std::move(roles), std::move(record));
}

std::vector<std::string> partial_quality_notes(const dsp::Contributions& record)
{
    return {averages_text(record.navg, record.f[1]) + "."};
}

}  // namespace pages
