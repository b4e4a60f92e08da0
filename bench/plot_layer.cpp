// Speed of drawing long curves: 10 M samples with evenly spaced x, rendered offscreen into a
// 1200 x 600 image.
//
// BM_curve_first_draw sets the curve, fits the view to it and renders the first frame (the
// per-curve caches are built here); BM_curve_pan_zoom renders after a range change, going
// round the full view, half and a tenth of it (counter median_ms: the median frame);
// BM_nearest_point finds the sample nearest to an x value (the hover readout's search), for
// several lengths so that its growth shows.

#include <benchmark/benchmark.h>

#include "plot/curve_item.hpp"
#include "plot/plot_widget.hpp"

#include <QApplication>

#include "bench_application.hpp"
#include <QImage>
#include <QtGlobal>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int WIDTH = 1200;
constexpr int HEIGHT = 600;

void ensureApplication() { bench_support::application(); }

struct Samples {
    plot::SharedArray x;
    plot::SharedArray y;
};

// A noisy decaying tone with a few spikes: many samples per pixel column at full view.
Samples samples(std::size_t n) {
    std::vector<double> x(n);
    std::vector<double> y(n);
    std::mt19937 rng(11);
    std::normal_distribution<double> noise(0.0, 0.1);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / 48000.0;
        x[i] = t;
        y[i] = std::exp(-t / 100.0) * std::sin(2 * M_PI * 50.0 * t) + noise(rng);
    }
    for (std::size_t i = n / 7; i < n; i += n / 7) y[i] += 5.0;
    return {plot::SharedArray::fromVector(std::move(x)), plot::SharedArray::fromVector(std::move(y))};
}

std::unique_ptr<plot::PlotWidget> makeWidget() {
    auto widget = std::make_unique<plot::PlotWidget>();
    widget->resize(WIDTH, HEIGHT);
    widget->relayout();
    return widget;
}

void BM_curve_first_draw(benchmark::State& state) {
    ensureApplication();
    const Samples data = samples(static_cast<std::size_t>(state.range(0)));
    auto widget = makeWidget();
    for (auto _ : state) {
        auto* curve = new plot::CurveItem(data.x, data.y, QPen(QColor(0x25, 0x63, 0xeb), 1));
        widget->plotItem()->addItem(curve);
        widget->viewBox()->setRange(*curve->dataBounds());
        const QImage image = widget->renderImage();
        benchmark::DoNotOptimize(image.constBits());
        state.PauseTiming();
        widget->plotItem()->clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_curve_first_draw)->Arg(10'000'000)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_curve_pan_zoom(benchmark::State& state) {
    ensureApplication();
    const Samples data = samples(static_cast<std::size_t>(state.range(0)));
    auto widget = makeWidget();
    auto* curve = new plot::CurveItem(data.x, data.y, QPen(QColor(0x25, 0x63, 0xeb), 1));
    widget->plotItem()->addItem(curve);
    const QRectF full = *curve->dataBounds();
    widget->viewBox()->setRange(full);
    benchmark::DoNotOptimize(widget->renderImage().constBits());
    const double fractions[] = {1.0, 0.5, 0.1};
    std::vector<double> frames;
    std::size_t k = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double f = fractions[k++ % 3];
        // Each view a little further along, so that no two frames show the same range.
        const double offset = (full.width() * (1.0 - f)) * static_cast<double>(k % 17) / 17.0;
        widget->viewBox()->setXRange(full.left() + offset, full.left() + offset + f * full.width());
        const QImage image = widget->renderImage();
        benchmark::DoNotOptimize(image.constBits());
        frames.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(frames.begin(), frames.end());
    if (!frames.empty()) {
        state.counters["median_ms"] = frames[frames.size() / 2];
        state.counters["max_ms"] = frames.back();
    }
}
BENCHMARK(BM_curve_pan_zoom)->Arg(10'000'000)->Unit(benchmark::kMillisecond);

void BM_nearest_point(benchmark::State& state) {
    ensureApplication();
    const auto n = static_cast<std::size_t>(state.range(0));
    std::vector<double> x(n);
    for (std::size_t i = 0; i < n; ++i) x[i] = static_cast<double>(i) / 48000.0;
    const plot::SharedArray xs = plot::SharedArray::fromVector(std::move(x));
    const plot::CurveItem curve(xs, xs);
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> pick(0.0, xs[n - 1]);
    std::vector<double> queries(4096);
    for (double& q : queries) q = pick(rng);
    std::size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(curve.nearestIndex(queries[i++ & 4095]));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_nearest_point)->Arg(1'000)->Arg(100'000)->Arg(10'000'000)->Complexity(benchmark::oLogN);

}  // namespace
