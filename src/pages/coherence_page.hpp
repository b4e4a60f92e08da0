#pragma once
// The page of a coherence session: the shared page with a third tab, "Coherence", drawing the
// coherence of every shown "Output" channel against every shown "Input" channel, with notes on
// the averages and the frequency step and a range table of coherence metrics. It opens on that
// tab, and a change of a channel's type redraws the shown tab at once, since the pairs follow
// the types. GUI thread only.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dsp/coherence.hpp"
#include "files/session.hpp"
#include "gui/dialog_hooks.hpp"
#include "gui/plot_records.hpp"
#include "pages/coherence_pairs.hpp"
#include "pages/session_page.hpp"

namespace pages {

inline constexpr std::string_view COHERENCE_START_PLOT = "coherence";

class CoherencePage : public SessionPage {
public:
    using SessionPage::SessionPage;

    std::string_view START_PLOT() const override { return COHERENCE_START_PLOT; }
    // The shared plots, then ("coherence", "Coherence", refresh_coherence, coherence_table).
    std::vector<PlotEntry> plots() override;
    // The shared handling of a type edit, then a redraw of the shown tab.
    void type_changed(int row, const std::string& text) override;

    // The shown inputs and the pairs of the coherence tab.
    CoherencePairs pairs() const;
    // The coherence of channel `k` against `ref` from the page's cache, computed on a miss.
    std::shared_ptr<const dsp::CoherenceResult> pair_result(int ref, int k);
    // Draws the coherence tab (y from 0 to 1) and shows its notes.
    void refresh_coherence();
    // The range table of the coherence tab over the curves it drew.
    gui::RangeTable coherence_table(double f1, double f2);
};

// A built coherence page (the factory of the page type table).
std::unique_ptr<SessionPage> make_coherence_page(files::Session&& session,
                                                 std::function<void()> on_dirty,
                                                 gui::DialogHooks hooks);

}  // namespace pages
