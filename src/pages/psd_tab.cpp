/*
 * Builds the curves and notes of the PSD plot from the results of the shown channels. One
 * psd_results call serves the whole channel list, and outcome i belongs to channel i. An outcome
 * with a PSD yields a curve and an averages note, one without yields an error note alone. Axis
 * names and view id depend on the shown list and the "psd" format, so a failing channel leaves
 * them as they are.
 */
#include "pages/psd_tab.hpp"

#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "common/tuple_text.hpp"
#include "dsp/levels.hpp"
#include "pages/axis_names.hpp"
#include "pages/channel_signals.hpp"
#include "pages/page_texts.hpp"
#include "pages/shared_values.hpp"

namespace pages {

namespace {

gui::CurveRecord psd_curve(int index, const files::ChannelRecord& c,
                           const std::shared_ptr<const dsp::PsdResult>& psd, bool db) {
    // Held by a shared pointer so that it can go to shared_values along with its owner, as psd
    // does for the x values.
    auto P = std::make_shared<const Eigen::VectorXd>(calibrated_density(*psd, c.cal));
    const std::span<const double> values(P->data(), static_cast<std::size_t>(P->size()));

    gui::CurveRecord curve;
    curve.channel = index;
    curve.name = c.name;
    curve.x = shared_values(psd, psd->f);
    auto& P_values = curve.extra["P"] = nlohmann::ordered_json::array();
    // Reaches the array inside the JSON value to reserve room for all lines at once, instead of
    // growing it during the loop.
    P_values.get_ref<nlohmann::ordered_json::array_t&>().reserve(values.size());
    for (const double v : values) P_values.push_back(v);
    if (db) {
        std::vector<double> levels(values.size());
        dsp::power_to_db(values, c.ref, levels);
        curve.y = plot::SharedArray::fromVector(std::move(levels));
    } else {
        curve.y = shared_values(P, *P);
    }
    return curve;
}

std::string averages_note(const files::ChannelRecord& c, const dsp::PsdResult& psd) {
    // The second frequency stands for the line spacing, which holds with the first line at 0 Hz; f
    // needs at least two lines.
    return c.name + ": " + averages_text(psd.navg, psd.f[1]);
}

}  // namespace

PsdTab psd_tab(const files::Session& session, ResultCache& cache, const WelchPsd& function) {
    // The session must hold a "psd" format, since at throws for a missing key.
    const files::PlotFormat& format = session.formats.at("psd");
    const bool db = format.y_scale == "dB";
    const std::vector<int> channels = shown(session);
    const std::vector<PsdOutcome> outcomes = psd_results(session, cache, channels, function);

    PsdTab tab;
    for (std::size_t i = 0; i < channels.size(); ++i) {
        const files::ChannelRecord& c = channel_record(session, channels[i]);
        const PsdOutcome& outcome = outcomes[i];
        if (!outcome.psd) {
            tab.notes.push_back(c.name + ": " + outcome.error);
            continue;
        }
        tab.curves.push_back(psd_curve(channels[i], c, outcome.psd, db));
        tab.notes.push_back(averages_note(c, *outcome.psd));
    }
    tab.x_name = "Frequency [Hz]";
    tab.y_name = psd_unit(session, channels, format.y_scale);
    tab.x_log = format.x_log;
    // On the "dB" scale the values are already logarithmic, so the axis itself stays linear.
    tab.y_log = format.y_scale == "log";
    tab.view_id =
        common::tuple_text({format.x_log, format.y_scale, scaling_id(session, channels)});
    return tab;
}

}  // namespace pages
