/*
 * Fetches the contribution solution through the cache and cuts the rows for one output out of it.
 * The key is built from the settings and every channel, while the output choice and the row names
 * are read afresh on each call. Switching the output or renaming a channel therefore changes the
 * rows without another solve.
 */
#include "pages/contribution_rows.hpp"

#include <algorithm>
#include <cstddef>
#include <optional>

#include "files/settings.hpp"
#include "pages/channel_signals.hpp"

namespace pages {

CacheKey contribution_key(const files::Session& session)
{
    const files::SettingsMap& settings = session.settings;
    std::vector<common::TupleItem> channels;
    channels.reserve(session.channels.size());
    for (const files::ChannelRecord& c : session.channels) {
        // Channels of every type take part, so a type change that alters the roles always changes
        // the key.
        channels.push_back(common::tuple({c.file, c.column, c.type, c.unit, c.cal}));
    }
    // Stays empty when the session has no such setting, which keeps that case apart from any
    // excitation value.
    std::optional<std::string> excitation;
    if (files::has_setting(settings, files::EXCITATION.key)) {
        excitation = files::setting(settings, files::EXCITATION);
    }
    return CacheKey(
        CONTRIBUTION,
        {files::setting(settings, files::NFFT), files::setting(settings, files::OVERLAP),
         files::setting(settings, files::WINDOW), files::setting(settings, files::REMOVE_MEAN),
         files::setting(settings, files::SIMULTANEOUS), excitation, common::tuple(channels)});
}

SolutionPtr latest_result(const files::Session& session, ResultCache& cache, const Solver& solve)
{
    // Retention::latest: obtain drops the older contribution entry before solving.
    return *cache.obtain<SolutionPtr>(contribution_key(session),
                                      [&] { return solve(solve_settings(session)); });
}

ContributionRows contribution_rows(const files::Session& session,
                                   const ContributionSolution& solution)
{
    const files::ChannelList& outputs = solution.outputs();
    const int chosen = files::setting(session.settings, files::OUTPUT_CHANNEL);
    const auto found = std::find(outputs.begin(), outputs.end(), chosen);
    // With outputs {4, 7}, a choice of 7 gives n = 1; a choice of 2 is not found and falls back to
    // n = 0, channel 4. The solution must have at least one output, as the next lookup is
    // unchecked.
    const Eigen::Index n = found == outputs.end() ? 0 : found - outputs.begin();

    ContributionRows rows;
    rows.k = outputs[static_cast<std::size_t>(n)];
    rows.f = solution.f();
    rows.rows.push_back({MEASURED_ROW, solution.measured().col(n)});
    rows.rows.push_back({SUM_ROW, solution.total().col(n)});
    const dsp::RealLines& sources = solution.sources();
    const files::ChannelList& inputs = solution.inputs();
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        // Gathers input i's values for output n over all lines; with the two rows pushed above,
        // input i ends up as row i + 2.
        Eigen::VectorXd density(sources.lines());
        for (Eigen::Index line = 0; line < sources.lines(); ++line) {
            density[line] = sources(line, static_cast<Eigen::Index>(i), n);
        }
        rows.rows.push_back({channel_record(session, inputs[i]).name, std::move(density)});
    }
    return rows;
}

}  // namespace pages
