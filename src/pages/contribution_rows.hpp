#pragma once
// The contribution result of a page through its result cache, and the rows the Contributions
// tab draws from it. Qt-free.
//
// The result is computed on calibrated signals, so its key holds what changes them or the
// roles: the block settings, remove_mean, simultaneous, the excitation (none in a session
// without one) and every channel's file, column, type, unit and cal. A channel's name, ref and
// show and the output choice are no part of it: editing them redraws from the cache. Only the
// latest contribution result is kept.

#include <Eigen/Core>

#include <functional>
#include <string>
#include <vector>

#include "files/session.hpp"
#include "pages/contribution_solution.hpp"
#include "pages/result_cache.hpp"

namespace pages {

// The page's solve: the pair for the session as it stands, or a common::UserError when its
// channel setup or data allow no computation.
using Solver = std::function<SolutionPtr(const SolveSettings& settings)>;

// ("contribution", nfft, overlap, window, remove_mean, simultaneous, excitation or none,
// ((file, column, type, unit, cal) per channel, in channel order)).
CacheKey contribution_key(const files::Session& session);

// The cached pair for the current settings and channel setup. On a miss every contribution
// entry goes first, then `solve` runs with the block settings and its pair is stored; a user
// error of `solve` passes on and stores nothing.
SolutionPtr latest_result(const files::Session& session, ResultCache& cache, const Solver& solve);

// One row of the image: its name and its density over the lines.
struct ContributionRow {
    std::string name;
    Eigen::VectorXd density;
};

inline constexpr const char* MEASURED_ROW = "Measured output";
inline constexpr const char* SUM_ROW = "Sum of contributions";

// The shown output `k`, the lines `f` and the rows: "Measured output", "Sum of contributions",
// then one per input, named by the input channel, in the order of the role map's inputs.
struct ContributionRows {
    int k = 0;
    Eigen::VectorXd f;
    std::vector<ContributionRow> rows;
};

// The rows of the output the settings' output_channel names, or of the first output when it
// names none of them (the settings are not changed).
ContributionRows contribution_rows(const files::Session& session,
                                   const ContributionSolution& solution);

}  // namespace pages
