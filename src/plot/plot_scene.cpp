/*
 * Tells clicks from drags with a state kept in pressButton_, pressScreen_ and moved_. The first
 * press arms it, a further button or a long enough move spoils it, and the release of the arming
 * button clears it. The handlers call the base class first, so the scene's items see an event
 * before any slot does.
 */
#include "plot/plot_scene.hpp"

#include "plot/view_box.hpp"

#include <QGraphicsSceneMouseEvent>
#include <QLineF>

namespace plot {

PlotScene::PlotScene(QObject* parent) : QGraphicsScene(parent) {}

void PlotScene::mousePressEvent(QGraphicsSceneMouseEvent* event) {
    QGraphicsScene::mousePressEvent(event);
    pressed(event);
}

void PlotScene::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) {
    QGraphicsScene::mouseDoubleClickEvent(event);
    pressed(event);
}

void PlotScene::pressed(QGraphicsSceneMouseEvent* event) {
    // Only the first button of a press sequence can make a click.
    if (pressButton_ == Qt::NoButton) {
        pressButton_ = event->button();
        pressScreen_ = event->screenPos();
        moved_ = false;
    } else {
        moved_ = true;
    }
}

void PlotScene::mouseMoveEvent(QGraphicsSceneMouseEvent* event) {
    QGraphicsScene::mouseMoveEvent(event);
    if (pressButton_ != Qt::NoButton &&
        QLineF(pressScreen_, event->screenPos()).length() >= MIN_DRAG_PIXELS)
        moved_ = true;
    emit mouseMoved(event->scenePos());
}

void PlotScene::mouseReleaseEvent(QGraphicsSceneMouseEvent* event) {
    QGraphicsScene::mouseReleaseEvent(event);
    // A release of another button leaves the pending press as it is.
    if (event->button() != pressButton_) return;
    const bool click = !moved_ &&
                       QLineF(pressScreen_, event->screenPos()).length() < MIN_DRAG_PIXELS;
    // Cleared before the signal, so slots run with the scene ready for a new press.
    pressButton_ = Qt::NoButton;
    moved_ = false;
    if (!click) return;
    ClickEvent clicked(event->button(), event->scenePos(), event->screenPos(), event->modifiers());
    emit mouseClicked(clicked);
}

}  // namespace plot
