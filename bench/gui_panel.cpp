// Redraw of a plot panel as a PSD or time tab does it: 8 curves of 1 M points each, handed to
// set_curves and rendered offscreen at 1200 x 600. Goal: at most 30 ms per redraw.
//
// BM_panel_redraw hands the same arrays again (a refresh after a format or label edit, where
// the page's result cache shares its arrays); BM_panel_redraw_new_arrays hands new arrays every
// time (new results); BM_panel_redraw_zoomed draws a zoomed-in view of the same data.

#include <QApplication>

#include "bench_application.hpp"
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

using bench_support::application;

// Noisy curves like the samples of a recording, each on its own level.
std::vector<gui::CurveRecord> make_curves(unsigned seed)
{
    std::mt19937_64 random(seed);
    std::normal_distribution<double> noise(0.0, 1.0);
    auto x = std::make_shared<std::vector<double>>(POINTS);
    for (std::size_t i = 0; i < POINTS; ++i) {
        (*x)[i] = static_cast<double>(i) / 48000.0;
    }
    std::vector<gui::CurveRecord> curves;
    for (std::size_t c = 0; c < CURVES; ++c) {
        auto y = std::make_shared<std::vector<double>>(POINTS);
        for (std::size_t i = 0; i < POINTS; ++i) {
            (*y)[i] = static_cast<double>(c) * 4.0 + noise(random) +
                      std::sin(static_cast<double>(i) * 1e-4);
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

}  // namespace
