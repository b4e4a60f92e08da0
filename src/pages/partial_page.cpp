/*
 * Ties the contribution page to the partial coherence computation: solve produces a
 * PartialSolution, and quality_notes later reads the record of that same kind of solution.
 */
#include "pages/partial_page.hpp"

#include <utility>

#include "pages/partial_solution.hpp"

namespace pages {

SolutionPtr PartialPage::solve(const SolveSettings& settings)
{
    return solve_partial(session(), settings);
}

std::vector<std::string> PartialPage::quality_notes(const ContributionSolution& result) const
{
    // The result arrives as the general solution type, so it must be one that this page's solve
    // made for its record to be read as dsp::Contributions.
    return partial_quality_notes(solution_of<PartialSolution>(result).record);
}

std::unique_ptr<SessionPage> make_partial_page(files::Session&& session,
                                               std::function<void()> on_dirty,
                                               gui::DialogHooks hooks)
{
    return make_page<PartialPage>(std::move(session), std::move(on_dirty), std::move(hooks));
}

}  // namespace pages
