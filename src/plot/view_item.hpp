#pragma once
// Base of every item that lives in a view box. Items paint in the view box's pixel coordinates
// (its local item coordinates), mapping their view coordinates in double precision whenever
// the view changes, so no view-unit value ever reaches QPainter (whose raster engine works in
// fixed point and overflows at extreme zoom).

#include <QGraphicsObject>
#include <QRectF>

#include <optional>

namespace plot {

class ViewBox;

class ViewItem : public QGraphicsObject {
    Q_OBJECT
public:
    explicit ViewItem(QGraphicsItem* parent = nullptr);
    ~ViewItem() override;

    // The view box the item is shown in, or nullptr while it is not in one.
    ViewBox* viewBox() const { return box_; }

    // The item's extent in view coordinates for fitting, or none (the default).
    virtual std::optional<QRectF> dataBounds() const { return std::nullopt; }

    // Called by the view box after its range or size changed (and when the item joins it).
    virtual void viewChanged();

private:
    friend class ViewBox;
    ViewBox* box_ = nullptr;
};

}  // namespace plot
