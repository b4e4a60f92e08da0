#pragma once
// A line through (x, y) samples shared with their owner (never copied): doubles in memory,
// samples of a recording read in place, or a uniform axis (see curve_array.hpp). x is
// ascending. The item draws only what is visible (one sample past each edge), thins long curves
// per pixel column to the column's first, lowest, highest and last sample (so every peak
// survives), and breaks the line at every non-finite sample. On a logarithmic axis it draws
// log10 of the data; samples at or below zero there are breaks as well.

#include "plot/curve_array.hpp"
#include "plot/curve_search.hpp"
#include "plot/view_item.hpp"

#include <QPen>
#include <QPolygonF>
#include <QString>

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

namespace plot {

class CurvePyramid;

class CurveItem : public ViewItem {
    Q_OBJECT
public:
    CurveItem(CurveArray x, CurveArray y, const QPen& pen = QPen(), QGraphicsItem* parent = nullptr);
    ~CurveItem() override;

    void setData(CurveArray x, CurveArray y);
    const CurveArray& xData() const { return x_; }
    const CurveArray& yData() const { return y_; }
    std::size_t size() const { return x_.size() < y_.size() ? x_.size() : y_.size(); }

    // The pen is always made cosmetic: its width is in screen pixels at any zoom.
    void setPen(const QPen& pen);
    QPen pen() const { return pen_; }

    // A named curve gets a legend entry when added to a plot.
    void setName(const QString& name);
    QString name() const { return name_; }

    void setLogMode(bool x, bool y);

    // Nearest sample to a data x (see nearestIndex); size() must be > 0.
    std::size_t nearestIndex(double x) const;

    // Extent of the drawable samples in view coordinates (computed once per log mode).
    std::optional<QRectF> dataBounds() const override;

    // The polylines (local pixel coordinates) drawn for the present view; cached per view
    // range and box size. Exposed for tests.
    const std::vector<QPolygonF>& polylines() const;

    void viewChanged() override;
    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    void rebuild() const;
    // The points of the present frame, read through the arrays' typed readers.
    template <class X, class Y>
    std::vector<QPointF> framePoints(const X& xs, const Y& ys) const;
    // Indices of the samples that cannot be drawn in the present log mode, ascending.
    const std::vector<std::size_t>& breakIndices() const;
    // Finds the breaks and the extent of the drawable samples in one pass (once per log mode),
    // building the min/max pyramid in the same pass when the data is new.
    void scan() const;

    CurveArray x_;
    CurveArray y_;
    QPen pen_;
    QString name_;
    bool logX_ = false;
    bool logY_ = false;

    mutable std::unique_ptr<CurvePyramid> pyramid_;
    mutable std::vector<std::size_t> breaks_;
    mutable std::optional<QRectF> bounds_;
    mutable bool boundsValid_ = false;   // bounds_ and breaks_ are up to date
    mutable std::vector<QPolygonF> lines_;
    mutable bool linesValid_ = false;
};

}  // namespace plot
