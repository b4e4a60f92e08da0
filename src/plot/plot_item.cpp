#include "plot/plot_item.hpp"

#include "plot/colour_bar.hpp"
#include "plot/curve_item.hpp"
#include "plot/grid_item.hpp"
#include "plot/image_item.hpp"
#include "plot/legend_item.hpp"
#include "plot/resolved_font.hpp"

#include <QFontMetricsF>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPainter>

#include <algorithm>

namespace plot {

namespace {

// Free room around the plot, in pixels. Where the outer tick texts reach further past the plot
// area's ends, the plot gives them that room and TEXT_EDGE more.
constexpr double MARGIN_LEFT = 4.0;
constexpr double MARGIN_TOP = 10.0;
constexpr double MARGIN_RIGHT = 16.0;
constexpr double MARGIN_BOTTOM = 4.0;
constexpr double TEXT_EDGE = 1.0;
constexpr double TITLE_GAP = 6.0;
constexpr double COLOUR_BAR_GAP = 8.0;
// Laying out twice settles every axis width that depends on its own tick texts.
constexpr int LAYOUT_PASSES = 3;
// The left axis gives up width only when its texts need more than this many digits' widths
// less: panning and zooming then leave the plot area still instead of twitching with every
// change of a tick text.
constexpr double SHRINK_SLACK_DIGITS = 2.0;

}  // namespace

PlotItem::PlotItem(ViewBox* viewBox, AxisItem* bottom, AxisItem* left, const Style& style,
                   QGraphicsItem* parent)
    : QGraphicsWidget(parent),
      style_(style),
      viewBox_(viewBox ? viewBox : new ViewBox),
      bottom_(bottom ? bottom : new AxisItem(AxisItem::Orientation::Bottom)),
      left_(left ? left : new AxisItem(AxisItem::Orientation::Left)) {
    setFlag(QGraphicsItem::ItemHasNoContents, false);
    setAcceptedMouseButtons(Qt::NoButton);
    // The axes lie beside the plot area, under anything that reaches over it.
    for (AxisItem* axis : {bottom_, left_}) {
        axis->setParentItem(this);
        axis->setZValue(-1);
        axis->setForeground(style_.foreground);
        connect(axis, &AxisItem::thicknessChanged, this, &PlotItem::relayout);
    }
    viewBox_->setParentItem(this);
    viewBox_->setZValue(0);
    new GridItem(viewBox_, bottom_, left_);
    connect(viewBox_, &ViewBox::rangeChanged, this, &PlotItem::syncAxes);
    syncAxes();
}

AxisItem* PlotItem::axis(AxisItem::Orientation orientation) const {
    return orientation == AxisItem::Orientation::Bottom ? bottom_ : left_;
}

void PlotItem::setTitle(const QString& text, double pointSize, QColor colour) {
    title_ = text;
    titlePointSize_ = pointSize > 0 ? pointSize : 12.0;
    titleColour_ = colour;
    relayout();
    update();
}

void PlotItem::setLabel(AxisItem::Orientation which, const QString& text, double pointSize,
                        QColor colour) {
    axis(which)->setLabel(text, pointSize, colour);
    relayout();
}

void PlotItem::showGrid(bool x, bool y, double alpha) {
    bottom_->setGrid(x ? std::optional<double>(alpha) : std::nullopt);
    left_->setGrid(y ? std::optional<double>(alpha) : std::nullopt);
}

void PlotItem::setLogMode(bool x, bool y) {
    logX_ = x;
    logY_ = y;
    bottom_->setLogMode(x);
    left_->setLogMode(y);
    viewBox_->setLogMode(x, y);
    for (ViewItem* item : viewBox_->items())
        if (auto* curve = dynamic_cast<CurveItem*>(item)) curve->setLogMode(x, y);
    syncAxes();
}

void PlotItem::addItem(ViewItem* item) {
    if (item == nullptr) return;
    if (std::find(dataItems_.begin(), dataItems_.end(), item) == dataItems_.end())
        dataItems_.push_back(item);
    if (auto* curve = dynamic_cast<CurveItem*>(item)) {
        curve->setLogMode(logX_, logY_);
        if (legend_ != nullptr && !curve->name().isEmpty()) {
            legend_->addItem(curve, curve->name());
            relayout();
        }
    }
    viewBox_->addItem(item, false);
}

void PlotItem::removeItem(ViewItem* item) {
    if (item == nullptr) return;
    dataItems_.erase(std::remove(dataItems_.begin(), dataItems_.end(), item), dataItems_.end());
    if (auto* curve = dynamic_cast<CurveItem*>(item); curve && legend_) legend_->removeItem(curve);
    viewBox_->removeItem(item);
}

void PlotItem::clear() {
    std::vector<ViewItem*> items;
    items.swap(dataItems_);
    if (legend_ != nullptr) legend_->clear();
    for (ViewItem* item : items) delete item;
    relayout();
}

LegendItem* PlotItem::addLegend(QPointF offset) {
    if (legend_ == nullptr) {
        legend_ = new LegendItem(this);
        legend_->setZValue(10);
        legend_->setTextColour(style_.foreground);
        for (ViewItem* item : dataItems_)
            if (auto* curve = dynamic_cast<CurveItem*>(item); curve && !curve->name().isEmpty())
                legend_->addItem(curve, curve->name());
    }
    legend_->setOffset(offset);
    relayout();
    return legend_;
}

ColourBar* PlotItem::addColourBar(ImageItem* image) {
    if (colourBar_ == nullptr) {
        colourBar_ = new ColourBar(this);
        connect(colourBar_, &ColourBar::thicknessChanged, this, &PlotItem::relayout);
    }
    colourBar_->setImageItem(image);
    relayout();
    return colourBar_;
}

void PlotItem::syncAxes() {
    const ViewRange r = viewBox_->viewRange();
    bottom_->setRange(r.x.low, r.x.high);
    left_->setRange(r.y.low, r.y.high);
}

void PlotItem::setGeometry(const QRectF& rect) {
    QGraphicsWidget::setGeometry(rect);
    relayout();
}

void PlotItem::relayout() {
    // An axis that changes its width while being placed calls back here: the passes below
    // pick that up.
    if (inLayout_) return;
    inLayout_ = true;
    // A hidden widget hears of its resizes only when shown: a top-level plot takes the size of
    // its view at every layout, so that content changes lay it out for the size it will show.
    if (parentItem() == nullptr && scene() != nullptr && !scene()->views().isEmpty()) {
        const QGraphicsView* view = scene()->views().front();
        const QSizeF wanted(std::max(view->width(), 1), std::max(view->height(), 1));
        if (wanted != size()) {
            scene()->setSceneRect(QRectF(QPointF(0, 0), wanted));
            QGraphicsWidget::setGeometry(QRectF(QPointF(0, 0), wanted));
        }
    }
    const QSizeF whole = size();
    const double slack = SHRINK_SLACK_DIGITS * QFontMetricsF(left_->tickFont()).horizontalAdvance(QLatin1Char('0')) + 1.0;
    for (int pass = 0; pass < LAYOUT_PASSES; ++pass) {
        const bool hasBar = colourBar_ != nullptr && colourBar_->isVisible();
        // How far the tick texts reach past the ends of the axes: the plot keeps that room, so
        // that no text is cut at its edge (a bottom text at either end, a left or colour-bar
        // text at the top or the bottom).
        const auto reachAcross = [&] {
            return std::max(left_->textReach(), hasBar ? colourBar_->axis()->textReach() : 0.0);
        };
        const double reachX = bottom_->textReach();
        const double reachY = reachAcross();
        double top = MARGIN_TOP;
        titleRect_ = QRectF();
        if (!title_.isEmpty()) {
            const double h = QFontMetricsF(resolvedFont(titlePointSize_)).height();
            titleRect_ = QRectF(0, MARGIN_TOP / 2, whole.width(), h);
            top = MARGIN_TOP / 2 + h + TITLE_GAP;
        }
        top = std::max(top, reachY + TEXT_EDGE);
        const double wanted = std::max(0.0, left_->preferredThickness());
        const double leftW = wanted < leftWidth_ && wanted > leftWidth_ - slack ? leftWidth_ : wanted;
        const double bottomH = std::max(0.0, bottom_->preferredThickness());
        const double barW = hasBar ? colourBar_->preferredThickness() + COLOUR_BAR_GAP : 0.0;
        const double x0 = std::max(MARGIN_LEFT + leftW, reachX + TEXT_EDGE);
        const double x1 = std::max(x0 + 1.0, std::min(whole.width() - MARGIN_RIGHT - barW,
                                                      whole.width() - reachX - TEXT_EDGE));
        const double y1 = std::max(top + 1.0, std::min(whole.height() - MARGIN_BOTTOM - bottomH,
                                                       whole.height() - reachY - TEXT_EDGE));
        const QRectF area(QPointF(x0, top), QPointF(x1, y1));

        viewBox_->setGeometry(area);
        left_->setGeometry(QRectF(x0 - leftW, area.top(), leftW, area.height()));
        bottom_->setGeometry(QRectF(area.left(), area.bottom(), area.width(), bottomH));
        // Texts stay inside the plot: what reaches further than the plot's edge is left out.
        bottom_->setTextRoom(area.left(), whole.width() - area.right());
        left_->setTextRoom(whole.height() - area.bottom(), area.top());
        if (hasBar) {
            const QRectF column(x1 + COLOUR_BAR_GAP, 0, barW - COLOUR_BAR_GAP, whole.height());
            colourBar_->place(column, area.top(), area.height());
            colourBar_->axis()->setTextRoom(whole.height() - area.bottom(), area.top());
        }
        if (legend_ != nullptr) legend_->place(area);
        leftWidth_ = leftW;
        const double again = left_->preferredThickness();
        const bool reachSettled = bottom_->textReach() == reachX && reachAcross() == reachY;
        if ((again == leftW || (again < leftW && again > leftW - slack)) && bottom_->preferredThickness() == bottomH &&
            (!hasBar || colourBar_->preferredThickness() + COLOUR_BAR_GAP == barW) && reachSettled)
            break;
    }
    inLayout_ = false;
    update();
}

void PlotItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    if (title_.isEmpty() || titleRect_.isEmpty()) return;
    painter->setFont(resolvedFont(titlePointSize_));
    painter->setPen(titleColour_.isValid() ? titleColour_ : style_.foreground);
    painter->drawText(titleRect_, Qt::AlignCenter | Qt::TextDontClip, title_);
}

}  // namespace plot
