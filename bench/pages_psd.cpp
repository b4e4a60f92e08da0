// The PSD tab against its floor, over the recording of pages_recording.hpp.
//
// BM_welch_psd_columns is one welch_psd call over the 8 columns of the recording, read in
// place: the floor. BM_psd_results_from_empty gets the PSDs of the 8 shown channels through an
// empty result cache (one call for the file, then stored per channel); BM_psd_tab_from_empty
// makes the whole tab's content from an empty cache (curves in dB, notes, axis names, view
// id); BM_psd_tab_first_draw draws the tab through the page and its panel from an empty cache
// and paints it. All should stay at about the floor. BM_psd_tab_recalibrate is a calibration
// typed into the channel table, the tab redrawn from the cache and painted.

#include <benchmark/benchmark.h>

#include <QString>
#include <QTableWidget>

#include <vector>

#include "dsp/spectral.hpp"
#include "pages/channel_signals.hpp"
#include "pages/channel_table.hpp"
#include "pages/psd_tab.hpp"
#include "pages/result_cache.hpp"
#include "pages/spectral_results.hpp"
#include "kernel_copy_label.hpp"
#include "pages_recording.hpp"

namespace {

using bench_support::CHANNELS;
using bench_support::FS;
using bench_support::NFFT;
using bench_support::SAMPLES;

const files::Session& session() { return bench_support::recording_page().session(); }

void set_blocks(benchmark::State& state) {
    bench_support::label_kernel_copy(state);
    state.counters["blocks"] =
        static_cast<double>(dsp::segment_starts(SAMPLES, NFFT, 0.5).size());
    state.counters["channels"] = CHANNELS;
}

void BM_welch_psd_columns(benchmark::State& state) {
    const files::Session& s = session();
    const dsp::ColumnSet x =
        s.files[0].x.visit_view([](const auto& v) { return dsp::ColumnSet(v); });
    for (auto _ : state) {
        auto r = dsp::welch_psd(x, FS, NFFT, 0.5, "hann");
        benchmark::DoNotOptimize(r.Pxx.data());
    }
    set_blocks(state);
}

void BM_psd_results_from_empty(benchmark::State& state) {
    const files::Session& s = session();
    const std::vector<int> channels = pages::shown(s);
    for (auto _ : state) {
        pages::ResultCache cache;
        auto outcomes = pages::psd_results(s, cache, channels);
        benchmark::DoNotOptimize(outcomes.data());
    }
    set_blocks(state);
}

void BM_psd_tab_from_empty(benchmark::State& state) {
    const files::Session& s = session();
    for (auto _ : state) {
        pages::ResultCache cache;
        auto tab = pages::psd_tab(s, cache);
        benchmark::DoNotOptimize(tab.curves.data());
    }
    set_blocks(state);
}

void BM_psd_tab_first_draw(benchmark::State& state) {
    pages::SessionPage& page = bench_support::recording_page();
    gui::PlotPanel& psd = *page.panel("psd");
    for (auto _ : state) {
        page.cache().clear();
        page.refresh();
        bench_support::paint(psd);
    }
    set_blocks(state);
}

void BM_psd_tab_recalibrate(benchmark::State& state) {
    pages::SessionPage& page = bench_support::recording_page();
    gui::PlotPanel& psd = *page.panel("psd");
    page.refresh();
    bool twice = false;
    for (auto _ : state) {
        twice = !twice;
        page.table()->item(3, pages::CAL)->setText(twice ? QStringLiteral("2") : QStringLiteral("1"));
        bench_support::paint(psd);
    }
    state.counters["lines"] = NFFT / 2 + 1;
}

}  // namespace

BENCHMARK(BM_welch_psd_columns)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_psd_results_from_empty)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_psd_tab_from_empty)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_psd_tab_first_draw)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_psd_tab_recalibrate)->Unit(benchmark::kMillisecond);
