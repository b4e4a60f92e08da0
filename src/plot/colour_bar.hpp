#pragma once
// The colour scale of an image: a vertical gradient of the image's lookup table from its low
// level (bottom) to its high level (top), with a right axis and its label. Not interactive: the
// levels change only by code. Setting levels here sets them on the attached image.

#include "plot/axis_item.hpp"
#include "plot/colour_map.hpp"
#include "plot/image_item.hpp"

#include <QColor>
#include <QGraphicsWidget>
#include <QPointer>

namespace plot {

inline constexpr double COLOUR_BAR_WIDTH = 16.0;

class ColourBar : public QGraphicsWidget {
    Q_OBJECT
public:
    explicit ColourBar(QGraphicsItem* parent = nullptr);

    void setImageItem(ImageItem* image);
    ImageItem* imageItem() const { return image_; }
    void setLevels(double low, double high);
    double lowLevel() const { return low_; }
    double highLevel() const { return high_; }
    void setLookupTable(const LookupTable& table);

    void setLabel(const QString& text, double pointSize = 10.0, QColor colour = QColor());
    AxisItem* axis() const { return axis_; }
    // Colour of the axis, its texts and the bar's frame; a bar made inside a plot takes the
    // plot's foreground.
    void setForeground(QColor colour);
    QColor foreground() const { return foreground_; }

    // Width this column wants (gradient + axis).
    double preferredThickness() const;
    // Lays out the gradient and the axis in the given height; the gradient spans the vertical
    // extent [top, top + height) of the plot area.
    void place(const QRectF& column, double areaTop, double areaHeight);

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

signals:
    void thicknessChanged();

private:
    QPointer<ImageItem> image_;
    AxisItem* axis_;
    LookupTable lut_;
    QColor foreground_;
    double low_ = 0.0;
    double high_ = 1.0;
    QRectF barRect_;
};

}  // namespace plot
