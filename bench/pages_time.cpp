// The time tab over the recording of pages_recording.hpp: 8 calibrated channels of 28.8 M
// float samples each, drawn through the page and its panel and painted.
//
// BM_time_tab_first_draw shows every channel on a panel that holds none of them (each
// iteration starts with every channel hidden); BM_time_tab_redraw is the redraw that a label
// edit causes (a label added or removed, then the tab drawn again). Counter added_mb: the heap
// that one draw adds, the drawn curves still alive; bytes_per_sample: the same per sample
// drawn. The curves read the recording in place, so a first draw adds only what the panel
// keeps per curve for fast frames, and a redraw adds nothing.

#include <benchmark/benchmark.h>

#include <QTabWidget>

#include <algorithm>
#include <cstddef>

#include "bench_memory.hpp"
#include "gui/plot_panel.hpp"
#include "pages_recording.hpp"

namespace {

using bench_support::CHANNELS;
using bench_support::SAMPLES;

constexpr int TIME_TAB = 0;

pages::SessionPage& time_page() {
    pages::SessionPage& page = bench_support::recording_page();
    page.tabs()->setCurrentIndex(TIME_TAB);
    return page;
}

void show_all(pages::SessionPage& page, bool show) {
    for (files::ChannelRecord& c : page.session().channels) c.show = show;
}

// The heap one step adds: measured around it, outside the timing.
struct HeapGrowth {
    std::size_t before = 0;
    std::size_t largest = 0;
    void start() { before = bench_support::heap_in_use(); }
    void stop() {
        const std::size_t after = bench_support::heap_in_use();
        largest = std::max(largest, after - std::min(before, after));
    }
    void report(benchmark::State& state) const {
        state.counters["added_mb"] = static_cast<double>(largest) / 1e6;
        state.counters["bytes_per_sample"] =
            static_cast<double>(largest) / static_cast<double>(SAMPLES * CHANNELS);
    }
};

void BM_time_tab_first_draw(benchmark::State& state) {
    pages::SessionPage& page = time_page();
    gui::PlotPanel& time = *page.panel("time");
    HeapGrowth growth;
    for (auto _ : state) {
        state.PauseTiming();
        show_all(page, false);
        page.refresh();
        growth.start();
        show_all(page, true);
        state.ResumeTiming();
        page.refresh();
        bench_support::paint(time);
        state.PauseTiming();
        growth.stop();
        state.ResumeTiming();
    }
    growth.report(state);
}

void BM_time_tab_redraw(benchmark::State& state) {
    pages::SessionPage& page = time_page();
    gui::PlotPanel& time = *page.panel("time");
    show_all(page, true);
    page.refresh();
    bench_support::paint(time);
    const gui::PointRecord point = gui::curve_point(time.curves().at(2), 300.0);
    HeapGrowth growth;
    for (auto _ : state) {
        state.PauseTiming();
        growth.start();
        state.ResumeTiming();
        // Each add or remove ends in the page's change operation, which draws the tab again.
        if (page.session().labels.at("time").empty()) {
            time.add_label(point, "peak");
        } else {
            const files::Label label = page.session().labels.at("time").front();
            time.remove_label(label);
        }
        bench_support::paint(time);
        state.PauseTiming();
        growth.stop();
        state.ResumeTiming();
    }
    growth.report(state);
}

}  // namespace

BENCHMARK(BM_time_tab_first_draw)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_time_tab_redraw)->Unit(benchmark::kMillisecond);
