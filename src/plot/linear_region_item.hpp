#pragma once
// A vertical band from one x to another over the whole height of the view box. The user drags
// the whole band (left press inside it) or one edge (left press within EDGE_GRAB_PIXELS of it);
// regionChanged follows every move, regionChangeFinished the end of each drag that moved it.
// While the pointer is over the band it is painted with the hover brush, and over an edge the
// pointer shows a horizontal resize cursor.

#include "plot/view_item.hpp"

#include <QBrush>
#include <QPen>

#include <utility>

namespace plot {

inline constexpr double EDGE_GRAB_PIXELS = 4.0;

class LinearRegionItem : public ViewItem {
    Q_OBJECT
public:
    explicit LinearRegionItem(double low = 0.0, double high = 1.0, QGraphicsItem* parent = nullptr);

    void setRegion(double a, double b);           // view x; stored lower first
    std::pair<double, double> region() const { return {low_, high_}; }
    void setBrush(const QBrush& brush);
    void setHoverBrush(const QBrush& brush);
    void setPen(const QPen& pen);                 // the two edges (made cosmetic)
    void setMovable(bool movable);
    bool isHovered() const { return hovered_; }

    std::optional<QRectF> dataBounds() const override;
    void viewChanged() override;
    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

signals:
    void regionChanged();
    void regionChangeFinished();

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent* event) override;

private:
    enum class Grab { None, Body, Low, High };
    double lowPx() const;
    double highPx() const;
    Grab grabAt(double px) const;   // what a left press at this pixel x would take

    double low_;
    double high_;
    QBrush brush_{QColor(0, 0, 255, 50)};
    QBrush hoverBrush_{QColor(0, 0, 255, 80)};
    QPen pen_{QColor(0, 0, 255)};
    bool movable_ = true;
    bool hovered_ = false;
    Grab grab_ = Grab::None;
    double grabView_ = 0.0;        // view x at the press
    std::pair<double, double> grabRegion_{0.0, 0.0};
};

}  // namespace plot
