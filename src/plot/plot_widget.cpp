#include "plot/plot_widget.hpp"

#include <QPainter>
#include <QResizeEvent>

namespace plot {

PlotWidget::PlotWidget(ViewBox* viewBox, AxisItem* bottom, AxisItem* left, const Style& style,
                       QWidget* parent)
    : QGraphicsView(parent), style_(style), scene_(new PlotScene(this)) {
    scene_->setBackgroundBrush(style_.background);
    // Items are moved and repainted as a whole on every range change: no index pays off.
    scene_->setItemIndexMethod(QGraphicsScene::NoIndex);
    plot_ = new PlotItem(viewBox, bottom, left, style_);
    scene_->addItem(plot_);
    setScene(scene_);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setTransformationAnchor(QGraphicsView::NoAnchor);
    setResizeAnchor(QGraphicsView::NoAnchor);
    // Only what changed is painted again: a hover readout moving over a plot of many long
    // curves repaints two small boxes, not every curve. Range changes still repaint the whole
    // plot area, as every curve and axis item asks for it.
    setViewportUpdateMode(QGraphicsView::MinimalViewportUpdate);
    setBackgroundBrush(style_.background);
    setRenderHint(QPainter::Antialiasing, style_.antialias);
    setRenderHint(QPainter::TextAntialiasing, true);
    // Files dropped on a plot belong to the page around it.
    setAcceptDrops(false);
    viewport()->setAcceptDrops(false);
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    relayout();
}

void PlotWidget::relayout() {
    // A hidden widget gets its resize event only when shown: read the geometry directly.
    const QSizeF area(std::max(width(), 1), std::max(height(), 1));
    if (viewport()->size() != size()) viewport()->resize(size());
    scene_->setSceneRect(QRectF(QPointF(0, 0), area));
    plot_->setGeometry(QRectF(QPointF(0, 0), area));
    plot_->relayout();
}

QImage PlotWidget::renderImage() {
    relayout();
    QImage image(std::max(width(), 1), std::max(height(), 1), QImage::Format_ARGB32_Premultiplied);
    image.fill(style_.background);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, style_.antialias);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    const QRectF target(0, 0, image.width(), image.height());
    scene_->render(&painter, target, target, Qt::IgnoreAspectRatio);
    painter.end();
    return image;
}

void PlotWidget::resizeEvent(QResizeEvent* event) {
    QGraphicsView::resizeEvent(event);
    relayout();
}

}  // namespace plot
