#include "plot/image_item.hpp"

#include "plot/grid_item.hpp"
#include "plot/view_box.hpp"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace plot {

namespace {

// The index of the cell (0 .. count-1) that holds view coordinate v, for cells of the given
// size starting at origin, or -1 when v lies outside the cells (or is not finite).
std::ptrdiff_t cellIndex(double v, double origin, double cell, std::size_t count) {
    const double f = std::floor((v - origin) / cell);
    if (!(f >= 0.0) || f >= static_cast<double>(count)) return -1;
    return static_cast<std::ptrdiff_t>(f);
}

}  // namespace

ImageItem::ImageItem(QGraphicsItem* parent) : ViewItem(parent), lut_(viridis()) {
    // The image lies under everything the user points at, the grid lines too; it takes no
    // mouse input itself.
    setZValue(IMAGE_Z);
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
}

void ImageItem::setImage(SharedArray values, std::size_t rows, std::size_t columns) {
    // A matrix that does not fit its array is shown as nothing rather than read out of bounds.
    const bool fits = rows > 0 && columns > 0 && values.data && values.size / columns >= rows;
    values_ = fits ? std::move(values) : SharedArray();
    rows_ = fits ? rows : 0;
    columns_ = fits ? columns : 0;
    cacheValid_ = false;
    viewChanged();
}

void ImageItem::setRect(const QRectF& rect) {
    rect_ = rect.normalized();
    cacheValid_ = false;
    viewChanged();
}

void ImageItem::setLevels(double low, double high) {
    if (low == low_ && high == high_) return;
    low_ = low;
    high_ = high;
    cacheValid_ = false;
    update();
    emit levelsChanged();
}

void ImageItem::setLookupTable(const LookupTable& table) {
    lut_ = table;
    cacheValid_ = false;
    update();
}

std::optional<QRectF> ImageItem::dataBounds() const {
    if (rows_ == 0 || columns_ == 0) return std::nullopt;
    return rect_;
}

void ImageItem::viewChanged() {
    cacheValid_ = false;
    ViewItem::viewChanged();
}

QRectF ImageItem::boundingRect() const {
    const ViewBox* box = viewBox();
    if (box == nullptr || rows_ == 0 || columns_ == 0) return QRectF();
    // Only the part inside the box can show: clipping here keeps the rectangle small and
    // finite at any zoom.
    const ViewTransform t = box->transform();
    const QRectF pixels =
        QRectF(QPointF(t.px(rect_.left()), t.py(rect_.bottom())),
               QPointF(t.px(rect_.right()), t.py(rect_.top())))
            .normalized();
    return pixels.intersected(QRectF(QPointF(0, 0), box->size()));
}

void ImageItem::render() const {
    cacheValid_ = true;
    cacheTarget_ = QRectF();
    const ViewBox* box = viewBox();
    if (box == nullptr || rows_ == 0 || columns_ == 0 || !(rect_.width() > 0.0) ||
        !(rect_.height() > 0.0))
        return;
    const QRectF visible = boundingRect();
    if (visible.isEmpty()) return;

    // Whole pixels covering the visible part; each takes the cell under its centre, so the
    // cache never holds more pixels than the box shows, however many cells there are.
    const int x0 = static_cast<int>(std::floor(visible.left()));
    const int y0 = static_cast<int>(std::floor(visible.top()));
    const int x1 = static_cast<int>(std::ceil(visible.right()));
    const int y1 = static_cast<int>(std::ceil(visible.bottom()));
    const int width = x1 - x0;
    const int height = y1 - y0;
    if (width <= 0 || height <= 0) return;

    const ViewTransform t = box->transform();
    const double cellW = rect_.width() / static_cast<double>(columns_);
    const double cellH = rect_.height() / static_cast<double>(rows_);
    std::vector<std::ptrdiff_t> column(static_cast<std::size_t>(width));
    for (int i = 0; i < width; ++i)
        column[static_cast<std::size_t>(i)] = cellIndex(t.vx(x0 + i + 0.5), rect_.left(), cellW, columns_);

    if (cache_.width() != width || cache_.height() != height)
        cache_ = QImage(width, height, QImage::Format_ARGB32_Premultiplied);

    // Levels map linearly onto the table: low to the first entry, high to the last; equal
    // levels split the cells into below and above.
    const double low = low_;
    const double span = high_ - low_;
    const double scale = span > 0.0 ? 256.0 / span : 0.0;
    const double* data = values_.data.get();
    const std::size_t columns = columns_;
    const QRgb* lut = lut_.data();
    for (int j = 0; j < height; ++j) {
        auto* line = reinterpret_cast<QRgb*>(cache_.scanLine(j));
        const std::ptrdiff_t row = cellIndex(t.vy(y0 + j + 0.5), rect_.top(), cellH, rows_);
        if (row < 0) {
            std::fill(line, line + width, QRgb(0));
            continue;
        }
        const double* cells = data + static_cast<std::size_t>(row) * columns;
        for (int i = 0; i < width; ++i) {
            const std::ptrdiff_t c = column[static_cast<std::size_t>(i)];
            if (c < 0) {
                line[i] = 0;
                continue;
            }
            const double v = cells[c];
            if (!std::isfinite(v)) {
                line[i] = 0;  // no level, no colour: whatever lies below shows through
                continue;
            }
            double f = scale > 0.0 ? (v - low) * scale : (v > low ? 255.0 : 0.0);
            // Written so that a NaN (from levels that are not finite) takes the first entry.
            if (!(f > 0.0)) f = 0.0;
            else if (f > 255.0) f = 255.0;
            line[i] = lut[static_cast<int>(f)] | 0xff000000u;
        }
    }
    cacheTarget_ = QRectF(x0, y0, width, height);
}

void ImageItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    if (!cacheValid_) render();
    if (cacheTarget_.isEmpty()) return;
    // One image pixel per box pixel: no smoothing, so cell edges stay sharp.
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter->drawImage(cacheTarget_, cache_);
}

}  // namespace plot
