#pragma once
// The graphics scene of a plot widget. After the items have handled a mouse event it reports
// every mouse move (mouseMoved, scene position) and every click (mouseClicked): a press and a
// release of the same button without a drag of MIN_DRAG_PIXELS or more in between.

#include <QGraphicsScene>
#include <QPointF>

namespace plot {

class ClickEvent {
public:
    ClickEvent(Qt::MouseButton button, QPointF scenePos, QPointF screenPos,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier)
        : button_(button), scenePos_(scenePos), screenPos_(screenPos), modifiers_(modifiers) {}

    Qt::MouseButton button() const { return button_; }
    QPointF scenePos() const { return scenePos_; }
    QPointF screenPos() const { return screenPos_; }
    Qt::KeyboardModifiers modifiers() const { return modifiers_; }

    void accept() { accepted_ = true; }
    void ignore() { accepted_ = false; }
    bool isAccepted() const { return accepted_; }

private:
    Qt::MouseButton button_;
    QPointF scenePos_;
    QPointF screenPos_;
    Qt::KeyboardModifiers modifiers_;
    bool accepted_ = false;
};

class PlotScene : public QGraphicsScene {
    Q_OBJECT
public:
    explicit PlotScene(QObject* parent = nullptr);

signals:
    void mouseMoved(QPointF scenePos);
    void mouseClicked(plot::ClickEvent& event);

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    // The second press of a double click starts a click of its own.
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;

private:
    void pressed(QGraphicsSceneMouseEvent* event);

    Qt::MouseButton pressButton_ = Qt::NoButton;
    QPointF pressScreen_;
    bool moved_ = false;
};

}  // namespace plot
