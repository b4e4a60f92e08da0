#include "plot/linear_region_item.hpp"

#include "plot/view_box.hpp"

#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QCursor>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace plot {

namespace {

// How far past the box's sides (pixels) the band's rectangle may reach: enough for the edge
// grab zones, small enough that a band far outside the view stays a small rectangle.
constexpr double OUTSIDE = 2.0 * EDGE_GRAB_PIXELS;

}  // namespace

LinearRegionItem::LinearRegionItem(double low, double high, QGraphicsItem* parent)
    : ViewItem(parent), low_(std::min(low, high)), high_(std::max(low, high)) {
    pen_.setCosmetic(true);
    setAcceptedMouseButtons(Qt::LeftButton);
    setAcceptHoverEvents(true);
}

void LinearRegionItem::setRegion(double a, double b) {
    if (!std::isfinite(a) || !std::isfinite(b)) return;
    const double low = std::min(a, b);
    const double high = std::max(a, b);
    if (low == low_ && high == high_) return;
    prepareGeometryChange();
    low_ = low;
    high_ = high;
    viewChanged();
    emit regionChanged();
}

void LinearRegionItem::setBrush(const QBrush& brush) {
    brush_ = brush;
    update();
}

void LinearRegionItem::setHoverBrush(const QBrush& brush) {
    hoverBrush_ = brush;
    update();
}

void LinearRegionItem::setPen(const QPen& pen) {
    pen_ = pen;
    pen_.setCosmetic(true);
    update();
}

void LinearRegionItem::setMovable(bool movable) {
    movable_ = movable;
    setAcceptedMouseButtons(movable ? Qt::LeftButton : Qt::NoButton);
    if (!movable) grab_ = Grab::None;
}

std::optional<QRectF> LinearRegionItem::dataBounds() const {
    // The band spans whatever height the view has: it has no extent of its own to fit to.
    return std::nullopt;
}

double LinearRegionItem::lowPx() const {
    const ViewBox* box = viewBox();
    return box != nullptr ? box->transform().px(low_) : 0.0;
}

double LinearRegionItem::highPx() const {
    const ViewBox* box = viewBox();
    return box != nullptr ? box->transform().px(high_) : 0.0;
}

void LinearRegionItem::viewChanged() { ViewItem::viewChanged(); }

QRectF LinearRegionItem::boundingRect() const {
    const ViewBox* box = viewBox();
    if (box == nullptr) return QRectF();
    const double w = box->size().width();
    const double h = box->size().height();
    // Clamped in double before Qt sees it, so that extreme zoom gives no huge coordinates.
    const double left = std::clamp(lowPx() - EDGE_GRAB_PIXELS, -OUTSIDE, w + OUTSIDE);
    const double right = std::clamp(highPx() + EDGE_GRAB_PIXELS, -OUTSIDE, w + OUTSIDE);
    if (!(right > left)) return QRectF();
    return QRectF(QPointF(left, 0.0), QPointF(right, h));
}

QPainterPath LinearRegionItem::shape() const {
    QPainterPath path;
    path.addRect(boundingRect());
    return path;
}

void LinearRegionItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    const ViewBox* box = viewBox();
    if (box == nullptr) return;
    const double w = box->size().width();
    const double h = box->size().height();
    const double a = std::clamp(lowPx(), -OUTSIDE, w + OUTSIDE);
    const double b = std::clamp(highPx(), -OUTSIDE, w + OUTSIDE);
    painter->setPen(Qt::NoPen);
    painter->setBrush(hovered_ || grab_ != Grab::None ? hoverBrush_ : brush_);
    if (b > a) painter->drawRect(QRectF(QPointF(a, 0.0), QPointF(b, h)));
    painter->setPen(pen_);
    painter->setBrush(Qt::NoBrush);
    // Edges on pixel centres: a one-pixel line stays one crisp pixel under antialiasing.
    const auto crisp = [](double x) { return std::floor(x) + 0.5; };
    painter->drawLine(QPointF(crisp(a), 0.0), QPointF(crisp(a), h));
    if (b != a) painter->drawLine(QPointF(crisp(b), 0.0), QPointF(crisp(b), h));
}

LinearRegionItem::Grab LinearRegionItem::grabAt(double x) const {
    const double a = lowPx();
    const double b = highPx();
    const double dLow = std::abs(x - a);
    const double dHigh = std::abs(x - b);
    // The nearer edge wins, so that a band narrower than the grab zones can still be widened
    // on either side; past the upper edge only the upper one can be meant.
    if (dLow <= EDGE_GRAB_PIXELS || dHigh <= EDGE_GRAB_PIXELS)
        return (dHigh < dLow || (dHigh == dLow && x > b)) ? Grab::High : Grab::Low;
    if (x > a && x < b) return Grab::Body;
    return Grab::None;
}

void LinearRegionItem::mousePressEvent(QGraphicsSceneMouseEvent* event) {
    const ViewBox* box = viewBox();
    if (!movable_ || box == nullptr || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const double x = event->pos().x();
    grab_ = grabAt(x);
    if (grab_ == Grab::None) {
        event->ignore();
        return;
    }
    grabView_ = box->transform().vx(x);
    grabRegion_ = {low_, high_};
    update();
    event->accept();
}

void LinearRegionItem::mouseMoveEvent(QGraphicsSceneMouseEvent* event) {
    const ViewBox* box = viewBox();
    if (grab_ == Grab::None || box == nullptr) {
        event->ignore();
        return;
    }
    const double shift = box->transform().vx(event->pos().x()) - grabView_;
    const auto [low, high] = grabRegion_;
    // An edge dragged past the other one simply becomes the other end of the band.
    switch (grab_) {
    case Grab::Body: setRegion(low + shift, high + shift); break;
    case Grab::Low: setRegion(low + shift, high); break;
    case Grab::High: setRegion(low, high + shift); break;
    case Grab::None: break;
    }
    event->accept();
}

void LinearRegionItem::mouseReleaseEvent(QGraphicsSceneMouseEvent* event) {
    if (grab_ == Grab::None || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    grab_ = Grab::None;
    update();
    event->accept();
    if (region() != grabRegion_) emit regionChangeFinished();
}

void LinearRegionItem::hoverEnterEvent(QGraphicsSceneHoverEvent* event) {
    hovered_ = true;
    update();
    event->accept();
}

void LinearRegionItem::hoverLeaveEvent(QGraphicsSceneHoverEvent* event) {
    hovered_ = false;
    unsetCursor();
    update();
    event->accept();
}

void LinearRegionItem::hoverMoveEvent(QGraphicsSceneHoverEvent* event) {
    const Grab at = movable_ && viewBox() != nullptr ? grabAt(event->pos().x()) : Grab::None;
    if (at == Grab::Low || at == Grab::High) setCursor(QCursor(Qt::SizeHorCursor));
    else unsetCursor();
    event->accept();
}

}  // namespace plot
