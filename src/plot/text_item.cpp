/*
 * Keeps the size and the place of a text box apart. relayout() measures the text and sets box_
 * relative to the item's origin; viewChanged() moves that origin to the pixel of viewPos_. A
 * change of text, font, padding or anchor thus needs only the first, a new position only the
 * second, and paint() draws from their results.
 */
#include "plot/text_item.hpp"

#include "plot/resolved_font.hpp"
#include "plot/view_box.hpp"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace plot {

namespace {

// Beyond this many pixels from the box an item is off screen; painting it there would only
// risk the raster engine's fixed-point range.
constexpr double FAR_PIXELS = 1e6;

}  // namespace

TextItem::TextItem(const QString& text, QGraphicsItem* parent)
    : ViewItem(parent), text_(text), font_(resolvedFont(QFont())) {
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
    relayout();
}

void TextItem::setText(const QString& text) {
    text_ = text;
    relayout();
}

void TextItem::setColour(QColor colour) {
    colour_ = colour;
    update();
}

void TextItem::setFill(const QBrush& brush) {
    fill_ = brush;
    update();
}

void TextItem::setBorder(const QPen& pen) {
    prepareGeometryChange();   // the bounding rectangle allows for the border's width
    border_ = pen;
    border_.setCosmetic(true);
    relayout();
}

void TextItem::setFont(const QFont& font) {
    font_ = resolvedFont(font);
    relayout();
}

void TextItem::setPadding(double pixels) {
    padding_ = std::max(0.0, pixels);
    relayout();
}

void TextItem::setAnchor(QPointF anchor) {
    anchor_ = anchor;
    relayout();
}

void TextItem::setViewPos(QPointF pos) {
    viewPos_ = pos;
    viewChanged();
}

void TextItem::relayout() {
    prepareGeometryChange();
    const QFontMetricsF metrics(font_);
    // The huge rectangle keeps lines from being wrapped or cut, so only line feeds break them.
    const QRectF text = metrics.boundingRect(QRectF(0, 0, 1e6, 1e6), Qt::AlignLeft | Qt::AlignTop, text_);
    textSize_ = text_.isEmpty() ? QSizeF(0, 0) : text.size();
    const QSizeF box(textSize_.width() + 2 * padding_, textSize_.height() + 2 * padding_);
    // Text of 40 x 14 with padding 3 makes a box of 46 x 20; anchor (0.5, 1) then puts its
    // top-left corner at (-23, -20), so the origin is the middle of the bottom edge.
    box_ = QRectF(QPointF(-anchor_.x() * box.width(), -anchor_.y() * box.height()), box);
    update();
}

QRectF TextItem::boxRect() const { return box_.translated(pos()); }

void TextItem::viewChanged() {
    const ViewBox* box = viewBox();
    if (box != nullptr) {
        QPointF p = box->mapViewToItem(viewPos_);
        // A position with no finite pixel, such as a NaN, is parked at twice the limit, where
        // paint() skips it.
        if (!std::isfinite(p.x()) || !std::isfinite(p.y())) p = QPointF(-2 * FAR_PIXELS, -2 * FAR_PIXELS);
        setPos(p);
    }
    ViewItem::viewChanged();
}

QRectF TextItem::boundingRect() const {
    // A cosmetic pen of width 0 still paints one pixel, hence the minimum of 1.
    const double pen = border_.style() == Qt::NoPen ? 0.0 : std::max(1.0, border_.widthF());
    return box_.adjusted(-pen, -pen, pen, pen);
}

void TextItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    if (std::abs(pos().x()) > FAR_PIXELS || std::abs(pos().y()) > FAR_PIXELS) return;
    painter->setPen(border_);
    painter->setBrush(fill_);
    if (border_.style() != Qt::NoPen || fill_.style() != Qt::NoBrush) painter->drawRect(box_);
    if (text_.isEmpty()) return;
    painter->setFont(font_);
    painter->setPen(colour_);
    painter->drawText(box_.adjusted(padding_, padding_, -padding_, -padding_),
                      Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, text_);
}

}  // namespace plot
