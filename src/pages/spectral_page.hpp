#pragma once
// Spectral session page: adds the spectrogram to the shared page.
//
// The page of a spectral session: the shared page with a third tab, "Spectrogram", showing the
// spectrogram of one chosen channel as an image, and the channel box "Spectrogram of" in the
// settings form that chooses it (the setting `spectrogram_channel`). It opens on the PSD tab.
// GUI thread only.

#include <array>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "files/session.hpp"
#include "files/settings.hpp"
#include "gui/dialog_hooks.hpp"
#include "gui/plot_records.hpp"
#include "pages/session_page.hpp"
#include "pages/spectrogram_tab.hpp"

namespace pages {

inline constexpr std::array<ChannelChoice, 1> SPECTRAL_CHANNEL_CHOICES = {
    {{files::SPECTROGRAM_CHANNEL, "Spectrogram of"}}};

class SpectralPage : public SessionPage {
public:
    using SessionPage::SessionPage;

    std::span<const ChannelChoice> CHANNEL_CHOICES() const override
    {
        return SPECTRAL_CHANNEL_CHOICES;
    }
    // The shared plots, then ("spectrogram", "Spectrogram", refresh_spectrogram,
    // spectrogram_table).
    std::vector<PlotEntry> plots() override;

    // Draws the spectrogram tab and sets the status line; a failed spectrogram clears the plot
    // and says why in the status line.
    void refresh_spectrogram();
    // The range table of the spectrogram tab: the time metrics of the spectrogram channel from
    // t1 to t2 while an image is shown, else the column names alone.
    gui::RangeTable spectrogram_table(double t1, double t2);

private:
    DrawnLevels drawn_;  // what the shown image's levels were made from
};

// A built spectral page (the factory of the page type table).
std::unique_ptr<SessionPage> make_spectral_page(files::Session&& session,
                                                std::function<void()> on_dirty,
                                                gui::DialogHooks hooks);

}  // namespace pages
