#pragma once
// A matrix of levels drawn as coloured cells on a rectangle of view coordinates. The matrix is
// row-major and shared with its owner (never copied): row 0 is the bottom row of the rectangle,
// a row runs along x. Levels map linearly onto a 256-entry lookup table (viridis by default);
// non-finite cells are transparent. Only the visible window is rendered, at no more than the
// box's resolution, into a cached image rebuilt when range, size, levels or data change.

#include "plot/colour_map.hpp"
#include "plot/shared_array.hpp"
#include "plot/view_item.hpp"

#include <QImage>

#include <cstddef>

namespace plot {

class ImageItem : public ViewItem {
    Q_OBJECT
public:
    explicit ImageItem(QGraphicsItem* parent = nullptr);

    // values: rows x columns levels, row-major (values[row * columns + column]).
    void setImage(SharedArray values, std::size_t rows, std::size_t columns);
    std::size_t rows() const { return rows_; }
    std::size_t columns() const { return columns_; }
    const SharedArray& values() const { return values_; }
    double value(std::size_t row, std::size_t column) const { return values_[row * columns_ + column]; }

    // The rectangle (view coordinates) the matrix covers: column 0 at rect.left(), row 0 at
    // rect.top() (the lowest y).
    void setRect(const QRectF& rect);
    QRectF rect() const { return rect_; }

    void setLevels(double low, double high);
    double lowLevel() const { return low_; }
    double highLevel() const { return high_; }
    void setLookupTable(const LookupTable& table);

    std::optional<QRectF> dataBounds() const override;
    void viewChanged() override;
    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

signals:
    void levelsChanged();

private:
    void render() const;

    SharedArray values_;
    std::size_t rows_ = 0;
    std::size_t columns_ = 0;
    QRectF rect_{0, 0, 1, 1};
    double low_ = 0.0;
    double high_ = 1.0;
    LookupTable lut_;

    mutable QImage cache_;
    mutable QRectF cacheTarget_;   // local pixels covered by cache_
    mutable bool cacheValid_ = false;
};

}  // namespace plot
