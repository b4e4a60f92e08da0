#pragma once
// The plot panel's view box: zooms to a dragged rectangle, to a horizontal or a vertical band
// only, or pans, as the toolbar's zoom buttons choose. It opens no menu of its own and never
// ranges itself automatically: the range changes only by the mouse and by explicit calls.

#include "plot/view_box.hpp"

#include <QPointF>
#include <QRectF>

#include <string>
#include <string_view>

namespace gui {

class ZoomBox : public plot::ViewBox {
public:
    // In mode "free" from the start.
    explicit ZoomBox(QGraphicsItem* parent = nullptr);

    // The current zoom mode: "free", "horizontal", "vertical" or "pan".
    const std::string& zoom() const { return zoom_; }

    // Stores the mode and sets the mouse to match it: pan mode for "pan", rectangle mode
    // otherwise; x follows the mouse unless the mode is "vertical", y unless it is
    // "horizontal". The view range stays. Any other text changes nothing.
    void set_zoom(std::string_view mode);

    // In "horizontal" the band spans the box's full height, in "vertical" its full width.
    void updateScaleBox(QPointF p1, QPointF p2) override;
    // In "horizontal" only the x range becomes the band's x extent, in "vertical" only the y
    // range its y extent, both without padding; other modes zoom to the rectangle. A band
    // without extent is ignored: it would leave an empty range.
    void showAxRect(QRectF rect, double padding = plot::DEFAULT_PADDING) override;

private:
    std::string zoom_;
};

}  // namespace gui
