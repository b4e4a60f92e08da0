#pragma once
// Circular markers at points given in view coordinates; the markers keep their size in screen
// pixels at any zoom. Takes no mouse buttons or hover events.

#include "plot/view_item.hpp"

#include <QBrush>
#include <QPen>
#include <QPointF>

#include <vector>

namespace plot {

class ScatterItem : public ViewItem {
    Q_OBJECT
public:
    explicit ScatterItem(QGraphicsItem* parent = nullptr);

    void setPoints(std::vector<QPointF> points);   // view coordinates
    const std::vector<QPointF>& points() const { return points_; }
    void setSize(double pixels);                    // marker diameter
    double size() const { return size_; }
    void setBrush(const QBrush& brush);
    void setPen(const QPen& pen);                   // outline (made cosmetic)

    std::optional<QRectF> dataBounds() const override;
    void viewChanged() override;
    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    std::vector<QPointF> points_;
    std::vector<QPointF> pixels_;
    double size_ = 7.0;
    QBrush brush_{Qt::black};
    QPen pen_{Qt::NoPen};
    QRectF bounds_;
};

}  // namespace plot
