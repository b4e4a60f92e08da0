#pragma once
// The computation of a partial coherence session: the "Input" and "Output" channels' roles
// and partial_contributions of their calibrated signals, with its quality note. Qt-free.

#include <memory>
#include <string>
#include <vector>

#include "dsp/mimo.hpp"
#include "files/roles.hpp"
#include "files/session.hpp"
#include "pages/contribution_solution.hpp"

namespace pages {

using PartialSolution = Solution<files::PartialRoles, dsp::Contributions>;

// partial_roles of the session, then partial_contributions of the inputs' and the outputs'
// signals (read by `read`, default views into the session) at the inputs' sample rate.
// common::UserError from either, with their messages.
std::shared_ptr<const PartialSolution> solve_partial(const files::Session& session,
                                                     const SolveSettings& settings,
                                                     const ColumnReader& read = {});

// "40 averages, Δf = 1.953 Hz.": the record's blocks and line spacing.
std::vector<std::string> partial_quality_notes(const dsp::Contributions& record);

}  // namespace pages
