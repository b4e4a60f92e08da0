#pragma once
// One plot: an optional title, a left and a bottom axis, the view box with its grid lines, a
// legend and an optional colour-bar column at the right. It lays its children out itself,
// synchronously, whenever its size or content changes (never deferred to the event loop), so a
// plot can be rendered without ever being shown, and keeps room for the outer tick texts so
// that every one of them lies whole inside the plot.

#include "plot/axis_item.hpp"
#include "plot/style.hpp"
#include "plot/view_box.hpp"

#include <QColor>
#include <QGraphicsWidget>
#include <QString>

#include <vector>

namespace plot {

class ColourBar;
class CurveItem;
class ImageItem;
class LegendItem;

class PlotItem : public QGraphicsWidget {
    Q_OBJECT
public:
    // Null arguments get plain default items. The plot takes ownership of what it is given.
    explicit PlotItem(ViewBox* viewBox = nullptr, AxisItem* bottom = nullptr,
                      AxisItem* left = nullptr, const Style& style = Style(),
                      QGraphicsItem* parent = nullptr);

    ViewBox* viewBox() const { return viewBox_; }
    AxisItem* bottomAxis() const { return bottom_; }
    AxisItem* leftAxis() const { return left_; }
    AxisItem* axis(AxisItem::Orientation orientation) const;  // Left or Bottom
    const Style& style() const { return style_; }

    // Plain text title; an empty text removes the title row.
    void setTitle(const QString& text, double pointSize = 12.0, QColor colour = QColor());
    QString title() const { return title_; }
    // Label of the Left or Bottom axis.
    void setLabel(AxisItem::Orientation axis, const QString& text, double pointSize = 10.0,
                  QColor colour = QColor());
    // Grid lines of the x (bottom) and y (left) axis with an alpha 0..1, drawn over images and
    // under everything else in the plot area.
    void showGrid(bool x, bool y, double alpha = 0.3);

    // Switches the axes, the view box limits and every curve between linear and log10.
    void setLogMode(bool x, bool y);
    bool xLogMode() const { return logX_; }
    bool yLogMode() const { return logY_; }

    // --- data items -----------------------------------------------------------------------
    // Adds a data item to the view box (counted in its bounds); a named curve joins the legend.
    // The plot owns it: clear() deletes it.
    void addItem(ViewItem* item);
    // Takes a data item out (and out of the legend) without deleting it (see ViewBox::removeItem).
    void removeItem(ViewItem* item);
    // Removes and deletes every data item still in the plot and empties the legend. Take an
    // item you keep (e.g. a reused image item) out with removeItem first.
    void clear();
    const std::vector<ViewItem*>& dataItems() const { return dataItems_; }

    // The legend, made on first call, placed by an offset from the plot area's corners.
    LegendItem* addLegend(QPointF offset = QPointF(-10, 10));
    LegendItem* legend() const { return legend_; }

    // The colour-bar column right of the plot area, made on first call, attached to image.
    ColourBar* addColourBar(ImageItem* image);
    ColourBar* colourBar() const { return colourBar_; }

    // Lays the children out in the present geometry (also called on every resize).
    void relayout();

    void setGeometry(const QRectF& rect) override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    void syncAxes();

    Style style_;
    ViewBox* viewBox_;
    AxisItem* bottom_;
    AxisItem* left_;
    LegendItem* legend_ = nullptr;
    ColourBar* colourBar_ = nullptr;
    std::vector<ViewItem*> dataItems_;

    QString title_;
    double titlePointSize_ = 12.0;
    QColor titleColour_;
    QRectF titleRect_;
    double leftWidth_ = 0.0;   // the left axis's width as last laid out
    bool logX_ = false;
    bool logY_ = false;
    bool inLayout_ = false;
};

}  // namespace plot
