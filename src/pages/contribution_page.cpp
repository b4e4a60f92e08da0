/*
 * Connects the Contributions tab to the session page. plots() registers the callbacks that draw
 * the image and fill the range table, and both work on the same session, cache and solver.
 * solver() wraps the concrete page's virtual solve, so the free functions of the tab need not know
 * the page class.
 */
#include "pages/contribution_page.hpp"

#include <QLabel>

#include "files/roles.hpp"
#include "gui/plot_panel.hpp"
#include "pages/contribution_tab.hpp"

namespace pages {

std::vector<PlotEntry> ContributionPage::plots()
{
    std::vector<PlotEntry> entries = SessionPage::plots();
    entries.push_back({"contribution", "Contributions", [this] { refresh_contribution(); },
                       [this](double f1, double f2) { return contribution_table(f1, f2); }});
    return entries;
}

std::vector<int> ContributionPage::choice_channels(std::string_view) const
{
    return files::channels_of_type(session(), OUTPUT_TYPE());
}

void ContributionPage::type_changed(int row, const std::string& text)
{
    // The base goes first because it stores the new type, which the refilled output box then
    // reads.
    SessionPage::type_changed(row, text);
    fill_channel_choice();
    refresh();
}

SolutionPtr ContributionPage::latest_result()
{
    // Qualified, since the member of the same name hides the free function.
    return pages::latest_result(session(), cache(), solver());
}

// The temporary shared pointer lives until the full expression ends, so the solution stays valid
// while the rows are copied out of it.
ContributionRows ContributionPage::rows() { return contribution_rows(session(), *latest_result()); }

void ContributionPage::refresh_contribution()
{
    gui::PlotPanel* plot = panel("contribution");
    const ContributionTab tab = contribution_tab(
        session(), cache(), solver(),
        [this](const ContributionSolution& result) { return quality_notes(result); });
    if (tab.error) {
        plot->set_curves({}, "", "");
        status()->setText(QString::fromStdString(*tab.error));
        // Returns before the image is read, which an error leaves without content to draw.
        return;
    }
    plot->set_image(tab.image, tab.x_name, tab.y_name, tab.z_name, tab.view_id);
    show_notes(tab.notes);
}

gui::RangeTable ContributionPage::contribution_table(double f1, double f2)
{
    return pages::contribution_table(session(), cache(), solver(), f1, f2);
}

Solver ContributionPage::solver()
{
    // Captures the page itself, so the callable must not outlive it.
    return [this](const SolveSettings& settings) { return solve(settings); };
}

}  // namespace pages
