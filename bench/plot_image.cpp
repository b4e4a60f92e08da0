// Speed of drawing a spectrogram: a 2049 x 4000 matrix of levels (2049 frequency lines, 4000
// blocks) with its colour bar, rendered offscreen into a 1200 x 600 image.
//
// BM_image_draw hands the plot a new matrix each frame, as a redraw does, so that every frame
// builds the image's picture afresh; BM_image_levels changes only the colour levels (typing a
// colour range); BM_image_repaint repaints with nothing changed (the hover moving over it).

#include <benchmark/benchmark.h>

#include "plot/colour_bar.hpp"
#include "plot/image_item.hpp"
#include "plot/plot_widget.hpp"

#include <QApplication>

#include "bench_application.hpp"
#include <QImage>
#include <QtGlobal>

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr std::size_t ROWS = 2049;
constexpr std::size_t COLUMNS = 4000;
constexpr int WIDTH = 1200;
constexpr int HEIGHT = 600;

void ensureApplication() { bench_support::application(); }

// Levels in dB that vary along both axes, with a few cells without a level.
plot::SharedArray spectrogram() {
    std::vector<double> z(ROWS * COLUMNS);
    for (std::size_t r = 0; r < ROWS; ++r)
        for (std::size_t c = 0; c < COLUMNS; ++c)
            z[r * COLUMNS + c] = -20.0 * std::log10(1.0 + static_cast<double>(r)) +
                                 10.0 * std::sin(0.01 * static_cast<double>(c)) +
                                 ((r * 7 + c * 13) % 101 == 0 ? NAN : 0.0);
    return plot::SharedArray::fromVector(std::move(z));
}

struct Scene {
    std::unique_ptr<plot::PlotWidget> widget;
    plot::ImageItem* image = nullptr;
    plot::ColourBar* bar = nullptr;
    plot::SharedArray z;

    Scene() : z(spectrogram()) {
        ensureApplication();
        widget = std::make_unique<plot::PlotWidget>();
        widget->resize(WIDTH, HEIGHT);
        plot::PlotItem* plot = widget->plotItem();
        plot->setTitle("Spectrogram");
        plot->setLabel(plot::AxisItem::Orientation::Bottom, "Time (s)");
        plot->setLabel(plot::AxisItem::Orientation::Left, "Frequency (Hz)");
        image = new plot::ImageItem;
        image->setImage(z, ROWS, COLUMNS);
        // 4000 blocks of 0.01 s, lines 0 .. 24000 Hz.
        const double dy = 24000.0 / (ROWS - 1);
        image->setRect(QRectF(0.0, -dy / 2, 0.01 * COLUMNS, dy * ROWS));
        plot->addItem(image);
        bar = plot->addColourBar(image);
        bar->setLabel("Level (dB)");
        bar->setLevels(-70.0, 10.0);
        widget->viewBox()->setRange(*image->dataBounds(), 0.0);
    }
};

void BM_image_draw(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) {
        scene.image->setImage(scene.z, ROWS, COLUMNS);
        QImage frame = scene.widget->renderImage();
        benchmark::DoNotOptimize(frame.constBits());
    }
}
BENCHMARK(BM_image_draw)->Unit(benchmark::kMillisecond);

void BM_image_levels(benchmark::State& state) {
    Scene scene;
    int frame = 0;
    for (auto _ : state) {
        scene.bar->setLevels(-70.0 + (frame++ % 2), 10.0);
        QImage image = scene.widget->renderImage();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_image_levels)->Unit(benchmark::kMillisecond);

void BM_image_repaint(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) {
        QImage image = scene.widget->renderImage();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_image_repaint)->Unit(benchmark::kMillisecond);

}  // namespace
