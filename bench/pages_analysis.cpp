// The spectrogram and coherence tabs against their computations: 10-minute recordings of
// 48 kHz float32 samples, nfft 4096, overlap 0.5, "hann".
//
// BM_spectrogram_channel is the spectrogram call alone on one channel (in "Pa", ref 2e-05,
// cal 0.37). BM_spectrogram_tab draws the spectral page's spectrogram tab of that channel from
// an empty cache into an empty panel (the spectrogram, the image's levels with their extent,
// the panel's fit, colour range and rendering); goal: at most 1.5x the call. Its counter
// added_mb is the peak memory the draw takes beyond the spectrogram's own densities,
// added_per_cell_byte the same over the result's cells x 8 bytes (goal: at most 2.2). Linux
// only (the kernel's high-water mark); elsewhere the counters are left out.
// BM_spectrogram_tab_recalibrate is the tab after a calibration edit (a cache hit, a new view),
// each edit to a calibration that none of the levels the page keeps is for, so every draw makes
// its levels; goal: at most 0.3x the call.
//
// BM_coherence_responses is one coherence call of one input with 7 responses, the channels of
// one 8-channel recording read in place; BM_coherence_tab draws the coherence page's tab for
// those 7 pairs from an empty cache; goal: at most 1.2x the call.

#include <QApplication>
#include <QTabWidget>

#include "bench_application.hpp"
#include "bench_memory.hpp"
#include "kernel_copy_label.hpp"
#include "pages_recording.hpp"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "dsp/coherence.hpp"
#include "dsp/spectral.hpp"
#include "files/session.hpp"
#include "files/settings.hpp"
#include "gui/plot_panel.hpp"
#include "pages/channel_signals.hpp"
#include "pages/coherence_page.hpp"
#include "pages/spectral_page.hpp"

namespace {

using bench_support::application;
using files::Index;

using bench_support::FS;
using bench_support::NFFT;
using bench_support::SAMPLES;

constexpr double OVERLAP = 0.5;
constexpr int SPECTROGRAM_TAB = 2;

files::Session session_of(const std::string& type, Index channels)
{
    files::Session session = bench_support::one_recording_session(
        type, bench_support::uniform_samples(channels, 20240612), [&](int c) {
            return type == "coherence" ? (c == 0 ? "Input" : "Output") : "Not labelled";
        });
    if (type == "spectral") {
        for (files::ChannelRecord& ch : session.channels) {
            ch.unit = "Pa";
            ch.ref = 2e-05;
            ch.cal = 0.37;
        }
    }
    files::set_setting(session.settings, files::OVERLAP, OVERLAP);
    return session;
}

// Any message would open a box nobody closes: a failure ends the benchmark instead.
gui::DialogHooks failing_hooks()
{
    gui::DialogHooks hooks = gui::qt_dialog_hooks();
    hooks.show_error = [](QWidget*, const QString& message) {
        throw std::runtime_error(message.toStdString());
    };
    hooks.unexpected = [](QWidget*, std::exception_ptr error) { std::rethrow_exception(error); };
    return hooks;
}

// A page of `Page` for a session of `type` with one recording of `channels` channels, built
// once (it holds its recording) and kept until the process ends.
template <class Page>
Page& built_page(const std::string& type, Index channels)
{
    static Page* page = [&] {
        application();
        return pages::make_page<Page>(session_of(type, channels), {}, failing_hooks()).release();
    }();
    return *page;
}

pages::SpectralPage& spectral_page() { return built_page<pages::SpectralPage>("spectral", 1); }

pages::CoherencePage& coherence_page() { return built_page<pages::CoherencePage>("coherence", 8); }

gui::PlotPanel& spectrogram_panel() { return *spectral_page().panel("spectrogram"); }

// The tab drawn as the user sees it: refreshed, then the panel rendered.
void draw_spectrogram_tab()
{
    spectral_page().tabs()->setCurrentIndex(SPECTROGRAM_TAB);
    spectral_page().refresh_spectrogram();
    benchmark::DoNotOptimize(spectrogram_panel().grab());
}

// What the page holds of a spectrogram goes: its cache entry and the panel's image.
void forget_spectrogram()
{
    spectral_page().cache().clear();
    spectrogram_panel().set_curves({}, "", "");
}

#ifdef __linux__
// The peak resident growth of one draw from nothing, in bytes; false when the kernel does not
// let the high-water mark be reset.
bool peak_growth_of_draw(double& growth)
{
    forget_spectrogram();
    return bench_support::peak_resident_growth(draw_spectrogram_tab, growth);
}
#endif

void set_cells(benchmark::State& state)
{
    const auto blocks = static_cast<double>(dsp::segment_starts(SAMPLES, NFFT, OVERLAP).size());
    state.counters["blocks"] = blocks;
    state.counters["cells"] = blocks * (NFFT / 2 + 1);
    bench_support::label_kernel_copy(state);
}

void BM_spectrogram_channel(benchmark::State& state)
{
    const files::Session& s = spectral_page().session();
    const dsp::ColumnSet x = pages::raw_signal(s, 0).x;
    for (auto _ : state) {
        auto r = dsp::spectrogram(x, FS, NFFT, OVERLAP, "hann");
        benchmark::DoNotOptimize(r.S.data());
    }
    set_cells(state);
}

void BM_spectrogram_tab(benchmark::State& state)
{
    draw_spectrogram_tab();
    for (auto _ : state) {
        state.PauseTiming();
        forget_spectrogram();
        state.ResumeTiming();
        draw_spectrogram_tab();
    }
    set_cells(state);
#ifdef __linux__
    double growth = 0.0;
    if (peak_growth_of_draw(growth)) {
        const double cell_bytes = state.counters["cells"] * sizeof(double);
        const double added = growth - cell_bytes;
        state.counters["added_mb"] = added / 1e6;
        state.counters["added_per_cell_byte"] = added / cell_bytes;
    }
#endif
}

void BM_spectrogram_tab_recalibrate(benchmark::State& state)
{
    files::ChannelRecord& channel = spectral_page().session().channels[0];
    // One more calibration than the page keeps arrays of levels for.
    const double calibrations[] = {0.37, 0.74, 1.48};
    std::size_t edits = 0;
    draw_spectrogram_tab();
    for (auto _ : state) {
        channel.cal = calibrations[++edits % std::size(calibrations)];
        draw_spectrogram_tab();
    }
    channel.cal = 0.37;
    set_cells(state);
}

std::vector<int> outputs() { return {1, 2, 3, 4, 5, 6, 7}; }

void BM_coherence_responses(benchmark::State& state)
{
    const files::Session& s = coherence_page().session();
    const dsp::ColumnSet x = pages::raw_signal(s, 0).x;
    const dsp::ColumnSet y = pages::raw_signals(s, outputs()).x;
    for (auto _ : state) {
        auto r = dsp::coherence(x, y, FS, NFFT, OVERLAP, "hann");
        benchmark::DoNotOptimize(r.C.data());
    }
    state.counters["responses"] = static_cast<double>(y.cols());
    bench_support::label_kernel_copy(state);
}

void BM_coherence_tab(benchmark::State& state)
{
    pages::CoherencePage& page = coherence_page();
    for (auto _ : state) {
        page.cache().clear();
        page.refresh_coherence();
        benchmark::DoNotOptimize(page.panel("coherence")->grab());
    }
    state.counters["curves"] = static_cast<double>(page.panel("coherence")->curves().size());
    bench_support::label_kernel_copy(state);
}

}  // namespace

BENCHMARK(BM_spectrogram_channel)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_spectrogram_tab)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_spectrogram_tab_recalibrate)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_coherence_responses)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_coherence_tab)->Unit(benchmark::kMillisecond)->MinTime(2.0);
