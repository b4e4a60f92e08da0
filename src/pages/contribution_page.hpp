#pragma once
// The page behind the picture of what each measured source contributes to one output: the
// session page with one more tab, "Contributions", an image whose rows are, from the top, the
// measured output, the sum of all contributions and one row per input, each in dB re the
// output channel's ref, with an overall note, the page's quality notes and a range table.
//
// An abstract base: a concrete page names the channel type of its outputs (OUTPUT_TYPE) and
// supplies the computation (solve) and its quality notes. The result goes through the page's
// cache under the key of contribution_rows.hpp, so only edits that change the calibrated
// signals or the roles compute again. GUI thread only.

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pages/contribution_rows.hpp"
#include "pages/contribution_solution.hpp"
#include "pages/session_page.hpp"

namespace pages {

inline constexpr std::array<ChannelChoice, 1> CONTRIBUTION_CHOICES = {
    {{files::OUTPUT_CHANNEL, "Contributions to"}}};
inline constexpr std::string_view CONTRIBUTION_START_PLOT = "contribution";

class ContributionPage : public SessionPage {
public:
    using SessionPage::SessionPage;

    std::span<const ChannelChoice> CHANNEL_CHOICES() const override { return CONTRIBUTION_CHOICES; }
    std::string_view START_PLOT() const override { return CONTRIBUTION_START_PLOT; }
    // The channel type whose channels the output box offers.
    virtual std::string_view OUTPUT_TYPE() const = 0;

    // The shared plots, then ("contribution", "Contributions").
    std::vector<PlotEntry> plots() override;
    // The channels of OUTPUT_TYPE, in channel order, whatever the key.
    std::vector<int> choice_channels(std::string_view key) const override;
    // The shared handling (type stored, change callback), then the output box is refilled and
    // the shown tab drawn again: the outputs and roles follow the types.
    void type_changed(int row, const std::string& text) override;

    // The pair for the current settings and channel setup, through the cache; the user errors
    // of solve pass on.
    SolutionPtr latest_result();
    // The shown output, the lines and the rows of the image; the user errors of solve.
    ContributionRows rows();
    // Draws the Contributions tab and sets the status line; a user error of the computation
    // clears the plot and becomes the status line.
    void refresh_contribution();
    // The band values of every row from f1 to f2 (Hz, low first).
    gui::RangeTable contribution_table(double f1, double f2);

    // The page's computation: the pair for the session as it stands; common::UserError when
    // its channel setup or data allow none.
    virtual SolutionPtr solve(const SolveSettings& settings) = 0;
    // The notes under the image, for a solution this page's solve made.
    virtual std::vector<std::string> quality_notes(const ContributionSolution& result) const = 0;

private:
    Solver solver();
};

}  // namespace pages
