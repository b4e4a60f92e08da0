/*
 * Keeps one pair of levels and one lookup table in step between the bar, its axis and the attached
 * image. The setters store a value here first and then push it on, while the image's levelsChanged
 * signal brings back levels set on the image itself. The axis's wish for another width is passed
 * on as the bar's own thicknessChanged. The gradient has no extent until place() gives it one, and
 * paint() draws nothing before that.
 */
#include "plot/colour_bar.hpp"

#include "plot/image_item.hpp"
#include "plot/plot_item.hpp"

#include <QImage>
#include <QPainter>

#include <algorithm>

namespace plot {

ColourBar::ColourBar(QGraphicsItem* parent)
    : QGraphicsWidget(parent), axis_(new AxisItem(AxisItem::Orientation::Right, this)), lut_(viridis()) {
    setFlag(QGraphicsItem::ItemHasNoContents, false);
    // The levels change only by code: the bar takes no mouse input at all.
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
    axis_->setAcceptHoverEvents(false);
    const auto* plot = dynamic_cast<const PlotItem*>(parent);
    // The cast gives null for a missing parent or one of another type, and the default style's
    // foreground then applies.
    setForeground(plot != nullptr ? plot->style().foreground : Style().foreground);
    axis_->setRange(low_, high_);
    connect(axis_, &AxisItem::thicknessChanged, this, &ColourBar::thicknessChanged);
}

void ColourBar::setImageItem(ImageItem* image) {
    if (image_ == image) return;
    // Without this, the image attached before would go on overwriting the bar's levels.
    if (image_) disconnect(image_, nullptr, this, nullptr);
    image_ = image;
    if (image_ == nullptr) return;
    // The bar holds the levels: the image takes them over, and follows later changes.
    image_->setLookupTable(lut_);
    image_->setLevels(low_, high_);
    connect(image_, &ImageItem::levelsChanged, this, [this] {
        // image_ is a QPointer, which turns null by itself when the image is destroyed.
        if (!image_) return;
        low_ = image_->lowLevel();
        high_ = image_->highLevel();
        axis_->setRange(low_, high_);
        update();
    });
}

void ColourBar::setLevels(double low, double high) {
    low_ = low;
    high_ = high;
    axis_->setRange(low_, high_);
    if (image_) image_->setLevels(low_, high_);
    update();
}

void ColourBar::setLookupTable(const LookupTable& table) {
    lut_ = table;
    if (image_) image_->setLookupTable(lut_);
    update();
}

void ColourBar::setForeground(QColor colour) {
    foreground_ = colour;
    axis_->setForeground(colour);
    update();
}

void ColourBar::setLabel(const QString& text, double pointSize, QColor colour) {
    axis_->setLabel(text, pointSize, colour);
}

double ColourBar::preferredThickness() const { return COLOUR_BAR_WIDTH + axis_->preferredThickness(); }

void ColourBar::place(const QRectF& column, double areaTop, double areaHeight) {
    // Must come before barRect_ changes, because boundingRect() is computed from it.
    prepareGeometryChange();
    setGeometry(column);
    // areaTop is in the same coordinates as column, while barRect_ is in the bar's own: a column
    // top of 10 and an areaTop of 40 start the gradient at y = 30. The axis below takes the same
    // top and height, so its ticks line up with the colours.
    barRect_ = QRectF(0.0, areaTop - column.top(), COLOUR_BAR_WIDTH, std::max(areaHeight, 0.0));
    axis_->setGeometry(QRectF(COLOUR_BAR_WIDTH, barRect_.top(), axis_->preferredThickness(), barRect_.height()));
    update();
}

QRectF ColourBar::boundingRect() const { return QRectF(QPointF(0, 0), size()).united(barRect_); }

void ColourBar::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    if (barRect_.isEmpty()) return;
    // The table's first entry at the bottom, its last at the top, as the axis beside it runs.
    QImage strip(1, static_cast<int>(lut_.size()), QImage::Format_RGB32);
    // Image rows run downwards, so with 256 entries, entry 0 lands in row 255 and entry 255 in row
    // 0.
    for (std::size_t i = 0; i < lut_.size(); ++i)
        strip.setPixel(0, static_cast<int>(lut_.size() - 1 - i), lut_[i]);
    // The one-pixel-wide strip is stretched over the whole bar; without smoothing it shows only
    // colours from the table.
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter->drawImage(barRect_, strip);
    QPen frame(foreground_);
    frame.setCosmetic(true);
    painter->setPen(frame);
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(barRect_);
}

}  // namespace plot
