#pragma once
// The grid lines across the plot area, at the ticks of the bottom and the left axis, each at
// its axis's grid alpha (minor ticks at half of it) in the axis's colour. The item lies in
// the view box between the images and every other item, so that a grid shows over an image as
// it does under a curve, and never over the curves, labels or readouts.

#include <QGraphicsObject>

namespace plot {

class AxisItem;
class ViewBox;

// Stacking inside the view box: images lowest, then the grid, then everything else (z 0 and up).
inline constexpr double IMAGE_Z = -2.0;
inline constexpr double GRID_Z = -1.0;

class GridItem : public QGraphicsObject {
    Q_OBJECT
public:
    // The item becomes a child of box; the axes must outlive it (the plot owns all three).
    GridItem(ViewBox* box, const AxisItem* bottom, const AxisItem* left);

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    ViewBox* box_;
    const AxisItem* bottom_;
    const AxisItem* left_;
};

}  // namespace plot
