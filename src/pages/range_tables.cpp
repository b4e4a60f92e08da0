/*
 * Measures channels over a selected range and writes each result as a row of text cells.
 * time_table works on the samples of the session, while band_table takes its channels from the
 * drawn curves, gets their densities from psd_results and calibrates them before measuring. A
 * channel without metrics for the range is skipped, so there may be fewer rows than channels. The
 * range and level cells are formatted by shared functions that the contribution table uses too.
 */
#include "pages/range_tables.hpp"

#include <new>
#include <optional>
#include <string>

#include "common/format.hpp"
#include "dsp/metrics.hpp"
#include "pages/channel_signals.hpp"

namespace pages {

namespace {

std::string g4(double value) { return common::format_g(value, 4); }
// Frequencies get one more significant digit than other values: 1234.56 reads 1234.6 here and 1235
// with g4.
std::string g5(double value) { return common::format_g(value, 5); }

}  // namespace

std::string band_range(double f1, double f2) { return g5(f1) + " to " + g5(f2) + " Hz"; }

// A level of 93.979 with a ref of 2e-05 and the unit Pa reads "93.98 dB re 2e-05 Pa".
std::string level_cell(double level_db, const files::ChannelRecord& c) {
    return common::format_f(level_db, 2) + " dB re " + common::format_g(c.ref) + " " + c.unit;
}

gui::RangeTable time_table(const files::Session& session, double t1, double t2,
                           const std::vector<int>& indices) {
    gui::RangeTable table = empty_table(TIME_TABLE_COLUMNS);
    const std::string range = g4(t1) + " to " + g4(t2) + " s";
    for (const int k : indices) {
        const files::ChannelRecord& c = channel_record(session, k);
        const files::ChannelColumns signal = files::channel_view(session, k);
        const std::optional<dsp::TimeMetrics> m =
            dsp::time_metrics(signal.x, signal.fs, t1, t2, c.ref);
        if (!m) continue;
        const std::string u = " " + c.unit;
        table.rows.push_back({c.name, range, g4(m->rms) + u, g4(m->peak) + u, g4(m->mean) + u,
                              level_cell(m->level_db, c)});
    }
    return table;
}

gui::RangeTable time_table(const files::Session& session, double t1, double t2) {
    return time_table(session, t1, t2, shown(session));
}

gui::RangeTable band_table(const files::Session& session, ResultCache& cache,
                           std::span<const gui::CurveRecord> curves, double f1, double f2,
                           const WelchPsd& function) {
    gui::RangeTable table = empty_table(BAND_TABLE_COLUMNS);
    std::vector<int> channels;
    for (const gui::CurveRecord& curve : curves) {
        // The sign is tested first, so that the cast to an unsigned size sees no negative index.
        // Only indices that pass may go on to channel_record.
        const bool in_session = curve.channel >= 0 &&
                                static_cast<std::size_t>(curve.channel) < session.channels.size();
        if (in_session) channels.push_back(curve.channel);
    }
    std::vector<PsdOutcome> outcomes;
    try {
        outcomes = psd_results(session, cache, channels, function);
    } catch (const std::bad_alloc&) {
        // Only a PSD the draw did not store is computed here; without the memory for it the
        // table stays empty rather than ending the program.
        return table;
    }

    const std::string range = band_range(f1, f2);
    for (std::size_t i = 0; i < channels.size(); ++i) {
        // A user error of one channel arrives as an outcome without a PSD and not as an exception,
        // so it costs that channel's row alone.
        if (!outcomes[i].psd) continue;
        const dsp::PsdResult& psd = *outcomes[i].psd;
        const files::ChannelRecord& c = channel_record(session, channels[i]);
        // The stored density is uncalibrated, so cal is applied before measuring, or the metrics
        // would not be in the channel's unit and the level would not fit its ref. A cal of 2
        // multiplies the density by 4 and the band RMS by 2.
        const std::optional<dsp::BandMetrics> m =
            dsp::band_metrics(psd.f, calibrated_density(psd, c.cal), f1, f2, c.ref);
        if (!m) continue;
        // The brackets make the square cover a compound unit as a whole: m/s becomes "(m/s)²/Hz".
        const std::string density = " (" + c.unit + ")²/Hz";
        table.rows.push_back({c.name, range, g4(m->rms) + " " + c.unit, g4(m->peak) + density,
                              g5(m->peak_freq) + " Hz", g4(m->mean) + density,
                              level_cell(m->level_db, c)});
    }
    return table;
}

}  // namespace pages
