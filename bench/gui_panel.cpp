// Redraw of a plot panel as a PSD or time tab does it: 8 curves of 1 M points each, handed to
// set_curves and rendered offscreen at 1200 x 600. Goal: at most 30 ms per redraw.
//
// BM_panel_redraw hands the same arrays again (a refresh after a format or label edit, where
// the page's result cache shares its arrays); BM_panel_redraw_new_arrays hands new arrays every
// time (new results); BM_panel_redraw_zoomed draws a zoomed-in view of the same data.
//
// The time tab's shape: one 8-channel float recording of 1 M rows, each curve a calibrated
// channel read in place over the file's sample times. BM_panel_redraw_samples builds the
// records afresh for every redraw over the same samples (a refresh after a label edit);
// BM_panel_redraw_recalibrated changes every channel's calibration between redraws.
// BM_panel_first_draw draws the 8 curves into an emptied panel, from doubles and from samples;
// counter bytes_per_sample: the heap a first draw adds per sample drawn, the arrays handed in
// left out.

#include <QApplication>

#include "bench_application.hpp"
#include "bench_memory.hpp"
#include <QImage>
#include <QLayout>
#include <QtGlobal>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <memory>
#include <random>
#include <vector>

#include "files/label.hpp"
#include "files/template.hpp"
#include "gui/plot_panel.hpp"
#include "gui/zoom_box.hpp"
#include "plot/plot_widget.hpp"

namespace {

constexpr std::size_t CURVES = 8;
constexpr std::size_t POINTS = 1'000'000;

constexpr double RATE = 48000.0;

using bench_support::application;

// Sample i of curve c: noise about a slow tone, each curve on its own level.
double curve_value(std::size_t c, std::size_t i, double noise)
{
    return static_cast<double>(c) * 4.0 + noise + std::sin(static_cast<double>(i) * 1e-4);
}

// Noisy curves like the samples of a recording, each on its own level.
std::vector<gui::CurveRecord> make_curves(unsigned seed)
{
    std::mt19937_64 random(seed);
    std::normal_distribution<double> noise(0.0, 1.0);
    auto x = std::make_shared<std::vector<double>>(POINTS);
    for (std::size_t i = 0; i < POINTS; ++i) {
        (*x)[i] = static_cast<double>(i) / RATE;
    }
    std::vector<gui::CurveRecord> curves;
    for (std::size_t c = 0; c < CURVES; ++c) {
        auto y = std::make_shared<std::vector<double>>(POINTS);
        for (std::size_t i = 0; i < POINTS; ++i) {
            (*y)[i] = curve_value(c, i, noise(random));
        }
        gui::CurveRecord record;
        record.channel = static_cast<int>(c);
        record.name = "Channel " + std::to_string(c + 1);
        record.x = plot::SharedArray(x);
        record.y = plot::SharedArray(std::shared_ptr<const std::vector<double>>(y));
        curves.push_back(std::move(record));
    }
    return curves;
}

// The calibration of channel c: its samples times this are the curves of make_curves.
double calibration(std::size_t c) { return 1.0 + 0.25 * static_cast<double>(c); }

// A recording's samples, row-major with one column per channel, as a session holds them; the
// calibrated channels draw as make_curves's curves do.
std::shared_ptr<const std::vector<float>> make_recording(unsigned seed)
{
    std::mt19937_64 random(seed);
    std::normal_distribution<double> noise(0.0, 1.0);
    auto samples = std::make_shared<std::vector<float>>(POINTS * CURVES);
    for (std::size_t c = 0; c < CURVES; ++c) {
        for (std::size_t i = 0; i < POINTS; ++i) {
            (*samples)[i * CURVES + c] =
                static_cast<float>(curve_value(c, i, noise(random)) / calibration(c));
        }
    }
    return samples;
}

// The time curves of a recording: each channel times its calibration (and factor), over one
// shared axis of sample times.
std::vector<gui::CurveRecord> time_curves(const std::shared_ptr<const std::vector<float>>& recording,
                                          double factor)
{
    const plot::CurveArray times = plot::CurveArray::sampleTimes(RATE, POINTS);
    std::vector<gui::CurveRecord> curves;
    for (std::size_t c = 0; c < CURVES; ++c) {
        gui::CurveRecord record;
        record.channel = static_cast<int>(c);
        record.name = "Channel " + std::to_string(c + 1);
        record.x = times;
        record.y = plot::CurveArray::samples(recording, recording->data() + c, POINTS,
                                             static_cast<std::ptrdiff_t>(CURVES),
                                             factor * calibration(c));
        curves.push_back(std::move(record));
    }
    return curves;
}

struct Bench {
    files::PlotFormat fmt = files::new_format();
    files::LabelList labels;
    std::unique_ptr<gui::PlotPanel> panel;

    Bench()
    {
        application();
        panel = std::make_unique<gui::PlotPanel>(
            fmt, labels, [](double, double) { return gui::RangeTable{}; }, [] {});
        panel->resize(1200, 600);
        panel->layout()->activate();
        panel->widget()->resize(1200, 600);
        panel->widget()->relayout();
    }

    void redraw(const std::vector<gui::CurveRecord>& curves)
    {
        panel->set_curves(curves, "Time [s]", "Amplitude", false, false, "bench");
        const QImage image = panel->widget()->renderImage();
        benchmark::DoNotOptimize(image.constBits());
    }
};

void BM_panel_redraw(benchmark::State& state)
{
    Bench bench;
    const std::vector<gui::CurveRecord> curves = make_curves(1);
    bench.redraw(curves);
    for (auto _ : state) {
        bench.redraw(curves);
    }
    state.counters["points"] = static_cast<double>(CURVES * POINTS);
}
BENCHMARK(BM_panel_redraw)->Unit(benchmark::kMillisecond);

void BM_panel_redraw_new_arrays(benchmark::State& state)
{
    Bench bench;
    const std::vector<gui::CurveRecord> first = make_curves(1);
    const std::vector<gui::CurveRecord> second = make_curves(2);
    bench.redraw(first);
    bool flip = false;
    for (auto _ : state) {
        bench.redraw(flip ? first : second);
        flip = !flip;
    }
}
BENCHMARK(BM_panel_redraw_new_arrays)->Unit(benchmark::kMillisecond);

void BM_panel_redraw_zoomed(benchmark::State& state)
{
    Bench bench;
    const std::vector<gui::CurveRecord> curves = make_curves(1);
    bench.redraw(curves);
    // A user's zoom onto a tenth of the time: kept by every redraw of the same view.
    bench.panel->box()->setRange(plot::Span{5.0, 7.0}, plot::Span{-5.0, 40.0}, 0.0);
    for (auto _ : state) {
        bench.redraw(curves);
    }
}
BENCHMARK(BM_panel_redraw_zoomed)->Unit(benchmark::kMillisecond);

void BM_panel_redraw_samples(benchmark::State& state)
{
    Bench bench;
    const auto recording = make_recording(1);
    bench.redraw(time_curves(recording, 1.0));
    for (auto _ : state) {
        bench.redraw(time_curves(recording, 1.0));
    }
    state.counters["points"] = static_cast<double>(CURVES * POINTS);
}
BENCHMARK(BM_panel_redraw_samples)->Unit(benchmark::kMillisecond);

void BM_panel_redraw_recalibrated(benchmark::State& state)
{
    Bench bench;
    const auto recording = make_recording(1);
    bench.redraw(time_curves(recording, 1.0));
    bool flip = false;
    for (auto _ : state) {
        bench.redraw(time_curves(recording, flip ? 1.0 : 2.0));
        flip = !flip;
    }
}
BENCHMARK(BM_panel_redraw_recalibrated)->Unit(benchmark::kMillisecond);

void BM_panel_first_draw(benchmark::State& state, bool samples)
{
    Bench bench;
    const auto recording = make_recording(1);
    const std::vector<gui::CurveRecord> curves = samples ? time_curves(recording, 1.0) : make_curves(1);
    std::size_t added = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bench.redraw({});
        const std::size_t before = bench_support::heap_in_use();
        state.ResumeTiming();
        bench.redraw(curves);
        state.PauseTiming();
        const std::size_t after = bench_support::heap_in_use();
        added = std::max(added, after - std::min(before, after));
        state.ResumeTiming();
    }
    state.counters["bytes_per_sample"] = static_cast<double>(added) / static_cast<double>(CURVES * POINTS);
}
BENCHMARK_CAPTURE(BM_panel_first_draw, doubles, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_panel_first_draw, samples, true)->Unit(benchmark::kMillisecond);

}  // namespace
