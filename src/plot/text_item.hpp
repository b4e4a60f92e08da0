#pragma once
// A box of plain text placed at a point in view coordinates. The anchor is the point of the
// box, as fractions of its width and height from its top-left corner, that sits on the
// position: (0, 0) the top-left corner, (1, 1) the bottom-right; values outside 0..1 move the
// box away from the point. The box keeps its size in screen pixels at any zoom and is measured
// in the very font the text is painted with (see resolved_font.hpp). Takes no mouse buttons or
// hover events.

#include "plot/view_item.hpp"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QPen>
#include <QPointF>
#include <QString>

namespace plot {

class TextItem : public ViewItem {
    Q_OBJECT
public:
    explicit TextItem(const QString& text = QString(), QGraphicsItem* parent = nullptr);

    void setText(const QString& text);     // plain text; line feeds break lines
    QString text() const { return text_; }
    void setColour(QColor colour);
    void setFill(const QBrush& brush);
    void setBorder(const QPen& pen);       // made cosmetic
    void setFont(const QFont& font);       // fields left open come from the application font
    QFont font() const { return font_; }   // resolved: what the box is measured and painted with
    void setPadding(double pixels);
    void setAnchor(QPointF anchor);
    QPointF anchor() const { return anchor_; }
    void setViewPos(QPointF pos);          // view coordinates
    QPointF viewPos() const { return viewPos_; }

    // The box in the view box's pixel coordinates.
    QRectF boxRect() const;

    void viewChanged() override;
    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    void relayout();

    QString text_;
    QColor colour_{Qt::black};
    QBrush fill_{Qt::NoBrush};
    QPen border_{Qt::NoPen};
    QFont font_;   // resolved
    double padding_ = 3.0;
    QPointF anchor_{0, 0};
    QPointF viewPos_{0, 0};
    QSizeF textSize_;
    QRectF box_;   // in item coordinates (item placed at the pixel position)
};

}  // namespace plot
