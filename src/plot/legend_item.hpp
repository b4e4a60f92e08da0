#pragma once
// The list of named curves, a line sample and the name per entry, in a box over the plot area.
// Its place is an offset from the plot area's corners: a non-negative x counts from the left
// edge, a negative one from the right edge; likewise y from the top or the bottom edge.

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QGraphicsWidget>
#include <QPen>
#include <QPointF>
#include <QPointer>
#include <QString>

#include <vector>

namespace plot {

class CurveItem;

class LegendItem : public QGraphicsWidget {
    Q_OBJECT
public:
    explicit LegendItem(QGraphicsItem* parent = nullptr);

    void setOffset(QPointF offset);
    QPointF offset() const { return offset_; }
    void setBrush(const QBrush& brush);    // background
    void setBorder(const QPen& pen);
    void setTextColour(QColor colour);
    // Fields left open come from the application font; the entries are measured and painted in
    // the resolved font (see resolved_font.hpp).
    void setFont(const QFont& font);
    QFont font() const { return font_; }

    void addItem(CurveItem* curve, const QString& name);   // plain text name
    void removeItem(CurveItem* curve);
    void clear();
    int count() const { return static_cast<int>(entries_.size()); }
    QStringList names() const;

    // Places the box against the given plot-area rectangle (parent coordinates).
    void place(const QRectF& area);

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    struct Entry {
        QPointer<CurveItem> curve;
        QString name;
    };
    void relayout();

    std::vector<Entry> entries_;
    QPointF offset_{-10, 10};
    QBrush brush_{QColor(255, 255, 255, 208)};
    QPen border_{Qt::NoPen};
    QColor textColour_{0x33, 0x33, 0x33};
    QFont font_;   // resolved
    QSizeF size_;
    QRectF area_;
};

}  // namespace plot
