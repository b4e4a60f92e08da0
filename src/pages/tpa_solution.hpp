#pragma once
// The computation of a TPA session: the roles and tests of its channels, the transfer functions
// of every test (hammer hits or running excitation), joined along the input axis, and
// tpa_from_transfer_functions of the operational indicators and targets; with one note per
// test and the quality notes of the result. Qt-free.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "dsp/tpa.hpp"
#include "files/roles.hpp"
#include "files/session.hpp"
#include "pages/contribution_solution.hpp"

namespace pages {

// The TPA record and, last, one note per transfer-function test, in test order:
// "<test name>: <test note>".
struct TpaRecord : dsp::TpaResult {
    std::vector<std::string> notes;
};

using TpaSolution = Solution<files::TpaRoles, TpaRecord>;

// A response this loud at the end of the hit blocks, relative to their loudest part, means the
// block is too short for the structure to ring out.
inline constexpr double TAIL_WARNING = 0.1;

// "3 hits", "1 hit", followed by the warning when `tail` is above TAIL_WARNING.
std::string hammer_note(std::size_t hits, double tail);
// "47 averages".
std::string averages_note(std::size_t blocks);

// tpa_roles of the session, then per test (tpa_tests) its transfer functions: hammer hits when
// the excitation is "hammer" and the test has one input, running excitation otherwise; a user
// error of that step becomes "<test name>: <its message>", the original kept as cause. Then
// tpa_from_transfer_functions of the operational data at the indicators' sample rate. Signals
// are read by `read` (default views into the session); other user errors keep their messages.
std::shared_ptr<const TpaSolution> solve_tpa(const files::Session& session,
                                             const SolveSettings& settings,
                                             const ColumnReader& read = {});

// The operation note (averages, line spacing, and the median and highest condition number of
// the inversion with the line of the highest), then the test notes, those with a WARNING
// first, each group in its own order.
std::vector<std::string> tpa_quality_notes(const TpaRecord& record);

}  // namespace pages
