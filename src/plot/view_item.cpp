/*
 * Ties an item to its box: deletion deregisters it, and view changes schedule a repaint.
 */
#include "plot/view_item.hpp"

#include "plot/view_box.hpp"

namespace plot {

ViewItem::ViewItem(QGraphicsItem* parent) : QGraphicsObject(parent) {}

ViewItem::~ViewItem() {
    if (box_ != nullptr) box_->forget(this);
}

void ViewItem::viewChanged() {
    prepareGeometryChange();
    update();
}

}  // namespace plot
