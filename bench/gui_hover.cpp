// The hover readout's work per mouse move on a panel with 8 curves of 1 M points: the nearest
// point search and moving the dot and text box (no redraw of the curves). Goal: at most 1 ms
// per move.
//
//   BM_hover_move         the panel's mouse-moved slot, called with scene positions
//   BM_hover_move_event   a real mouse-move event through the viewport and the scene
//   BM_hover_move_paint   the slot followed by the event loop's repaint of what changed (the
//                         curves below are painted from their cached polylines)
//   BM_nearest_point      the search alone

#include <benchmark/benchmark.h>

#include <QApplication>

#include "bench_application.hpp"
#include <QMouseEvent>
#include <QPointF>
#include <QtGlobal>

#include <cmath>
#include <cstddef>
#include <memory>
#include <vector>

#include "files/label.hpp"
#include "files/template.hpp"
#include "gui/plot_panel.hpp"
#include "gui/zoom_box.hpp"
#include "plot/plot_widget.hpp"
#include "plot/text_item.hpp"

namespace {

constexpr int CURVES = 8;
constexpr std::size_t POINTS = 1'000'000;
constexpr int STEPS = 997;  // pointer positions cycled through, prime so they never align

using bench_support::application;

// A shown panel with 8 PSD-like curves on log axes, fitted, as the PSD plot looks.
struct Scene {
    files::PlotFormat fmt = files::new_format();
    files::LabelList labels;
    std::unique_ptr<gui::PlotPanel> panel;

    Scene()
    {
        application();
        panel = std::make_unique<gui::PlotPanel>(
            fmt, labels, [](double, double) { return gui::RangeTable{}; }, [] {});
        std::vector<gui::CurveRecord> curves;
        for (int c = 0; c < CURVES; ++c) {
            std::vector<double> x(POINTS);
            std::vector<double> y(POINTS);
            for (std::size_t i = 0; i < POINTS; ++i) {
                x[i] = 0.05 * static_cast<double>(i + 1);
                y[i] = std::pow(10.0, -3.0 + 0.3 * c + 0.5 * std::sin(1e-4 * static_cast<double>(i)));
            }
            gui::CurveRecord record;
            record.channel = c;
            record.name = "Channel " + std::to_string(c + 1);
            record.x = plot::SharedArray::fromVector(std::move(x));
            record.y = plot::SharedArray::fromVector(std::move(y));
            curves.push_back(std::move(record));
        }
        panel->set_curves(curves, "Frequency (Hz)", "PSD", true, true);
        panel->resize(1200, 800);
        panel->show();
        QApplication::processEvents();
    }

    // Scene positions across the plot area, cycled by the benchmark loops.
    std::vector<QPointF> positions() const
    {
        const QRectF area = panel->box()->sceneBoundingRect();
        std::vector<QPointF> out;
        for (int i = 0; i < STEPS; ++i) {
            const double fx = (i + 0.5) / STEPS;
            const double fy = 0.5 + 0.4 * std::sin(0.1 * i);
            out.emplace_back(area.left() + fx * area.width(), area.top() + fy * area.height());
        }
        return out;
    }
};

Scene& scene()
{
    // Kept to the end like the application it lives in (see bench_application.hpp).
    static Scene* s = new Scene;
    return *s;
}

void BM_hover_move(benchmark::State& state)
{
    Scene& s = scene();
    const std::vector<QPointF> at = s.positions();
    std::size_t i = 0;
    for (auto _ : state) {
        s.panel->mouse_moved(at[i]);
        i = (i + 1) % at.size();
    }
    if (!s.panel->hover_text()->isVisible()) {
        state.SkipWithError("the readout was not shown");
    }
}
BENCHMARK(BM_hover_move)->Unit(benchmark::kMicrosecond);

void BM_hover_move_event(benchmark::State& state)
{
    Scene& s = scene();
    std::vector<QPoint> at;
    for (const QPointF& p : s.positions()) {
        at.push_back(s.panel->widget()->mapFromScene(p));
    }
    QWidget* viewport = s.panel->widget()->viewport();
    std::size_t i = 0;
    for (auto _ : state) {
        const QPointF local(at[i]);
        QMouseEvent move(QEvent::MouseMove, local, viewport->mapToGlobal(local), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        i = (i + 1) % at.size();
    }
    if (!s.panel->hover_text()->isVisible()) {
        state.SkipWithError("the readout was not shown");
    }
}
BENCHMARK(BM_hover_move_event)->Unit(benchmark::kMicrosecond);

void BM_hover_move_paint(benchmark::State& state)
{
    Scene& s = scene();
    const std::vector<QPointF> at = s.positions();
    // The first paint builds the curves' caches; it is no part of a move.
    for (int warm = 0; warm < 3; ++warm) {
        s.panel->mouse_moved(at[0]);
        QApplication::processEvents();
    }
    std::size_t i = 0;
    for (auto _ : state) {
        s.panel->mouse_moved(at[i]);
        QApplication::processEvents();
        i = (i + 1) % at.size();
    }
}
BENCHMARK(BM_hover_move_paint)->Unit(benchmark::kMicrosecond);

void BM_nearest_point(benchmark::State& state)
{
    Scene& s = scene();
    std::vector<QPointF> at;
    for (const QPointF& p : s.positions()) {
        at.push_back(s.panel->box()->mapSceneToView(p));
    }
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(s.panel->nearest_point(at[i].x(), at[i].y()));
        i = (i + 1) % at.size();
    }
}
BENCHMARK(BM_nearest_point)->Unit(benchmark::kMicrosecond);

}  // namespace
