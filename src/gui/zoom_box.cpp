/*
 * Lets one stored mode decide how a dragged rectangle becomes a view range. set_zoom keeps that
 * mode and the base's mouse settings in step, while the two overrides read it to shape the band
 * and to apply it.
 */
#include "gui/zoom_box.hpp"

#include <cmath>

namespace gui {

namespace {

// A band edge pair fit to become a range: finite ends with room between them.
bool spans(double a, double b)
{
    // NaN differs even from itself, so a != b alone would let it through.
    return std::isfinite(a) && std::isfinite(b) && a != b;
}

}  // namespace

ZoomBox::ZoomBox(QGraphicsItem* parent) : plot::ViewBox(parent)
{
    set_zoom("free");
}

void ZoomBox::set_zoom(std::string_view mode)
{
    if (mode != "free" && mode != "horizontal" && mode != "vertical" && mode != "pan") {
        return;
    }
    zoom_ = std::string(mode);
    setMouseMode(mode == "pan" ? MouseMode::Pan : MouseMode::Rect);
    // The flags stand for x and y in turn: "horizontal" gives true and false, "free" and "pan"
    // give true twice.
    setMouseEnabled(mode != "vertical", mode != "horizontal");
}

void ZoomBox::updateScaleBox(QPointF p1, QPointF p2)
{
    const QSizeF box = size();
    if (zoom_ == "horizontal") {
        p1 = QPointF(p1.x(), 0.0);
        p2 = QPointF(p2.x(), box.height());
    } else if (zoom_ == "vertical") {
        p1 = QPointF(0.0, p1.y());
        p2 = QPointF(box.width(), p2.y());
    }
    plot::ViewBox::updateScaleBox(p1, p2);
}

void ZoomBox::showAxRect(QRectF rect, double padding)
{
    // A rectangle of negative width or height gets its edges swapped here, so that the ranges
    // below run upwards.
    const QRectF band = rect.normalized();
    if (zoom_ == "horizontal") {
        if (spans(band.left(), band.right())) {
            setXRange(band.left(), band.right(), 0.0);
        }
    } else if (zoom_ == "vertical") {
        if (spans(band.top(), band.bottom())) {
            setYRange(band.top(), band.bottom(), 0.0);
        }
    } else if (spans(band.left(), band.right()) && spans(band.top(), band.bottom())) {
        // Both directions need extent here: a rectangle of zero height is dropped whole, however
        // wide it is.
        plot::ViewBox::showAxRect(band, padding);
    }
}

}  // namespace gui
