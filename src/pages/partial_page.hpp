#pragma once
// The page of a partial coherence session: the contribution page whose outputs are the
// "Output" channels, computed from the "Input" and "Output" channels of one recording.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "gui/dialog_hooks.hpp"
#include "pages/contribution_page.hpp"

namespace pages {

class PartialPage : public ContributionPage {
public:
    using ContributionPage::ContributionPage;

    std::string_view OUTPUT_TYPE() const override { return "Output"; }
    // The roles of partial_roles and partial_contributions of their calibrated signals.
    SolutionPtr solve(const SolveSettings& settings) override;
    // One note: the blocks averaged and the line spacing.
    std::vector<std::string> quality_notes(const ContributionSolution& result) const override;
};

// A built partial coherence page for `session` (moved in).
std::unique_ptr<SessionPage> make_partial_page(files::Session&& session,
                                               std::function<void()> on_dirty,
                                               gui::DialogHooks hooks);

}  // namespace pages
