/*
 * Renders plots to images and checks pixels and item geometry: curves, text boxes, scatter
 * markers, the legend, the title row and the grid. The widget is never shown, so layout and
 * painting have to work from renderImage() and relayout() alone. Tests set a view range, map view
 * points to scene positions and use these directly as pixel positions in the image. Antialiasing
 * is off, which lets colours be counted with a small tolerance.
 */
#include "plot/curve_item.hpp"
#include "plot/legend_item.hpp"
#include "plot/plot_widget.hpp"
#include "plot/scatter_item.hpp"
#include "plot/text_item.hpp"

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

using plot::Span;

// Counts the pixels of a row (or a column) of the image within [from, to) near a colour.
int countNear(const QImage& image, QColor colour, int fixed, int from, int to, bool row) {
    // For a row, fixed is y and i runs along x; for a column it is the other way round. Each
    // channel may differ by up to 39, and the span must lie inside the image.
    int count = 0;
    for (int i = from; i < to; ++i) {
        const QColor c = row ? image.pixelColor(i, fixed) : image.pixelColor(fixed, i);
        if (std::abs(c.red() - colour.red()) < 40 && std::abs(c.green() - colour.green()) < 40 &&
            std::abs(c.blue() - colour.blue()) < 40)
            ++count;
    }
    return count;
}

class Rendered : public ::testing::Test {
protected:
    void SetUp() override {
        plot::Style style;
        style.antialias = false;   // crisp pixels to count
        widget = std::make_unique<plot::PlotWidget>(nullptr, nullptr, nullptr, style);
        widget->resize(500, 320);
        box = widget->viewBox();
        ASSERT_TRUE(box->setRange(Span{0.0, 10.0}, Span{0.0, 10.0}, 0.0));
    }
    // Follows the current range and layout, so it has to be called again after either changes.
    QPoint scenePixel(QPointF view) const { return box->mapViewToScene(view).toPoint(); }

    std::unique_ptr<plot::PlotWidget> widget;
    plot::ViewBox* box = nullptr;
};

TEST_F(Rendered, RendersWithoutEverBeingShown) {
    auto* curve = new plot::CurveItem(plot::SharedArray::fromVector({0.0, 10.0}),
                                      plot::SharedArray::fromVector({5.0, 5.0}), QPen(Qt::red, 1));
    widget->plotItem()->addItem(curve);
    const QImage image = widget->renderImage();
    EXPECT_FALSE(widget->isVisible());
    ASSERT_EQ(image.size(), QSize(500, 320));
    EXPECT_EQ(image.pixelColor(1, 1), QColor(Qt::white));
    const QPoint left = scenePixel({1.0, 5.0});
    const QPoint right = scenePixel({9.0, 5.0});
    int red = 0;
    // Rounding may put the one-pixel line a row above or below the computed one, so three rows are
    // added up. The check below also allows two pixels to be lost at the ends.
    for (int dy = -1; dy <= 1; ++dy) red += countNear(image, Qt::red, left.y() + dy, left.x(), right.x(), true);
    EXPECT_GE(red, right.x() - left.x() - 2);
    // Qt's own grab of the hidden widget shows the same plot.
    const QImage grabbed = widget->grab().toImage();
    ASSERT_EQ(grabbed.size(), QSize(500, 320));
    EXPECT_GE(countNear(grabbed, Qt::red, left.y(), left.x(), right.x(), true) +
                  countNear(grabbed, Qt::red, left.y() - 1, left.x(), right.x(), true),
              right.x() - left.x() - 2);
    // Nothing red outside the plot area: the line is clipped to it.
    const QRectF area = box->sceneBoundingRect();
    EXPECT_EQ(countNear(image, Qt::red, left.y(), 0, static_cast<int>(area.left()) - 2, true), 0);
}

// A calibrated channel of a recording, read in place over its sample times, draws exactly the
// pixels of its values handed over as doubles: every sample of a short curve, the thinned
// columns of a long one, zoomed out and zoomed in.
TEST_F(Rendered, SamplesDrawThePixelsOfTheirValues) {
    // A fixed seed gives the same recording on each run.
    std::mt19937 rng(4);
    std::normal_distribution<float> noise(0.0f, 0.2f);
    // 300 samples are fewer than the pixel columns of the plot, while 400000 over at most 500
    // columns are 800 or more to a column, which calls for thinning.
    for (const std::size_t n : {std::size_t{300}, std::size_t{400000}}) {
        SCOPED_TRACE(n);
        // Two interleaved channels: channel 0 is noise alone and channel 1 a sine with noise, so a
        // wrong offset or stride would draw a different curve.
        auto recording = std::make_shared<std::vector<float>>(2 * n);
        for (std::size_t i = 0; i < n; ++i) {
            (*recording)[2 * i] = noise(rng);
            (*recording)[2 * i + 1] = std::sin(static_cast<float>(i) * 0.05f) + noise(rng);
        }
        (*recording)[2 * (n / 3) + 1] = std::nanf("");   // a break
        // Sample i lies at i / 1000, the same times as written out in xs below.
        const plot::CurveArray x = plot::CurveArray::sampleTimes(1000.0, n);
        // Starts at the second float and takes each second one, scaled by 1.7.
        const plot::CurveArray y = plot::CurveArray::samples(recording, recording->data() + 1, n, 2, 1.7);
        std::vector<double> xs(n);
        std::vector<double> ys(n);
        for (std::size_t i = 0; i < n; ++i) {
            xs[i] = static_cast<double>(i) / 1000.0;
            // The product is formed in float and only then widened. A product in double would
            // differ in the last bits, and the polylines are compared for exact equality.
            ys[i] = static_cast<double>((*recording)[2 * i + 1] * 1.7f);
        }
        const double end = xs.back();
        struct View {
            double low, high;
        };
        std::vector<QImage> images[2];
        std::vector<std::vector<QPolygonF>> lines[2];
        // Both kinds of curve go through the same plot one after the other; clear() at the end of
        // each pass keeps the first out of the second's images.
        for (int kind = 0; kind < 2; ++kind) {
            auto* curve = kind == 0 ? new plot::CurveItem(x, y, QPen(Qt::red, 1))
                                    : new plot::CurveItem(plot::CurveArray::fromVector(xs),
                                                          plot::CurveArray::fromVector(ys), QPen(Qt::red, 1));
            widget->plotItem()->addItem(curve);
            const std::optional<QRectF> bounds = curve->dataBounds();
            ASSERT_TRUE(bounds.has_value());
            // The whole curve, a stretch of 6 % of it, and 0.02 around the break. For n = 300 the
            // NaN is sample 100 at 0.1, and the last view runs from about 0.0897 to 0.1097. The y
            // limits come from each curve's own bounds, so differing bounds would show in the
            // images too.
            for (const View v : {View{0.0, end}, View{end * 0.31, end * 0.37}, View{end / 3 - 0.01, end / 3 + 0.01}}) {
                ASSERT_TRUE(box->setRange(Span{v.low, v.high}, Span{bounds->top(), bounds->bottom()}, 0.02));
                images[kind].push_back(widget->renderImage());
                lines[kind].push_back(curve->polylines());
            }
            widget->plotItem()->clear();
        }
        for (std::size_t v = 0; v < images[0].size(); ++v) {
            EXPECT_EQ(lines[0][v], lines[1][v]) << "view " << v;
            EXPECT_TRUE(images[0][v] == images[1][v]) << "view " << v;
            int red = 0;
            for (int row = 0; row < images[0][v].height(); ++row) red += countNear(images[0][v], Qt::red, row, 0, images[0][v].width(), true);
            EXPECT_GT(red, 100) << "view " << v;   // a curve was drawn at all
        }
        // View 2 is the narrow one around the break, where the line must come in separate pieces.
        EXPECT_GE(lines[0][2].size(), 2u);   // broken at the NaN
    }
}

TEST_F(Rendered, TextBoxSitsOnItsAnchorAndKeepsItsPixelSize) {
    auto* text = new plot::TextItem("label");
    text->setFill(QColor(0, 160, 0));
    text->setViewPos({5.0, 5.0});
    box->addItem(text, true);
    // Box coordinates of the anchor point, valid for this range only; after the zoom below the
    // point is mapped anew.
    const QPointF at = box->mapViewToItem({5.0, 5.0});
    EXPECT_EQ(text->boxRect().topLeft(), at);
    // The anchor is the fraction of the box that sits on the point: (0, 0) its top left corner,
    // (1, 1) its bottom right, (0.5, 0) the middle of its top edge.
    text->setAnchor({1.0, 1.0});
    EXPECT_EQ(text->boxRect().bottomRight(), at);
    text->setAnchor({0.5, 0.0});
    const QSizeF size = text->boxRect().size();
    EXPECT_GT(size.width(), 20.0);
    EXPECT_DOUBLE_EQ(text->boxRect().center().x(), at.x());

    // A zoom by 10 / 1.5, almost sevenfold, must leave the size in pixels unchanged.
    box->setRange(Span{4.0, 5.5}, Span{4.0, 5.5}, 0.0);
    EXPECT_EQ(text->boxRect().size(), size);
    EXPECT_EQ(text->boxRect().top(), box->mapViewToItem({5.0, 5.0}).y());

    const QImage image = widget->renderImage();
    // A little inside the corner, so that rounding cannot step off the box and the text is not
    // hit.
    const QPointF corner = box->mapToScene(text->boxRect().topLeft() + QPointF(1.5, 1.5));
    EXPECT_EQ(image.pixelColor(corner.toPoint()), QColor(0, 160, 0));
    // An item that accepts no buttons lets presses through to what lies beneath, so a label does
    // not block drags in the view.
    EXPECT_EQ(text->acceptedMouseButtons(), Qt::NoButton);
    EXPECT_FALSE(text->acceptHoverEvents());
}

TEST_F(Rendered, ScatterMarkersKeepTheirPixelSizeAtAnyZoom) {
    auto* dots = new plot::ScatterItem;
    dots->setPoints({{5.0, 5.0}});
    dots->setSize(12.0);
    dots->setBrush(QColor(0, 0, 255));
    box->addItem(dots, true);
    // The second view is ten times closer. A marker that grew with the view would be 120 pixels
    // wide and fill the whole 40-pixel window, far above the limit of 13.
    for (double half : {5.0, 0.5}) {
        box->setRange(Span{5.0 - half, 5.0 + half}, Span{5.0 - half, 5.0 + half}, 0.0);
        const QImage image = widget->renderImage();
        const QPoint c = scenePixel({5.0, 5.0});
        const int across = countNear(image, QColor(0, 0, 255), c.y(), c.x() - 20, c.x() + 20, true);
        EXPECT_GE(across, 11) << half;
        EXPECT_LE(across, 13) << half;
    }
    EXPECT_EQ(dots->acceptedMouseButtons(), Qt::NoButton);
}

TEST_F(Rendered, LegendSitsByItsOffsetOnItsBackground) {
    auto* curve = new plot::CurveItem(plot::SharedArray::fromVector({0.0, 1.0}),
                                      plot::SharedArray::fromVector({0.0, 1.0}));
    curve->setName("a <b> & c");
    widget->plotItem()->addItem(curve);
    // The sign of each offset picks the edge it counts from: -10 in x is 10 left of the right
    // edge, 10 in y is 10 below the top. The second offset below swaps both.
    plot::LegendItem* legend = widget->plotItem()->addLegend(QPointF(-10, 10));
    legend->setBrush(QColor(250, 200, 0));
    EXPECT_EQ(legend->names(), QStringList({"a <b> & c"}));   // plain text, as given
    const QImage image = widget->renderImage();
    const QRectF area = box->sceneBoundingRect();
    const QRectF placed = legend->sceneBoundingRect();
    EXPECT_DOUBLE_EQ(placed.right(), area.right() - 10);
    EXPECT_DOUBLE_EQ(placed.top(), area.top() + 10);
    EXPECT_EQ(image.pixelColor((placed.topRight() + QPointF(-2, 2)).toPoint()), QColor(250, 200, 0));

    legend->setOffset(QPointF(10, -10));
    EXPECT_DOUBLE_EQ(legend->sceneBoundingRect().left(), area.left() + 10);
    EXPECT_DOUBLE_EQ(legend->sceneBoundingRect().bottom(), area.bottom() - 10);
}

TEST_F(Rendered, TitleRowCollapsesWhenEmptyAndGridShowsWithItsAlpha) {
    // The hidden widget needs a layout before its geometry can serve as the reference; the title
    // changes below must then move the view box without another call.
    widget->relayout();
    const double top = box->sceneBoundingRect().top();
    widget->plotItem()->setTitle("Spectrum");
    EXPECT_GT(box->sceneBoundingRect().top(), top + 10);
    widget->plotItem()->setTitle("");
    EXPECT_EQ(box->sceneBoundingRect().top(), top);

    // Mapped only after the title is empty again, since a title row shifts the view box.
    const QPoint onGrid = scenePixel({4.0, 5.5});   // a major x tick at 4 (steps of 2)
    EXPECT_EQ(widget->renderImage().pixelColor(onGrid), QColor(Qt::white));
    widget->plotItem()->showGrid(true, true, 0.5);
    const QColor grid = widget->renderImage().pixelColor(onGrid);
    // Below 240 the line is visible on white; above 100 it is not painted at full strength.
    EXPECT_LT(grid.red(), 240);
    EXPECT_GT(grid.red(), 100);   // half of the foreground over white
}

}  // namespace
