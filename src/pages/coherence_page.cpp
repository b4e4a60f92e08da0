/*
 * Adds a coherence plot to the shared session page, handing the work to free functions that take
 * the page's session and cache. The range table takes its curves from the panel that
 * refresh_coherence fills, so it follows what was last drawn.
 */
#include "pages/coherence_page.hpp"

#include <utility>

#include "gui/plot_panel.hpp"
#include "pages/coherence_results.hpp"
#include "pages/coherence_tab.hpp"

namespace pages {

std::vector<PlotEntry> CoherencePage::plots()
{
    std::vector<PlotEntry> entries = SessionPage::plots();
    // The lambdas capture this, so the entries must not be used after the page is gone.
    entries.push_back({"coherence", "Coherence", [this] { refresh_coherence(); },
                       [this](double f1, double f2) { return coherence_table(f1, f2); }});
    return entries;
}

void CoherencePage::type_changed(int row, const std::string& text)
{
    // The base handles the edit first, because the redraw derives its pairs from the channels'
    // types.
    SessionPage::type_changed(row, text);
    refresh();
}

CoherencePairs CoherencePage::pairs() const
{
    return coherence_pairs(session());
}

std::shared_ptr<const dsp::CoherenceResult> CoherencePage::pair_result(int ref, int k)
{
    // Without the qualifier the name would find this member, which hides the free function.
    return pages::pair_result(session(), cache(), ref, k);
}

void CoherencePage::refresh_coherence()
{
    const CoherenceTab tab = coherence_tab(session(), cache());
    panel("coherence")->set_curves(tab.curves, tab.x_name, tab.y_name, tab.x_log, false,
                                   tab.view_id, std::pair(0.0, 1.0));
    show_notes(tab.notes);
}

gui::RangeTable CoherencePage::coherence_table(double f1, double f2)
{
    return pages::coherence_table(session(), cache(), panel("coherence")->curves(), f1, f2);
}

std::unique_ptr<SessionPage> make_coherence_page(files::Session&& session,
                                                 std::function<void()> on_dirty,
                                                 gui::DialogHooks hooks)
{
    // A named rvalue reference is an lvalue, so session needs std::move again to be passed on as
    // an rvalue.
    return make_page<CoherencePage>(std::move(session), std::move(on_dirty), std::move(hooks));
}

}  // namespace pages
