#include "plot/curve_item.hpp"

#include "plot/curve_pyramid.hpp"
#include "plot/view_box.hpp"

#include <QPainter>
#include <QStyleOptionGraphicsItem>

#include <algorithm>
#include <cmath>
#include <limits>

namespace plot {

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
// Below this many visible samples per pixel column every sample is drawn as it is.
constexpr double SAMPLES_PER_COLUMN_TO_THIN = 2.0;
// Room past the box's edges (pixels) that segments are clipped to, so that clipped ends and
// thick pens never show.
constexpr double CLIP_MARGIN = 8.0;

// Clips the segment a-b to rect (Liang-Barsky). False when nothing of it is inside.
bool clipSegment(QPointF& a, QPointF& b, const QRectF& rect) {
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    double t0 = 0.0;
    double t1 = 1.0;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x() - rect.left(), rect.right() - a.x(), a.y() - rect.top(),
                         rect.bottom() - a.y()};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] < 0.0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0.0) {
            if (t > t1) return false;
            t0 = std::max(t0, t);
        } else {
            if (t < t0) return false;
            t1 = std::min(t1, t);
        }
    }
    const QPointF start = a;
    if (t1 < 1.0) b = QPointF(start.x() + t1 * dx, start.y() + t1 * dy);
    if (t0 > 0.0) a = QPointF(start.x() + t0 * dx, start.y() + t0 * dy);
    return true;
}

// Turns a sequence of pixel points, where a non-finite point is a break, into polylines
// clipped to rect.
std::vector<QPolygonF> clipPolylines(const std::vector<QPointF>& points, const QRectF& rect) {
    std::vector<QPolygonF> lines;
    QPolygonF current;
    const auto finish = [&] {
        if (current.size() >= 2) lines.push_back(std::move(current));
        current = QPolygonF();
    };
    const auto finite = [](QPointF p) { return std::isfinite(p.x()) && std::isfinite(p.y()); };
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        QPointF a = points[i];
        QPointF b = points[i + 1];
        if (!finite(a) || !finite(b)) {
            finish();
            continue;
        }
        const QPointF fullB = b;
        if (!clipSegment(a, b, rect)) {
            finish();
            continue;
        }
        if (current.isEmpty() || current.back() != a) {
            finish();
            current << a;
        }
        current << b;
        if (b != fullB) finish();
    }
    finish();
    // A lone finite sample between breaks still shows as a dot.
    for (std::size_t i = 0; i < points.size(); ++i) {
        const bool before = i > 0 && finite(points[i - 1]);
        const bool after = i + 1 < points.size() && finite(points[i + 1]);
        if (finite(points[i]) && !before && !after && rect.contains(points[i])) {
            QPolygonF dot;
            dot << points[i] << points[i];
            lines.push_back(std::move(dot));
        }
    }
    return lines;
}

}  // namespace

CurveItem::CurveItem(CurveArray x, CurveArray y, const QPen& pen, QGraphicsItem* parent)
    : ViewItem(parent) {
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
    // paint() learns which part is being repainted.
    setFlag(QGraphicsItem::ItemUsesExtendedStyleOption, true);
    setPen(pen);
    setData(std::move(x), std::move(y));
}

CurveItem::~CurveItem() = default;

void CurveItem::setData(CurveArray x, CurveArray y) {
    x_ = std::move(x);
    y_ = std::move(y);
    pyramid_.reset();
    boundsValid_ = false;
    linesValid_ = false;
    prepareGeometryChange();
    update();
}

void CurveItem::setPen(const QPen& pen) {
    // The bounding rectangle allows for the pen's width.
    if (pen.widthF() != pen_.widthF()) prepareGeometryChange();
    pen_ = pen;
    pen_.setCosmetic(true);
    update();
}

void CurveItem::setName(const QString& name) { name_ = name; }

void CurveItem::setLogMode(bool x, bool y) {
    if (x == logX_ && y == logY_) return;
    logX_ = x;
    logY_ = y;
    boundsValid_ = false;
    linesValid_ = false;
    update();
}

std::size_t CurveItem::nearestIndex(double x) const {
    return x_.visit([&](const auto& xs) { return plot::nearestIndex(xs, size(), x); });
}

std::optional<QRectF> CurveItem::dataBounds() const {
    scan();
    return bounds_;
}

const std::vector<std::size_t>& CurveItem::breakIndices() const {
    scan();
    return breaks_;
}

void CurveItem::scan() const {
    if (boundsValid_) return;
    boundsValid_ = true;
    bounds_.reset();
    // The pyramid comes from the same pass when it is missing (new data), so that a curve's
    // samples are read once for its first frame.
    CurveScan found = scanCurve(x_, y_, logX_, logY_, &pyramid_);
    breaks_ = std::move(found.breaks);
    if (!found.any) return;
    // The lowest drawable x is the first one and the highest the last: x ascends.
    double xlo = x_[found.first];
    double xhi = x_[found.last];
    double ylo = found.low;
    double yhi = found.high;
    if (xlo > xhi) std::swap(xlo, xhi);
    if (logX_) {
        xlo = std::log10(xlo);
        xhi = std::log10(xhi);
    }
    if (logY_) {
        ylo = std::log10(ylo);
        yhi = std::log10(yhi);
    }
    bounds_ = QRectF(QPointF(xlo, ylo), QPointF(xhi, yhi));
}

const std::vector<QPolygonF>& CurveItem::polylines() const {
    if (!linesValid_) rebuild();
    return lines_;
}

void CurveItem::rebuild() const {
    linesValid_ = true;
    lines_.clear();
    const ViewBox* box = viewBox();
    if (box == nullptr || size() == 0) return;
    const double width = box->size().width();
    const double height = box->size().height();
    if (!(width >= 1.0) || !(height >= 1.0)) return;
    // One dispatch on the arrays' kinds per frame; the loops below run on typed readers.
    const std::vector<QPointF> points =
        visitBoth(x_, y_, [this](const auto& xs, const auto& ys) { return framePoints(xs, ys); });
    const QRectF clip = QRectF(0, 0, width, height).adjusted(-CLIP_MARGIN, -CLIP_MARGIN, CLIP_MARGIN, CLIP_MARGIN);
    lines_ = clipPolylines(points, clip);
}

template <class X, class Y>
std::vector<QPointF> CurveItem::framePoints(const X& xs, const Y& ys) const {
    const ViewBox* box = viewBox();
    const std::size_t n = size();
    const double width = box->size().width();
    const ViewTransform t = box->transform();
    const ViewRange range = box->viewRange();
    const bool logX = logX_;
    const bool logY = logY_;
    // Data x at a view x, and the pixel point of a sample (non-finite for a break).
    const auto dataX = [logX](double v) { return logX ? std::pow(10.0, v) : v; };
    const auto pixel = [&](std::size_t i) {
        double x = xs[i];
        double y = ys[i];
        if (logX) x = x > 0.0 ? std::log10(x) : NaN;
        if (logY) y = y > 0.0 ? std::log10(y) : NaN;
        if (!std::isfinite(x) || !std::isfinite(y)) return QPointF(NaN, NaN);
        return QPointF(t.px(x), t.py(y));
    };

    // The visible samples and one more past each edge.
    std::size_t begin = lowerIndex(xs, 0, n, dataX(range.x.low));
    std::size_t end = upperIndex(xs, 0, n, dataX(range.x.high));
    if (begin > 0) --begin;
    if (end < n) ++end;
    std::vector<QPointF> points;
    if (end <= begin) return points;

    const std::size_t count = end - begin;
    const auto columns = static_cast<std::size_t>(std::ceil(width));
    if (static_cast<double>(count) <= SAMPLES_PER_COLUMN_TO_THIN * static_cast<double>(columns)) {
        points.reserve(count);
        for (std::size_t i = begin; i < end; ++i) points.push_back(pixel(i));
        return points;
    }
    // The scan builds the pyramid with the breaks.
    const std::vector<std::size_t>& breaks = breakIndices();
    const CurvePyramid& pyramid = *pyramid_;
    points.reserve(4 * columns + 8);
    std::size_t last = std::numeric_limits<std::size_t>::max();
    const auto put = [&](std::size_t i) {
        if (i != last) points.push_back(pixel(i));
        last = i;
    };
    // One finite run [a, b): its first, lowest, highest and last sample in index order.
    const auto emitRun = [&](std::size_t a, std::size_t b) {
        if (b - a <= 4) {
            for (std::size_t i = a; i < b; ++i) put(i);
            return;
        }
        auto [lo, hi] = pyramid.extremes(a, b);
        if (lo > hi) std::swap(lo, hi);
        put(a);
        put(lo);
        put(hi);
        put(b - 1);
    };
    // A column's samples, split into finite runs at every break.
    const auto emitColumn = [&](std::size_t a, std::size_t b) {
        auto it = std::lower_bound(breaks.begin(), breaks.end(), a);
        std::size_t run = a;
        for (; it != breaks.end() && *it < b; ++it) {
            if (*it > run) emitRun(run, *it);
            if (points.empty() || std::isfinite(points.back().x())) points.push_back(QPointF(NaN, NaN));
            last = *it;
            run = *it + 1;
        }
        if (b > run) emitRun(run, b);
    };
    std::size_t a = begin;
    for (std::size_t c = 1; c <= columns && a < end; ++c) {
        std::size_t b = end;
        if (c < columns) b = lowerIndex(xs, a, end, dataX(t.vx(static_cast<double>(c))));
        if (b > a) emitColumn(a, b);
        a = std::max(a, b);
    }
    return points;
}

void CurveItem::viewChanged() {
    linesValid_ = false;
    ViewItem::viewChanged();
}

QRectF CurveItem::boundingRect() const {
    const ViewBox* box = viewBox();
    if (box == nullptr) return QRectF();
    const double pad = CLIP_MARGIN + pen_.widthF();
    return QRectF(QPointF(0, 0), box->size()).adjusted(-pad, -pad, pad, pad);
}

void CurveItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*) {
    const std::vector<QPolygonF>& lines = polylines();
    if (lines.empty()) return;
    painter->setPen(pen_);
    painter->setBrush(Qt::NoBrush);
    // A repaint of a small area (the hover readout moving) draws only the part of each line
    // over it. The part starts and ends at points well outside the area, so that inside it
    // every pixel comes out as in a paint of the whole line.
    const double reach = 2.0 * pen_.widthF() + 8.0;
    const double left = option != nullptr ? option->exposedRect.left() - reach : -HUGE_VAL;
    const double right = option != nullptr ? option->exposedRect.right() + reach : HUGE_VAL;
    const auto byX = [](const QPointF& p, double x) { return p.x() < x; };
    for (const QPolygonF& line : lines) {
        // x never decreases along a line: samples come in ascending x.
        auto first = std::lower_bound(line.begin(), line.end(), left, byX);
        auto last = std::lower_bound(first, line.end(), right, byX);
        if (first != line.begin()) --first;
        if (last != line.end()) ++last;
        const auto count = static_cast<int>(last - first);
        if (count >= 2) painter->drawPolyline(&*first, count);
    }
}

}  // namespace plot
