/*
 * Adds the spectrogram to the shared page's plots and hands the record of each draw's levels on to
 * the next draw.
 */
#include "pages/spectral_page.hpp"

#include <utility>

#include "gui/plot_panel.hpp"

namespace pages {

std::vector<PlotEntry> SpectralPage::plots()
{
    std::vector<PlotEntry> entries = SessionPage::plots();
    entries.push_back({"spectrogram", "Spectrogram", [this] { refresh_spectrogram(); },
                       [this](double t1, double t2) { return spectrogram_table(t1, t2); }});
    return entries;
}

void SpectralPage::refresh_spectrogram()
{
    gui::PlotPanel* shown = panel("spectrogram");
    SpectrogramTab tab = spectrogram_tab(session(), cache(), drawn_);
    if (tab.image) {
        shown->set_image(std::move(tab.image), tab.x_name, tab.y_name, tab.z_name, tab.view_id);
    } else {
        shown->set_curves({}, "", "");
    }
    // Only the image may have been moved out of `tab` above, so its drawn record and its status
    // are still intact here.
    drawn_ = std::move(tab.drawn);
    show_notes({tab.status});
}

gui::RangeTable SpectralPage::spectrogram_table(double t1, double t2)
{
    // The qualification is needed: inside the class the plain name finds this member, which hides
    // the free function.
    return pages::spectrogram_table(session(), panel("spectrogram")->image() != nullptr, t1, t2);
}

std::unique_ptr<SessionPage> make_spectral_page(files::Session&& session,
                                                std::function<void()> on_dirty,
                                                gui::DialogHooks hooks)
{
    return make_page<SpectralPage>(std::move(session), std::move(on_dirty), std::move(hooks));
}

}  // namespace pages
