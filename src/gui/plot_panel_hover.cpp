// The hover readout: the point records of curves and images, the search for the point nearest
// the pointer and the dot and text box that mark it.
//
// Every mouse move over the plot runs the search, so it never scans samples: one bisection per
// curve, and for an image one pass over its column centres and one over its row centres.

#include "gui/plot_panel.hpp"

#include <QPointF>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <span>
#include <string>

#include "common/format.hpp"
#include "gui/nearest_centre.hpp"
#include "gui/zoom_box.hpp"
#include "plot/curve_search.hpp"
#include "plot/scatter_item.hpp"
#include "plot/text_item.hpp"

namespace gui {

PointRecord curve_point(const CurveRecord& curve, double x)
{
    // First sample not less than x, kept within the samples; then the lower neighbour when it
    // is at least as near, so that a tie goes to the lower index. Distances are differences of
    // data values, also on a logarithmic axis. On a uniform axis the index is computed.
    const std::size_t n = std::min(curve.x.size(), curve.y.size());
    const std::size_t k =
        curve.x.visit([&](const auto& xs) { return plot::nearestIndex(xs, n, x); });
    PointRecord point;
    point.channel = curve.channel;
    point.name = curve.name;
    point.x = curve.x[k];
    point.y = curve.y[k];
    return point;
}

PointRecord PlotPanel::image_point(std::size_t m, std::size_t k) const
{
    const ImageRecord& shown = *image_;
    PointRecord point;
    point.channel = shown.channel;
    point.x = shown.x[k];
    point.y = shown.y[m];
    point.z = shown.z[m * shown.x.size + k];
    point.name = shown.name;
    if (shown.rows) {
        const auto row = shown.rows->find(point.y);
        if (row != shown.rows->end()) {
            point.name = row->second;
        }
    }
    return point;
}

std::optional<PointRecord> PlotPanel::nearest_point(double vx, double vy) const
{
    if (image_) {
        // Images lie on linear axes, so view and data coordinates agree.
        const std::size_t k = nearest_centre(image_->x.span(), vx);
        const std::size_t m = nearest_centre(image_->y.span(), vy);
        return image_point(m, k);
    }
    std::optional<PointRecord> best;
    double best_distance = 0.0;
    const double x = data_x(vx);
    for (const CurveRecord& curve : curves_) {
        PointRecord point = curve_point(curve, x);
        // Between curves only the vertical distance counts, in view units (decades on a
        // logarithmic axis); a later curve must be strictly nearer to win.
        const double distance = std::abs(view_y(point.y) - vy);
        if (!best || distance < best_distance) {
            best = std::move(point);
            best_distance = distance;
        }
    }
    return best;
}

std::string PlotPanel::describe(const PointRecord& point) const
{
    std::string text = point.name;
    text += "\nx: " + common::format_g(point.x, 6);
    // Named rows say what a row is better than its position does.
    if (!(image_ && image_->rows)) {
        text += "\ny: " + common::format_g(point.y, 5);
    }
    if (point.z) {
        text += "\nlevel: " + common::format_g(*point.z, 4) + " dB";
    }
    return text;
}

void PlotPanel::mouse_moved(QPointF scene_pos)
{
    const bool inside = box_->sceneBoundingRect().contains(scene_pos);
    const QPointF pos = box_->mapSceneToView(scene_pos);
    const std::optional<PointRecord> point =
        inside ? nearest_point(pos.x(), pos.y()) : std::optional<PointRecord>();
    if (!point) {
        hide_hover();
        return;
    }
    // The readout sits on the point found, not on the pointer.
    const double vx = view_x(point->x);
    const double vy = view_y(point->y);
    hover_dot_->setPoints({QPointF(vx, vy)});
    hover_text_->setText(QString::fromStdString(describe(*point)));
    hover_text_->setViewPos(QPointF(vx, vy));
    // The box opens towards the middle of the view, so it stays inside the plot.
    const plot::ViewRange view = box_->viewRange();
    const double ax = vx > (view.x.low + view.x.high) / 2 ? 1.0 : 0.0;
    const double ay = vy < (view.y.low + view.y.high) / 2 ? 1.0 : 0.0;
    hover_text_->setAnchor(QPointF(ax, ay));
    hover_dot_->setVisible(true);
    hover_text_->setVisible(true);
}

void PlotPanel::hide_hover()
{
    hover_dot_->setVisible(false);
    hover_text_->setVisible(false);
}

}  // namespace gui
