// Speed of drawing long curves: 10 M samples, rendered offscreen into a 1200 x 600 image, for
// each kind of curve array:
//   doubles      x and y as arrays of doubles in memory;
//   samples      float samples times a calibration, read in place, over sample times that store
//                nothing (the time plot of a mono recording);
//   interleaved  the same, one channel of an 8-channel recording (stride 8), as the time plot
//                reads a multichannel file.
//
// BM_curve_first_draw sets the curve, fits the view to it and renders the first frame (the
// per-curve caches are built here; counter bytes_per_sample: the heap this adds per sample,
// the frame itself left out); BM_curve_pan_zoom renders after a range change, going round the
// full view, half and a tenth of it (counter median_ms: the median frame); BM_nearest_point
// finds the sample nearest to an x value (the hover readout's search), for several lengths so
// that its growth shows, on stored and on uniform x.

#include <benchmark/benchmark.h>

#include "plot/curve_item.hpp"
#include "plot/plot_widget.hpp"

#include <QApplication>

#include "bench_application.hpp"
#include "bench_memory.hpp"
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

enum class Source { Doubles, Samples, Interleaved };

constexpr double RATE = 48000.0;
constexpr std::ptrdiff_t CHANNELS = 8;
constexpr double CALIBRATION = 1.25;

struct Samples {
    plot::CurveArray x;
    plot::CurveArray y;
};

// A noisy decaying tone with a few spikes: many samples per pixel column at full view.
double tone(std::size_t i, double noise) {
    const double t = static_cast<double>(i) / RATE;
    return std::exp(-t / 100.0) * std::sin(2 * M_PI * 50.0 * t) + noise;
}

Samples samples(std::size_t n, Source source) {
    std::mt19937 rng(11);
    std::normal_distribution<double> noise(0.0, 0.1);
    const std::size_t spikes = n / 7;
    if (source == Source::Doubles) {
        std::vector<double> x(n);
        std::vector<double> y(n);
        for (std::size_t i = 0; i < n; ++i) {
            x[i] = static_cast<double>(i) / RATE;
            y[i] = tone(i, noise(rng));
        }
        for (std::size_t i = spikes; i < n; i += spikes) y[i] += 5.0;
        return {plot::CurveArray::fromVector(std::move(x)), plot::CurveArray::fromVector(std::move(y))};
    }
    // One column of a row-major recording, the other columns noise of their own.
    const std::ptrdiff_t stride = source == Source::Interleaved ? CHANNELS : 1;
    const std::ptrdiff_t column = source == Source::Interleaved ? 3 : 0;
    auto recording = std::make_shared<std::vector<float>>(n * static_cast<std::size_t>(stride));
    for (std::size_t i = 0; i < n; ++i) {
        float* row = recording->data() + static_cast<std::ptrdiff_t>(i) * stride;
        for (std::ptrdiff_t c = 0; c < stride; ++c) row[c] = static_cast<float>(noise(rng));
        row[column] = static_cast<float>(tone(i, noise(rng)) / CALIBRATION);
    }
    for (std::size_t i = spikes; i < n; i += spikes) recording->at(i * static_cast<std::size_t>(stride) + static_cast<std::size_t>(column)) += 4.0f;
    const float* first = recording->data() + column;
    return {plot::CurveArray::sampleTimes(RATE, n),
            plot::CurveArray::samples(std::move(recording), first, n, stride, CALIBRATION)};
}

std::unique_ptr<plot::PlotWidget> makeWidget() {
    auto widget = std::make_unique<plot::PlotWidget>();
    widget->resize(WIDTH, HEIGHT);
    widget->relayout();
    return widget;
}

void BM_curve_first_draw(benchmark::State& state, Source source) {
    ensureApplication();
    const auto n = static_cast<std::size_t>(state.range(0));
    const Samples data = samples(n, source);
    auto widget = makeWidget();
    std::size_t added = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::size_t before = bench_support::heap_in_use();
        state.ResumeTiming();
        {
            auto* curve = new plot::CurveItem(data.x, data.y, QPen(QColor(0x25, 0x63, 0xeb), 1));
            widget->plotItem()->addItem(curve);
            widget->viewBox()->setRange(*curve->dataBounds());
            const QImage image = widget->renderImage();
            benchmark::DoNotOptimize(image.constBits());
        }
        state.PauseTiming();
        added = std::max(added, bench_support::heap_in_use() - std::min(before, bench_support::heap_in_use()));
        widget->plotItem()->clear();
        state.ResumeTiming();
    }
    state.counters["bytes_per_sample"] = static_cast<double>(added) / static_cast<double>(n);
}
BENCHMARK_CAPTURE(BM_curve_first_draw, doubles, Source::Doubles)->Arg(10'000'000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_curve_first_draw, samples, Source::Samples)->Arg(10'000'000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_curve_first_draw, interleaved, Source::Interleaved)->Arg(10'000'000)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_curve_pan_zoom(benchmark::State& state, Source source) {
    ensureApplication();
    const Samples data = samples(static_cast<std::size_t>(state.range(0)), source);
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
BENCHMARK_CAPTURE(BM_curve_pan_zoom, doubles, Source::Doubles)->Arg(10'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_curve_pan_zoom, samples, Source::Samples)->Arg(10'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_curve_pan_zoom, interleaved, Source::Interleaved)->Arg(10'000'000)->Unit(benchmark::kMillisecond);

void BM_nearest_point(benchmark::State& state, bool uniform) {
    ensureApplication();
    const auto n = static_cast<std::size_t>(state.range(0));
    plot::CurveArray xs = plot::CurveArray::sampleTimes(RATE, n);
    if (!uniform) {
        std::vector<double> x(n);
        for (std::size_t i = 0; i < n; ++i) x[i] = static_cast<double>(i) / RATE;
        xs = plot::CurveArray::fromVector(std::move(x));
    }
    const plot::CurveItem curve(xs, xs);
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> pick(0.0, xs[n - 1]);
    std::vector<double> queries(4096);
    for (double& q : queries) q = pick(rng);
    std::size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(curve.nearestIndex(queries[i++ & 4095]));
    state.SetComplexityN(state.range(0));
}
BENCHMARK_CAPTURE(BM_nearest_point, doubles, false)->Arg(1'000)->Arg(100'000)->Arg(10'000'000)->Complexity(benchmark::oLogN);
BENCHMARK_CAPTURE(BM_nearest_point, uniform, true)->Arg(1'000)->Arg(100'000)->Arg(10'000'000)->Complexity(benchmark::o1);

}  // namespace
