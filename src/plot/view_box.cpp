/*
 * Range requests from code and mouse go through acceptable(), which sorts, pads and limits a span
 * or refuses it, and then storeRange(), which saves the result, tells the shown items and emits
 * rangeChanged. The mapping is worked out afresh from the current range and size on each call, so
 * there is no cached transform to keep in step. An item sits either in the shown list or on the
 * hidden shelf, and its back pointer to the box lets its destructor take it off both. A mouse
 * press records the range and mapping that later moves of a pan are measured against.
 */
#include "plot/view_box.hpp"

#include <QGraphicsRectItem>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsSceneWheelEvent>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace plot {

namespace {

// One wheel notch (120 units) scales the range by this factor (zooming in when rolled away).
constexpr double WHEEL_ZOOM_PER_NOTCH = 0.8;
// Relative resolution below which a span is no longer drawable in double precision.
constexpr double MIN_RELATIVE_SPAN = 1e-12;
// For a span at 0..0 the relative limit is itself 0, so this floor keeps the minimum above zero.
constexpr double MIN_ABSOLUTE_SPAN = 1e-300;

// Removes all copies and does nothing when the value is absent, so callers need not check
// membership first.
template <class T>
void eraseValue(std::vector<T>& v, const T& x) {
    v.erase(std::remove(v.begin(), v.end(), x), v.end());
}

}  // namespace

ViewBox::ViewBox(QGraphicsItem* parent) : QGraphicsWidget(parent) {
    setFlag(QGraphicsItem::ItemClipsChildrenToShape, true);
    setAcceptedMouseButtons(Qt::LeftButton | Qt::MiddleButton);
    // Qt does not draw children of an invisible item, so parenting an item to the shelf is enough
    // to hide it.
    auto* shelf = new QGraphicsRectItem(this);
    shelf->setVisible(false);
    shelf_ = shelf;
    band_ = new QGraphicsRectItem(this);
    // Keeps the rubber band above the plot items, which are its siblings.
    band_->setZValue(1e9);
    QPen pen(QColor(0x25, 0x63, 0xeb));
    pen.setCosmetic(true);
    pen.setStyle(Qt::DashLine);
    band_->setPen(pen);
    band_->setBrush(QColor(0x25, 0x63, 0xeb, 0x30));
    band_->setVisible(false);
}

ViewBox::~ViewBox() {
    // Children are deleted by the QGraphicsItem base after this body; they must not call back.
    for (ViewItem* item : items_) item->box_ = nullptr;
    // Shelved items are grandchildren through the shelf and are deleted along with it, so they
    // need the same treatment.
    for (ViewItem* item : shelved_) item->box_ = nullptr;
}

// ---- range ---------------------------------------------------------------------------------

std::optional<Span> ViewBox::acceptable(Span s, double padding, bool log) const {
    // The order is refuse, sort, pad, limit, widen. With padding 0.02, 10..0 becomes 0..10 and
    // then -0.2..10.2.
    if (!std::isfinite(s.low) || !std::isfinite(s.high) || !std::isfinite(padding)) return std::nullopt;
    if (s.low > s.high) std::swap(s.low, s.high);
    const double span = s.high - s.low;
    // Two finite ends can lie too far apart for a double: -1e308..1e308 has an infinite span.
    if (!std::isfinite(span)) return std::nullopt;
    s.low -= padding * span;
    s.high += padding * span;
    if (!std::isfinite(s.low) || !std::isfinite(s.high) || !std::isfinite(s.high - s.low))
        return std::nullopt;
    if (log) {
        // A range wholly beyond a limit has nothing to keep, and clamping would turn it round:
        // 310..320 would become 310..300.
        if (s.high <= -LOG_VIEW_LIMIT || s.low >= LOG_VIEW_LIMIT) return std::nullopt;
        s.low = std::max(s.low, -LOG_VIEW_LIMIT);
        s.high = std::min(s.high, LOG_VIEW_LIMIT);
    }
    // The smallest span grows with the distance from zero, as the spacing of doubles does: around
    // 1e6 it is 1e-6.
    const double magnitude = std::max(std::abs(s.low), std::abs(s.high));
    const double minimum = std::max(magnitude * MIN_RELATIVE_SPAN, MIN_ABSOLUTE_SPAN);
    if (s.high - s.low < minimum) {
        // An empty span (a flat curve, a single point) still gets a usable view around it.
        const double centre = 0.5 * (s.low + s.high);
        // A flat value of 5 gives 4.95..5.05 and a flat 0 gives -0.5..0.5. A span that is merely
        // too narrow is widened to the minimum only.
        double half = s.high == s.low ? (centre != 0.0 ? 0.01 * std::abs(centre) : 0.5) : 0.5 * minimum;
        half = std::max(half, 0.5 * minimum);
        s.low = centre - half;
        s.high = centre + half;
        // Widening can cross the limit again: a flat 299 gives 296.01..301.99, which is cut to
        // 296.01..300.
        if (log) {
            s.low = std::max(s.low, -LOG_VIEW_LIMIT);
            s.high = std::min(s.high, LOG_VIEW_LIMIT);
        }
        // The negated comparison also refuses NaN.
        if (!(s.high > s.low)) return std::nullopt;
    }
    return s;
}

// An unchanged range still counts as success, but emits nothing. Two boxes that copy each other's
// range through rangeChanged therefore come to rest.
bool ViewBox::storeRange(Span x, Span y) {
    const ViewRange next{x, y};
    if (next == range_) return true;
    range_ = next;
    // The range is stored before this call, because items may read transform() in viewChanged().
    // The signal comes last, so its listeners find the items already told.
    notifyItems();
    emit rangeChanged();
    return true;
}

// Both axes are checked before either is stored, so a refused y leaves x as it was too.
bool ViewBox::setRange(Span x, Span y, double padding) {
    const auto nx = acceptable(x, padding, logX_);
    const auto ny = acceptable(y, padding, logY_);
    if (!nx || !ny) return false;
    return storeRange(*nx, *ny);
}

bool ViewBox::setRange(const QRectF& rect, double padding) {
    return setRange(Span{rect.left(), rect.right()}, Span{rect.top(), rect.bottom()}, padding);
}

bool ViewBox::setXRange(double low, double high, double padding) {
    const auto nx = acceptable(Span{low, high}, padding, logX_);
    if (!nx) return false;
    // The other axis goes back in as stored; sending it through acceptable() with padding would
    // widen it on each call.
    return storeRange(*nx, range_.y);
}

bool ViewBox::setYRange(double low, double high, double padding) {
    const auto ny = acceptable(Span{low, high}, padding, logY_);
    if (!ny) return false;
    return storeRange(range_.x, *ny);
}

QRectF ViewBox::viewRect() const {
    return QRectF(QPointF(range_.x.low, range_.y.low), QPointF(range_.x.high, range_.y.high));
}

// The numbers are kept, not converted to log10: 0..1000 becomes 0..300 when its axis turns
// logarithmic, and 400..500, wholly outside, becomes 0..1.
void ViewBox::setLogMode(bool x, bool y) {
    logX_ = x;
    logY_ = y;
    // Bring a range that a log axis cannot hold back within the limits.
    Span rx = range_.x;
    Span ry = range_.y;
    if (x) rx = acceptable(rx, 0.0, true).value_or(Span{0.0, 1.0});
    if (y) ry = acceptable(ry, 0.0, true).value_or(Span{0.0, 1.0});
    storeRange(rx, ry);
}

// ---- mapping -------------------------------------------------------------------------------

ViewTransform ViewBox::transform() const {
    // A box without a size yet counts as one pixel, which keeps the scales above zero for the
    // divisions in the reverse mapping.
    const double w = std::max(size().width(), 1.0);
    const double h = std::max(size().height(), 1.0);
    ViewTransform t;
    t.x0 = range_.x.low;
    t.y1 = range_.y.high;
    // A width of 500 pixels over 0..10 gives 50 pixels per unit, so view x 2 lands on pixel 100.
    t.sx = w / range_.x.size();
    t.sy = h / range_.y.size();
    return t;
}

QPointF ViewBox::mapViewToItem(QPointF view) const {
    const ViewTransform t = transform();
    return {t.px(view.x()), t.py(view.y())};
}

QPointF ViewBox::mapItemToView(QPointF pixel) const {
    const ViewTransform t = transform();
    return {t.vx(pixel.x()), t.vy(pixel.y())};
}

QPointF ViewBox::mapSceneToView(QPointF scenePos) const { return mapItemToView(mapFromScene(scenePos)); }

QPointF ViewBox::mapViewToScene(QPointF view) const { return mapToScene(mapViewToItem(view)); }

QPointF ViewBox::viewPixelSize() const {
    const ViewTransform t = transform();
    return {1.0 / t.sx, 1.0 / t.sy};
}

// ---- items ---------------------------------------------------------------------------------

void ViewBox::addItem(ViewItem* item, bool ignoreBounds) {
    if (item == nullptr) return;
    // The old box must let go before box_ is overwritten: the item's destructor reports to its
    // current box only, and the old one would keep a dangling pointer.
    if (item->box_ != nullptr && item->box_ != this) item->box_->forget(item);
    item->box_ = this;
    eraseValue(shelved_, item);
    if (std::find(items_.begin(), items_.end(), item) == items_.end()) items_.push_back(item);
    // Clearing the old entry first lets a repeated addItem() switch ignoreBounds on or off without
    // duplicates.
    eraseValue(ignored_, item);
    if (ignoreBounds) ignored_.push_back(item);
    item->setParentItem(this);
    item->setPos(0, 0);
    // A shelved or new item has missed earlier notifications, since notifyItems() visits shown
    // items only.
    item->viewChanged();
}

void ViewBox::removeItem(ViewItem* item) {
    if (item == nullptr || item->box_ != this) return;
    // A shelved item still points to this box, so the list has to be checked as well, or a second
    // removal would shelve it twice.
    if (std::find(items_.begin(), items_.end(), item) == items_.end()) return;
    eraseValue(items_, item);
    eraseValue(ignored_, item);
    // box_ stays set, so that deleting a shelved item still reaches forget().
    shelved_.push_back(item);
    item->setParentItem(shelf_);
}

bool ViewBox::contains(const ViewItem* item) const {
    return std::find(items_.begin(), items_.end(), item) != items_.end();
}

void ViewBox::forget(ViewItem* item) {
    eraseValue(items_, item);
    eraseValue(ignored_, item);
    eraseValue(shelved_, item);
    item->box_ = nullptr;
}

std::optional<QRectF> ViewBox::childrenBounds() const {
    // Stays unset until the first item that counts, so the origin is not drawn into the union.
    std::optional<QRectF> all;
    for (ViewItem* item : items_) {
        if (std::find(ignored_.begin(), ignored_.end(), item) != ignored_.end()) continue;
        const auto b = item->dataBounds();
        if (!b) continue;
        all = all ? all->united(*b) : *b;
    }
    return all;
}

void ViewBox::notifyItems() {
    for (ViewItem* item : items_) item->viewChanged();
    update();
}

// ---- mouse ---------------------------------------------------------------------------------

void ViewBox::setMouseMode(MouseMode mode) { mode_ = mode; }

void ViewBox::setMouseEnabled(bool x, bool y) {
    mouseX_ = x;
    mouseY_ = y;
}

void ViewBox::updateScaleBox(QPointF p1, QPointF p2) {
    band_->setRect(QRectF(p1, p2).normalized());
    band_->setVisible(true);
}

// A drag down the screen runs towards smaller view y and gives a negative height, hence the
// normalising.
void ViewBox::showAxRect(QRectF rect, double padding) { setRange(rect.normalized(), padding); }

std::optional<QRectF> ViewBox::scaleBox() const {
    if (!band_->isVisible()) return std::nullopt;
    return band_->rect();
}

void ViewBox::hideScaleBox() { band_->setVisible(false); }

// The centre keeps its relative place: 0..10 scaled by 0.8 about 2 becomes 0.4..8.4. If either
// axis is refused, neither one zooms.
void ViewBox::scaleBy(double fx, double fy, QPointF centre) {
    Span x = range_.x;
    Span y = range_.y;
    if (mouseX_) x = Span{centre.x() + (x.low - centre.x()) * fx, centre.x() + (x.high - centre.x()) * fx};
    if (mouseY_) y = Span{centre.y() + (y.low - centre.y()) * fy, centre.y() + (y.high - centre.y()) * fy};
    const auto nx = acceptable(x, 0.0, logX_);
    const auto ny = acceptable(y, 0.0, logY_);
    if (!nx || !ny) return;
    storeRange(*nx, *ny);
}

void ViewBox::mousePressEvent(QGraphicsSceneMouseEvent* event) {
    if (event->button() != Qt::LeftButton && event->button() != Qt::MiddleButton) {
        event->ignore();
        return;
    }
    pressed_ = true;
    dragging_ = false;
    dragButton_ = event->button();
    pressPixel_ = event->pos();
    lastPixel_ = pressPixel_;
    pressRange_ = range_;
    pressTransform_ = transform();
    event->accept();
}

void ViewBox::mouseMoveEvent(QGraphicsSceneMouseEvent* event) {
    if (!pressed_) {
        event->ignore();
        return;
    }
    const QPointF pos = event->pos();
    if (!dragging_) {
        // The threshold applies only until the drag has begun; after that, moving back close to
        // the press point still counts.
        if (QLineF(pressPixel_, pos).length() < MIN_DRAG_PIXELS) return;
        dragging_ = true;
    }
    const bool pan = mode_ == MouseMode::Pan || dragButton_ == Qt::MiddleButton;
    if (pan) {
        // Measured from the press, so that the point grabbed stays under the pointer even
        // when the box changes its size on the way.
        const ViewTransform& t = pressTransform_;
        const double dx = mouseX_ ? (pos.x() - pressPixel_.x()) / t.sx : 0.0;
        const double dy = mouseY_ ? (pos.y() - pressPixel_.y()) / t.sy : 0.0;
        lastPixel_ = pos;
        // A locked axis takes the present range, so a change made by code during the drag is not
        // undone.
        const Span px = mouseX_ ? pressRange_.x : range_.x;
        const Span py = mouseY_ ? pressRange_.y : range_.y;
        // At 50 pixels per unit, 100 pixels to the right turn 0..10 into -2..8. The sign is
        // opposite for y, because pixel y grows downwards.
        const auto nx = acceptable(Span{px.low - dx, px.high - dx}, 0.0, logX_);
        const auto ny = acceptable(Span{py.low + dy, py.high + dy}, 0.0, logY_);
        if (nx && ny) storeRange(*nx, *ny);
    } else {
        updateScaleBox(pressPixel_, pos);
    }
    event->accept();
}

void ViewBox::mouseReleaseEvent(QGraphicsSceneMouseEvent* event) {
    if (!pressed_ || event->button() != dragButton_) {
        event->ignore();
        return;
    }
    pressed_ = false;
    const bool wasRect = dragging_ && mode_ == MouseMode::Rect && dragButton_ == Qt::LeftButton;
    dragging_ = false;
    dragButton_ = Qt::NoButton;
    if (wasRect) {
        // Has to be read before hiding, as scaleBox() returns nothing for a hidden band.
        const auto band = scaleBox();
        hideScaleBox();
        // A band of (nearly) no width or height is a slip of the hand, not a zoom.
        if (band && band->width() >= MIN_DRAG_PIXELS && band->height() >= MIN_DRAG_PIXELS) {
            const QPointF a = mapItemToView(pressPixel_);
            const QPointF b = mapItemToView(event->pos());
            showAxRect(QRectF(a, b), DEFAULT_PADDING);
        }
    }
    event->accept();
}

void ViewBox::wheelEvent(QGraphicsSceneWheelEvent* event) {
    const double notches = event->delta() / 120.0;
    if (notches == 0.0 || (!mouseX_ && !mouseY_)) {
        event->ignore();
        return;
    }
    // Powers make steps combine and cancel: two notches give 0.64, one notch back gives 1.25, and
    // fractions of a notch work too.
    const double factor = std::pow(WHEEL_ZOOM_PER_NOTCH, notches);
    scaleBy(factor, factor, mapItemToView(event->pos()));
    event->accept();
}

void ViewBox::resizeEvent(QGraphicsSceneResizeEvent* event) {
    QGraphicsWidget::resizeEvent(event);
    // A new size changes the mapping but not the range, so the items are told while rangeChanged
    // stays silent.
    notifyItems();
    emit resized();
}

QRectF ViewBox::boundingRect() const { return QRectF(QPointF(0, 0), size()); }

void ViewBox::paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) {}

}  // namespace plot
