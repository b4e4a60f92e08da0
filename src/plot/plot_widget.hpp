#pragma once
// The plot as a widget: a graphics view showing one PlotItem that fills it. It accepts no drops
// (neither it nor its viewport), has no frame and no scroll bars, and lays its plot out
// synchronously on every resize, so it can be rendered or grabbed without ever being shown.

#include "plot/plot_item.hpp"
#include "plot/plot_scene.hpp"
#include "plot/style.hpp"

#include <QGraphicsView>
#include <QImage>

namespace plot {

class PlotWidget : public QGraphicsView {
    Q_OBJECT
public:
    // Null view box / axes get plain default items; the widget takes ownership of them.
    explicit PlotWidget(ViewBox* viewBox = nullptr, AxisItem* bottom = nullptr,
                        AxisItem* left = nullptr, const Style& style = Style(),
                        QWidget* parent = nullptr);

    PlotItem* plotItem() const { return plot_; }
    ViewBox* viewBox() const { return plot_->viewBox(); }
    PlotScene* plotScene() const { return scene_; }
    const Style& plotStyle() const { return style_; }

    // Lays the plot out for the widget's present size (done on every resize as well).
    void relayout();
    // Renders the plot into an image of the widget's size, without showing the widget.
    QImage renderImage();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    Style style_;
    PlotScene* scene_;
    PlotItem* plot_;
};

}  // namespace plot
