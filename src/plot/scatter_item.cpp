/*
 * Draws round markers from two point lists: points_ in view coordinates and pixels_, the visible
 * ones mapped to the box. viewChanged() rebuilds pixels_ and bounds_ together, and paint() and
 * boundingRect() only read them. Whatever alters position or extent must therefore go through
 * viewChanged(), while a new brush needs just a repaint.
 */
#include "plot/scatter_item.hpp"

#include "plot/view_box.hpp"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace plot {

ScatterItem::ScatterItem(QGraphicsItem* parent) : ViewItem(parent) {
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
}

void ScatterItem::setPoints(std::vector<QPointF> points) {
    points_ = std::move(points);
    viewChanged();
}

void ScatterItem::setSize(double pixels) {
    size_ = std::max(0.0, pixels);
    viewChanged();
}

void ScatterItem::setBrush(const QBrush& brush) {
    brush_ = brush;
    update();
}

void ScatterItem::setPen(const QPen& pen) {
    pen_ = pen;
    pen_.setCosmetic(true);
    viewChanged();
}

std::optional<QRectF> ScatterItem::dataBounds() const {
    double xlo = std::numeric_limits<double>::infinity();
    double xhi = -xlo;
    double ylo = xlo;
    double yhi = -xlo;
    for (const QPointF& p : points_) {
        if (!std::isfinite(p.x()) || !std::isfinite(p.y())) continue;
        xlo = std::min(xlo, p.x());
        xhi = std::max(xhi, p.x());
        ylo = std::min(ylo, p.y());
        yhi = std::max(yhi, p.y());
    }
    // Without a finite point the limits are still +inf and -inf, so the test fails; a single point
    // passes and gives a rectangle of zero size.
    if (!(xlo <= xhi)) return std::nullopt;
    return QRectF(QPointF(xlo, ylo), QPointF(xhi, yhi));
}

void ScatterItem::viewChanged() {
    // The old extent is marked for repaint before it is forgotten.
    prepareGeometryChange();
    pixels_.clear();
    bounds_ = QRectF();
    const ViewBox* box = viewBox();
    // Reach of a marker from its centre: size 7 with no pen gives 3.5, and a pen of width 2 makes
    // it 5.5.
    if (box != nullptr) {
        // Only markers that touch the box are kept: the rest could not show anyway.
        const double r = size_ / 2 + (pen_.style() == Qt::NoPen ? 0.0 : std::max(1.0, pen_.widthF()));
        // With r = 3.5 a centre at x = -3 is kept, as its edge still shows, and one at x = -4 is
        // dropped.
        const QRectF area = QRectF(QPointF(0, 0), box->size()).adjusted(-r, -r, r, r);
        for (const QPointF& p : points_) {
            const QPointF px = box->mapViewToItem(p);
            if (std::isfinite(px.x()) && std::isfinite(px.y()) && area.contains(px)) pixels_.push_back(px);
        }
        for (const QPointF& px : pixels_) bounds_ = bounds_.united(QRectF(px.x() - r, px.y() - r, 2 * r, 2 * r));
    }
    update();
}

QRectF ScatterItem::boundingRect() const { return bounds_; }

void ScatterItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    painter->setPen(pen_);
    painter->setBrush(brush_);
    const double r = size_ / 2;
    for (const QPointF& p : pixels_) painter->drawEllipse(p, r, r);
}

}  // namespace plot
