/*
 * Keeps an ordered list of curve and name pairs and draws it as a box sized to fit its text.
 * Changes to the entries or the font go through relayout(), which measures the names, resizes the
 * box and places it again in the last known area. Colour, brush and border changes only repaint.
 * Curves are held by weak pointers, so one may be deleted while its entry remains.
 */
#include "plot/legend_item.hpp"

#include "plot/curve_item.hpp"
#include "plot/resolved_font.hpp"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace plot {

namespace {

constexpr double PADDING = 6.0;
constexpr double SAMPLE_LENGTH = 24.0;
constexpr double SAMPLE_GAP = 6.0;
constexpr double ROW_GAP = 2.0;

}  // namespace

LegendItem::LegendItem(QGraphicsItem* parent) : QGraphicsWidget(parent), font_(resolvedFont(QFont())) {
    setFlag(QGraphicsItem::ItemHasNoContents, false);
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
    // A default QSizeF is -1 by -1; this first pass makes the empty legend 0 by 0.
    relayout();
}

void LegendItem::setOffset(QPointF offset) {
    offset_ = offset;
    // area_ stays null until the first place(), so an offset set earlier is just stored.
    if (!area_.isNull()) place(area_);
}

void LegendItem::setBrush(const QBrush& brush) {
    brush_ = brush;
    update();
}

void LegendItem::setBorder(const QPen& pen) {
    border_ = pen;
    border_.setCosmetic(true);
    update();
}

void LegendItem::setTextColour(QColor colour) {
    textColour_ = colour;
    update();
}

void LegendItem::setFont(const QFont& font) {
    font_ = resolvedFont(font);
    relayout();
}

void LegendItem::addItem(CurveItem* curve, const QString& name) {
    if (curve == nullptr) return;
    // One entry per curve: adding it again renames the entry and keeps its position.
    for (Entry& e : entries_) {
        if (e.curve == curve) {
            e.name = name;
            relayout();
            return;
        }
    }
    entries_.push_back(Entry{curve, name});
    relayout();
}

// Entries whose curve has since been deleted are dropped in the same sweep.
void LegendItem::removeItem(CurveItem* curve) {
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [curve](const Entry& e) { return e.curve == curve || e.curve.isNull(); }),
                   entries_.end());
    relayout();
}

void LegendItem::clear() {
    entries_.clear();
    relayout();
}

QStringList LegendItem::names() const {
    QStringList out;
    for (const Entry& e : entries_) out << e.name;
    return out;
}

void LegendItem::relayout() {
    const QFontMetricsF metrics(font_);
    double widest = 0.0;
    for (const Entry& e : entries_) widest = std::max(widest, metrics.horizontalAdvance(e.name));
    const double rows = static_cast<double>(entries_.size());
    QSizeF next(0, 0);
    if (!entries_.empty()) {
        // With two rows 15 high and a widest name of 40.3, the box is 12 + 24 + 6 + 41 = 83 wide
        // and 12 + 30 + 2 = 44 high.
        next = QSizeF(2 * PADDING + SAMPLE_LENGTH + SAMPLE_GAP + std::ceil(widest),
                      2 * PADDING + rows * metrics.height() + (rows - 1) * ROW_GAP);
    }
    if (next != size_) {
        // Must precede the change of size_, which boundingRect() returns.
        prepareGeometryChange();
        size_ = next;
        resize(size_);
    }
    if (!area_.isNull()) place(area_);
    update();
}

void LegendItem::place(const QRectF& area) {
    area_ = area;
    // With area.right() at 500, offset -10 and width 83, x is 407, leaving a gap of 10 at the
    // right.
    const double x = offset_.x() >= 0 ? area.left() + offset_.x()
                                      : area.right() + offset_.x() - size_.width();
    const double y = offset_.y() >= 0 ? area.top() + offset_.y()
                                      : area.bottom() + offset_.y() - size_.height();
    setPos(x, y);
}

QRectF LegendItem::boundingRect() const { return QRectF(QPointF(0, 0), size_); }

void LegendItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    if (entries_.empty()) return;
    painter->setPen(border_);
    painter->setBrush(brush_);
    painter->drawRect(boundingRect());
    const QFontMetricsF metrics(font_);
    painter->setFont(font_);
    double y = PADDING;
    for (const Entry& e : entries_) {
        const double mid = y + metrics.height() / 2;
        // A deleted curve loses its sample but keeps its row, as relayout() counted it.
        if (!e.curve.isNull()) {
            painter->setPen(e.curve->pen());
            painter->drawLine(QPointF(PADDING, mid), QPointF(PADDING + SAMPLE_LENGTH, mid));
        }
        painter->setPen(textColour_);
        painter->drawText(QRectF(PADDING + SAMPLE_LENGTH + SAMPLE_GAP, y, size_.width(), metrics.height()),
                          Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, e.name);
        y += metrics.height() + ROW_GAP;
    }
}

}  // namespace plot
