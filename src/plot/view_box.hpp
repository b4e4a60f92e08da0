#pragma once
// The plot area: holds the view range, maps between view, pixel and scene coordinates, and
// pans and zooms by mouse. Its items are clipped to it. It never changes its range by itself
// (no automatic ranging): only the mouse and explicit range calls do.

#include "plot/view_item.hpp"
#include "plot/view_range.hpp"

#include <QGraphicsWidget>

#include <optional>
#include <vector>

class QGraphicsRectItem;

namespace plot {

// Padding used by the plain rectangle zoom, as a fraction of the span added at each end.
inline constexpr double DEFAULT_PADDING = 0.02;
// Mouse movements shorter than this (pixels) are no drag; a rubber band narrower or lower
// than this on release zooms nothing.
inline constexpr double MIN_DRAG_PIXELS = 4.0;
// Largest |view coordinate| accepted on a logarithmic axis: 10^±300 still fits in a double.
inline constexpr double LOG_VIEW_LIMIT = 300.0;

class ViewBox : public QGraphicsWidget {
    Q_OBJECT
public:
    enum class MouseMode { Pan, Rect };

    explicit ViewBox(QGraphicsItem* parent = nullptr);
    ~ViewBox() override;

    // --- range --------------------------------------------------------------------------
    // Each end-pair is sorted; each span is widened by padding x span at both ends. A
    // non-finite range is refused (returns false, nothing changes); an empty span gets a small
    // minimum; a log axis keeps within +-LOG_VIEW_LIMIT. rangeChanged is emitted when the
    // stored range changes.
    bool setRange(Span x, Span y, double padding = DEFAULT_PADDING);
    bool setRange(const QRectF& rect, double padding = DEFAULT_PADDING);
    bool setXRange(double low, double high, double padding = DEFAULT_PADDING);
    bool setYRange(double low, double high, double padding = DEFAULT_PADDING);
    // Exactly the stored range.
    ViewRange viewRange() const { return range_; }
    QRectF viewRect() const;  // the range as a rectangle (left = x.low, top = y.low)

    // Which axes are logarithmic (only affects the range limits).
    void setLogMode(bool x, bool y);

    // --- mapping --------------------------------------------------------------------------
    ViewTransform transform() const;           // view <-> local pixel coordinates
    QPointF mapViewToItem(QPointF view) const;  // local pixels (origin top left)
    QPointF mapItemToView(QPointF pixel) const;
    QPointF mapSceneToView(QPointF scenePos) const;
    QPointF mapViewToScene(QPointF view) const;
    // The size of one screen pixel in view units (x, y), both positive.
    QPointF viewPixelSize() const;

    // --- items ----------------------------------------------------------------------------
    // Adds an item to the box (the box becomes its parent). With ignoreBounds it does not count
    // in childrenBounds().
    void addItem(ViewItem* item, bool ignoreBounds = false);
    // Takes an item out of the box. The item stays alive, hidden and owned by the box, until
    // it is deleted (delete it yourself if you no longer need it) or added again.
    void removeItem(ViewItem* item);
    bool contains(const ViewItem* item) const;
    const std::vector<ViewItem*>& items() const { return items_; }
    // Union of dataBounds() of the items that count, or none.
    std::optional<QRectF> childrenBounds() const;

    // --- mouse ----------------------------------------------------------------------------
    void setMouseMode(MouseMode mode);
    MouseMode mouseMode() const { return mode_; }
    void setMouseEnabled(bool x, bool y);
    bool xMouseEnabled() const { return mouseX_; }
    bool yMouseEnabled() const { return mouseY_; }

    // Places the rubber band between two points in local pixel coordinates; called while the
    // user drags in rectangle mode with the press point and the current point.
    virtual void updateScaleBox(QPointF p1, QPointF p2);
    // Called when a rectangle drag ends, with the rectangle from the press point to the
    // release point in view coordinates (not normalised). Sets both ranges to it.
    virtual void showAxRect(QRectF rect, double padding = DEFAULT_PADDING);
    // The rubber band's current rectangle (local pixels), or none while hidden.
    std::optional<QRectF> scaleBox() const;

    // Zooms about a point (view coordinates) by a factor per axis (< 1 zooms in), on the axes
    // whose mouse interaction is enabled.
    void scaleBy(double fx, double fy, QPointF centre);

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    QRectF boundingRect() const override;

signals:
    void rangeChanged();
    void resized();

protected:
    void resizeEvent(QGraphicsSceneResizeEvent* event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void wheelEvent(QGraphicsSceneWheelEvent* event) override;

private:
    friend class ViewItem;
    void forget(ViewItem* item);
    void notifyItems();
    void hideScaleBox();
    bool storeRange(Span x, Span y);
    std::optional<Span> acceptable(Span s, double padding, bool log) const;

    ViewRange range_{};
    bool logX_ = false;
    bool logY_ = false;
    MouseMode mode_ = MouseMode::Rect;
    bool mouseX_ = true;
    bool mouseY_ = true;

    std::vector<ViewItem*> items_;
    std::vector<ViewItem*> ignored_;   // items added with ignoreBounds
    std::vector<ViewItem*> shelved_;   // removed items, kept alive until deleted
    QGraphicsItem* shelf_ = nullptr;   // hidden parent of removed items
    QGraphicsRectItem* band_ = nullptr;

    // drag state
    Qt::MouseButton dragButton_ = Qt::NoButton;
    bool pressed_ = false;
    bool dragging_ = false;
    QPointF pressPixel_;
    QPointF lastPixel_;
    ViewRange pressRange_{};          // the range when the button went down
    ViewTransform pressTransform_{};  // and the mapping then: a pan follows the press point
};

}  // namespace plot
