/*
 * Draws a line across the box at every tick of each axis whose grid is on, and repaints when ticks
 * change or the box is resized. The tick positions and colours are read afresh from the axes at
 * each paint, so nothing is cached here.
 */
#include "plot/grid_item.hpp"

#include "plot/axis_item.hpp"
#include "plot/view_box.hpp"

#include <QPainter>
#include <QPen>
#include <QStyleOptionGraphicsItem>

#include <algorithm>

namespace plot {

GridItem::GridItem(ViewBox* box, const AxisItem* bottom, const AxisItem* left)
    : QGraphicsObject(box), box_(box), bottom_(bottom), left_(left) {
    setZValue(GRID_Z);
    // With no buttons accepted, presses pass through the grid to the items beneath it.
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
    // The exposed part tells which lines a small repaint (a moving readout) needs.
    setFlag(QGraphicsItem::ItemUsesExtendedStyleOption, true);
    for (const AxisItem* axis : {bottom_, left_})
        connect(axis, &AxisItem::ticksChanged, this, [this] { update(); });
    connect(box_, &ViewBox::resized, this, [this] {
        prepareGeometryChange();
        update();
    });
}

QRectF GridItem::boundingRect() const { return QRectF(QPointF(0, 0), box_->size()); }

void GridItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*) {
    const QRectF area = boundingRect();
    const QRectF exposed = option != nullptr ? option->exposedRect : area;
    for (const AxisItem* axis : {bottom_, left_}) {
        // The opacity below dereferences grid(), so an axis without one must be skipped first.
        if (!axis->grid()) continue;
        const bool vertical = axis->orientation() == AxisItem::Orientation::Bottom;
        for (const AxisItem::Tick& tick : axis->ticks()) {
            QColor colour = axis->foreground();
            // Minor ticks get half the opacity: a grid of 0.4 gives 0.4 for major and 0.2 for
            // minor ticks.
            colour.setAlphaF(std::clamp(*axis->grid() * (tick.major ? 1.0 : 0.5), 0.0, 1.0));
            QPen pen(colour);
            pen.setCosmetic(true);
            painter->setPen(pen);
            // The axis runs alongside the box: its pixel becomes the box's through the scene.
            const double along = axis->pixelAt(tick.value);
            if (vertical) {
                const double x = mapFromItem(axis, QPointF(along, 0)).x();
                // The margin of one keeps lines whose stroke reaches into the exposed part: with
                // 100 to 120 exposed, x = 99.5 is drawn and 98.5 skipped.
                if (x >= exposed.left() - 1 && x <= exposed.right() + 1)
                    painter->drawLine(QPointF(x, area.top()), QPointF(x, area.bottom()));
            } else {
                const double y = mapFromItem(axis, QPointF(0, along)).y();
                if (y >= exposed.top() - 1 && y <= exposed.bottom() + 1)
                    painter->drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
            }
        }
    }
}

}  // namespace plot
