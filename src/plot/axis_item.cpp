#include "plot/axis_item.hpp"

#include "plot/resolved_font.hpp"

#include <QFontMetricsF>
#include <QGraphicsSceneResizeEvent>
#include <QPainter>
#include <QStyleOptionGraphicsItem>

#include <algorithm>
#include <cmath>

namespace plot {

namespace {

constexpr double MAJOR_TICK = 5.0;
constexpr double MINOR_TICK = 3.0;
constexpr double TEXT_GAP = 3.0;
constexpr double LABEL_GAP = 4.0;
constexpr double EDGE_MARGIN = 2.0;
// Free room between neighbouring tick texts, in pixels.
constexpr double TEXT_SEPARATION = 6.0;
// Closest spacing (pixels) at which the minor ticks of a linear axis get texts.
constexpr double MIN_MINOR_TEXT_SPACING = 50.0;
// How far tick texts may reach past the ends of an axis that was given no room (pixels).
constexpr double TEXT_OVERHANG_X = 60.0;
constexpr double TEXT_OVERHANG_Y = 20.0;
constexpr double LINE_ROOM = 2.0;

// Most decimals a tick text gets in either form.
constexpr int MAX_DECIMALS = 16;

// Decimals that resolve steps of the given size (relative to the unit of the last digit
// shown): enough for the first significant digit of the step, and more when the step is not a
// whole number of that digit (a step of 0.25 needs two).
int decimalsFor(double step) {
    int d = std::max(0, static_cast<int>(std::ceil(-std::log10(step) - 1e-9)));
    for (int more = 0; more < 3 && d < MAX_DECIMALS; ++more, ++d) {
        const double units = step * std::pow(10.0, d);
        if (std::abs(units - std::round(units)) <= 1e-6 * units) break;
    }
    return std::min(d, MAX_DECIMALS);
}

// Text of a linear tick. Every text of one axis comes from the same spacing and largest
// magnitude, so all have the same number of decimals (zero too: "0.0" between "-0.5" and
// "0.5"); exponent form with a fixed number of mantissa decimals only for very large or very
// small magnitudes.
QString linearText(double v, double spacing, double maxAbs) {
    if (!(spacing > 0.0) || !std::isfinite(spacing)) return QString::number(v, 'g', 6);
    if (std::abs(v) < 1e-9 * spacing) v = 0.0;
    const double magnitude = std::max(maxAbs, spacing);
    const int decimals = decimalsFor(spacing);
    if (magnitude >= 1e15 || magnitude < 1e-4 || decimals > 12) {
        // Zero has no exponent worth reading: "0", not "0e+00".
        if (v == 0.0) return QStringLiteral("0");
        const double unit = std::pow(10.0, std::floor(std::log10(magnitude)));
        return QString::number(v, 'e', decimalsFor(spacing / unit));
    }
    return QString::number(v, 'f', decimals);
}

}  // namespace

AxisItem::AxisItem(Orientation orientation, QGraphicsItem* parent)
    : QGraphicsWidget(parent), orientation_(orientation), tickFont_(resolvedFont(QFont())) {
    setAcceptedMouseButtons(Qt::NoButton);
    setFlag(QGraphicsItem::ItemHasNoContents, false);
    // paint() learns which part is being repainted.
    setFlag(QGraphicsItem::ItemUsesExtendedStyleOption, true);
    refresh();
}

void AxisItem::setRange(double low, double high) {
    if (low == low_ && high == high_) return;
    low_ = low;
    high_ = high;
    refresh();
}

void AxisItem::setLogMode(bool log) {
    if (log == log_) return;
    log_ = log;
    refresh();
}

void AxisItem::setLabel(const QString& text, double pointSize, QColor colour) {
    label_ = text;
    labelPointSize_ = pointSize > 0 ? pointSize : 10.0;
    labelColour_ = colour;
    refresh();
}

double AxisItem::labelHeight() const {
    if (label_.isEmpty()) return 0.0;
    return QFontMetricsF(resolvedFont(labelPointSize_)).height();
}

void AxisItem::setTickFont(const QFont& font) {
    tickFont_ = resolvedFont(font);
    refresh();
}

void AxisItem::setForeground(QColor colour) {
    foreground_ = colour;
    update();
}

void AxisItem::setGrid(std::optional<double> alpha) {
    if (alpha == grid_) return;
    grid_ = alpha;
    emit ticksChanged();
}

void AxisItem::setFixedWidth(double pixels) {
    fixedWidth_ = pixels;
    refresh();
}

void AxisItem::setAutoWidth() {
    fixedWidth_.reset();
    refresh();
}

void AxisItem::setTextRoom(double atLow, double atHigh) {
    const std::pair<double, double> room(std::max(0.0, atLow), std::max(0.0, atHigh));
    if (textRoom_ == room) return;
    prepareGeometryChange();   // the bounding rectangle is the texts' room
    textRoom_ = room;
    refresh();
}

double AxisItem::textReach() const {
    ticks();
    return reach_;
}

void AxisItem::invalidate() { refresh(); }

double AxisItem::lengthPx() const {
    return orientation_ == Orientation::Bottom ? size().width() : size().height();
}

void AxisItem::resizeEvent(QGraphicsSceneResizeEvent* event) {
    QGraphicsWidget::resizeEvent(event);
    const bool lengthChanged = orientation_ == Orientation::Bottom
                                   ? event->oldSize().width() != event->newSize().width()
                                   : event->oldSize().height() != event->newSize().height();
    if (lengthChanged) refresh();
}

// ---- hooks -----------------------------------------------------------------------------------

TickLevels AxisItem::tickValues(double low, double high, double sizePx) const {
    return log_ ? logTickValues(low, high, sizePx) : linearTickValues(low, high, sizePx);
}

QStringList AxisItem::tickStrings(const std::vector<double>& values, double scale, double spacing) const {
    if (log_) return logTickStrings(values, scale, spacing);
    double maxAbs = 0.0;
    for (double v : values) maxAbs = std::max(maxAbs, std::abs(v * scale));
    QStringList texts;
    for (double v : values) texts << linearText(v * scale, spacing * scale, maxAbs);
    return texts;
}

QStringList AxisItem::logTickStrings(const std::vector<double>& values, double, double) const {
    QStringList texts;
    for (double v : values) texts << QString::number(std::pow(10.0, v), 'g', 6);
    return texts;
}

// ---- ticks as drawn ------------------------------------------------------------------------

std::vector<AxisItem::Tick> AxisItem::ticks() const {
    if (ticksValid_) return ticks_;
    ticks_.clear();
    reach_ = 0.0;
    ticksValid_ = true;
    const double length = lengthPx();
    const double span = high_ - low_;
    if (!(span > 0.0) || !std::isfinite(span)) return ticks_;

    const QFontMetricsF metrics(tickFont_);
    const bool horizontal = orientation_ == Orientation::Bottom;
    const double tolerance = span * 1e-9;
    // Occupied extents along the axis (pixels) of the texts kept so far.
    std::vector<std::pair<double, double>> taken;
    const TickLevels levels = tickValues(low_, high_, length);
    // The visible values of each level, and which levels carry texts: below the major level a
    // linear axis writes only ticks spaced widely enough to read at a glance; log minors (the 2
    // and 5 of a decade) are thinned by overlap alone.
    std::vector<std::vector<double>> visible(levels.size());
    std::vector<double> written;
    double finest = 0.0;
    for (std::size_t li = 0; li < levels.size(); ++li) {
        const TickLevel& level = levels[li];
        for (double v : level.values)
            if (std::isfinite(v) && v >= low_ - tolerance && v <= high_ + tolerance) visible[li].push_back(v);
        const bool crowded = li > 0 && !log_ && level.spacing / span * length < MIN_MINOR_TEXT_SPACING;
        if (crowded || visible[li].empty()) continue;
        written.insert(written.end(), visible[li].begin(), visible[li].end());
        if (finest == 0.0 || (level.spacing > 0.0 && level.spacing < finest)) finest = level.spacing;
    }
    // One call for every text of the axis, so that all are written alike (the same decimals
    // at every level).
    const QStringList texts = written.empty() ? QStringList() : tickStrings(written, 1.0, finest);
    std::size_t next = 0;
    for (std::size_t li = 0; li < levels.size(); ++li) {
        const std::vector<double>& values = visible[li];
        const bool crowded = li > 0 && !log_ && levels[li].spacing / span * length < MIN_MINOR_TEXT_SPACING;
        for (std::size_t i = 0; i < values.size(); ++i) {
            QString text;
            if (!crowded) {
                if (next < static_cast<std::size_t>(texts.size())) text = texts[static_cast<int>(next)];
                ++next;
            }
            if (!text.isEmpty()) {
                // Measured from the low end of the axis (left, or bottom).
                const double at = (values[i] - low_) / span * length;
                const double extent = horizontal ? metrics.horizontalAdvance(text) : metrics.height();
                const double a = at - extent / 2 - TEXT_SEPARATION / 2;
                const double b = at + extent / 2 + TEXT_SEPARATION / 2;
                const bool overlaps = std::any_of(taken.begin(), taken.end(), [&](const auto& t) {
                    return a < t.second && b > t.first;
                });
                // Every text the axis writes counts, whether it is then left out or not: the
                // room the plot keeps for them must not change with which texts have room, or
                // the layout would never settle.
                reach_ = std::max(reach_, extent / 2);
                const bool cut = textRoom_ && (at - extent / 2 < -textRoom_->first - 1e-6 ||
                                               at + extent / 2 > length + textRoom_->second + 1e-6);
                if (overlaps || cut) text.clear();
                else taken.emplace_back(a, b);
            }
            ticks_.push_back(Tick{values[i], text, li == 0});
        }
    }
    return ticks_;
}

double AxisItem::preferredThickness() const {
    if (orientation_ != Orientation::Bottom && fixedWidth_) return *fixedWidth_;
    const QFontMetricsF metrics(tickFont_);
    const double label = label_.isEmpty() ? 0.0 : labelHeight() + LABEL_GAP;
    if (orientation_ == Orientation::Bottom)
        return MAJOR_TICK + TEXT_GAP + metrics.height() + label + EDGE_MARGIN;
    double widest = 0.0;
    for (const Tick& t : ticks())
        if (!t.text.isEmpty()) widest = std::max(widest, metrics.horizontalAdvance(t.text));
    return MAJOR_TICK + TEXT_GAP + std::ceil(widest) + label + EDGE_MARGIN;
}

void AxisItem::refresh() {
    ticksValid_ = false;
    const double next = preferredThickness();
    const double reach = textReach();
    update();
    emit ticksChanged();
    if (next != thickness_ || reach != laidOutReach_) {
        thickness_ = next;
        laidOutReach_ = reach;
        emit thicknessChanged();
    }
}

// ---- painting ------------------------------------------------------------------------------

double AxisItem::pixelAt(double value) const {
    const double f = (value - low_) / (high_ - low_);
    const double length = lengthPx();
    return orientation_ == Orientation::Bottom ? f * length : (1.0 - f) * length;
}

QRectF AxisItem::textRect(const Tick& tick) const {
    const QFontMetricsF metrics(tickFont_);
    const double p = pixelAt(tick.value);
    const double tw = metrics.horizontalAdvance(tick.text);
    const double th = metrics.height();
    const double w = size().width();
    if (orientation_ == Orientation::Bottom) return QRectF(p - tw / 2, MAJOR_TICK + TEXT_GAP, tw, th);
    if (orientation_ == Orientation::Left) return QRectF(w - MAJOR_TICK - TEXT_GAP - tw, p - th / 2, tw, th);
    return QRectF(MAJOR_TICK + TEXT_GAP, p - th / 2, tw, th);
}

QRectF AxisItem::textArea() const {
    const bool horizontal = orientation_ == Orientation::Bottom;
    // Along the axis the texts stay within their room; across it within the axis's thickness.
    const double low = textRoom_ ? textRoom_->first : (horizontal ? TEXT_OVERHANG_X : TEXT_OVERHANG_Y);
    const double high = textRoom_ ? textRoom_->second : (horizontal ? TEXT_OVERHANG_X : TEXT_OVERHANG_Y);
    const QRectF own(QPointF(0, 0), size());
    // The axis line lies on the edge: half its width falls outside.
    if (horizontal) return own.adjusted(-low, -LINE_ROOM, high, LINE_ROOM);
    return own.adjusted(-LINE_ROOM, -high, LINE_ROOM, low);
}

QRectF AxisItem::boundingRect() const { return textArea(); }

void AxisItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*) {
    const double span = high_ - low_;
    if (!(span > 0.0)) return;
    // Only the part of the plot next to the axis repaints it.
    if (option != nullptr && !option->exposedRect.intersects(textArea())) return;
    const double w = size().width();
    const double h = size().height();
    const bool horizontal = orientation_ == Orientation::Bottom;

    QPen pen(foreground_);
    pen.setCosmetic(true);
    painter->setPen(pen);
    painter->setFont(tickFont_);
    // Axis line on the side facing the plot area.
    if (horizontal) painter->drawLine(QPointF(0, 0), QPointF(w, 0));
    else if (orientation_ == Orientation::Left) painter->drawLine(QPointF(w, 0), QPointF(w, h));
    else painter->drawLine(QPointF(0, 0), QPointF(0, h));

    for (const Tick& t : ticks()) {
        const double p = pixelAt(t.value);
        const double len = t.major ? MAJOR_TICK : MINOR_TICK;
        if (horizontal) painter->drawLine(QPointF(p, 0), QPointF(p, len));
        else if (orientation_ == Orientation::Left) painter->drawLine(QPointF(w - len, p), QPointF(w, p));
        else painter->drawLine(QPointF(0, p), QPointF(len, p));
        if (!t.text.isEmpty()) painter->drawText(textRect(t), Qt::AlignCenter | Qt::TextDontClip, t.text);
    }

    if (!label_.isEmpty()) {
        const QFont font = resolvedFont(labelPointSize_);
        painter->setFont(font);
        painter->setPen(labelColour_.isValid() ? labelColour_ : foreground_);
        const double lh = QFontMetricsF(font).height();
        if (horizontal) {
            painter->drawText(QRectF(0, h - lh - EDGE_MARGIN, w, lh), Qt::AlignCenter | Qt::TextDontClip, label_);
        } else {
            painter->save();
            if (orientation_ == Orientation::Left) {
                painter->translate(EDGE_MARGIN, h);
                painter->rotate(-90);
            } else {
                painter->translate(w - EDGE_MARGIN, 0);
                painter->rotate(90);
            }
            painter->drawText(QRectF(0, 0, h, lh), Qt::AlignCenter | Qt::TextDontClip, label_);
            painter->restore();
        }
    }
}

}  // namespace plot
