#include "plot/colour_bar.hpp"
#include "plot/colour_map.hpp"
#include "plot/image_item.hpp"
#include "plot/plot_widget.hpp"

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <memory>

namespace {

QRgb lutAt(int index) { return plot::viridis()[static_cast<std::size_t>(index)] | 0xff000000u; }

// A plot showing a 1 x 2 image (levels 0 and 10) with a colour bar beside the plot area.
class ColourBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        widget = std::make_unique<plot::PlotWidget>();
        widget->resize(600, 400);
        image = new plot::ImageItem;
        image->setImage(plot::SharedArray::fromVector({0.0, 10.0, 0.0, 10.0}), 2, 2);
        image->setRect(QRectF(0.0, 0.0, 2.0, 2.0));
        widget->plotItem()->addItem(image);
        bar = widget->plotItem()->addColourBar(image);
        ASSERT_TRUE(widget->viewBox()->setRange(plot::Span{0.0, 2.0}, plot::Span{0.0, 2.0}, 0.0));
    }

    // The bar's gradient in scene coordinates.
    QRectF gradient() const {
        return bar->mapRectToScene(QRectF(0.0, bar->axis()->geometry().top(), plot::COLOUR_BAR_WIDTH,
                                          bar->axis()->geometry().height()));
    }

    std::unique_ptr<plot::PlotWidget> widget;
    plot::ImageItem* image = nullptr;
    plot::ColourBar* bar = nullptr;
};

TEST_F(ColourBarTest, StandsRightOfThePlotAreaOverItsHeight) {
    ASSERT_EQ(widget->plotItem()->colourBar(), bar);
    EXPECT_EQ(bar->imageItem(), image);
    const QRectF area = widget->viewBox()->sceneBoundingRect();
    const QRectF strip = gradient();
    EXPECT_GT(strip.left(), area.right());
    EXPECT_LE(strip.right() + bar->axis()->preferredThickness(), widget->width());
    EXPECT_DOUBLE_EQ(strip.top(), area.top());
    EXPECT_DOUBLE_EQ(strip.height(), area.height());
    EXPECT_EQ(bar->axis()->orientation(), plot::AxisItem::Orientation::Right);
    EXPECT_EQ(bar->foreground(), widget->plotStyle().foreground);
    // Not interactive: no mouse button reaches it or its axis.
    EXPECT_EQ(bar->acceptedMouseButtons(), Qt::NoButton);
    EXPECT_EQ(bar->axis()->acceptedMouseButtons(), Qt::NoButton);
}

TEST_F(ColourBarTest, LevelsGoBothWaysBetweenBarAndImage) {
    bar->setLevels(-5.0, 15.0);
    EXPECT_EQ(image->lowLevel(), -5.0);
    EXPECT_EQ(image->highLevel(), 15.0);
    EXPECT_EQ(bar->axis()->low(), -5.0);
    EXPECT_EQ(bar->axis()->high(), 15.0);

    image->setLevels(0.0, 10.0);
    EXPECT_EQ(bar->lowLevel(), 0.0);
    EXPECT_EQ(bar->highLevel(), 10.0);
    EXPECT_EQ(bar->axis()->low(), 0.0);
    EXPECT_EQ(bar->axis()->high(), 10.0);

    // A second image attached to the bar takes over the bar's levels.
    auto other = std::make_unique<plot::ImageItem>();
    bar->setImageItem(other.get());
    EXPECT_EQ(other->lowLevel(), 0.0);
    EXPECT_EQ(other->highLevel(), 10.0);
    // The first one no longer drives the bar.
    image->setLevels(1.0, 2.0);
    EXPECT_EQ(bar->highLevel(), 10.0);
}

TEST_F(ColourBarTest, GradientRunsFromTheLowEntryAtTheBottomToTheHighAtTheTop) {
    bar->setLevels(0.0, 10.0);
    const QImage grabbed = widget->renderImage();
    const QRectF strip = gradient();
    const int x = static_cast<int>(strip.center().x());
    // Each row of pixels shows the entry at its height, give or take one entry of rounding.
    const auto near = [](QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) <= 4 && std::abs(qGreen(a) - qGreen(b)) <= 4 &&
               std::abs(qBlue(a) - qBlue(b)) <= 4;
    };
    for (double fraction : {0.01, 0.25, 0.5, 0.75, 0.99}) {
        const double y = strip.bottom() - fraction * strip.height();
        const int entry = static_cast<int>(fraction * 256);
        EXPECT_TRUE(near(grabbed.pixel(x, static_cast<int>(y)), lutAt(entry))) << fraction;
    }
    // The image's cells carry the colours of the same levels.
    const QPointF low = widget->viewBox()->mapViewToScene({0.5, 0.5});
    const QPointF high = widget->viewBox()->mapViewToScene({1.5, 0.5});
    EXPECT_EQ(grabbed.pixel(low.toPoint()), lutAt(0));
    EXPECT_EQ(grabbed.pixel(high.toPoint()), lutAt(255));
}

TEST_F(ColourBarTest, LabelIsWrittenByItsAxisAndWidensTheColumn) {
    const double before = bar->preferredThickness();
    const double areaBefore = widget->viewBox()->size().width();
    bar->setLabel("Level (dB)", 10.0);
    EXPECT_EQ(bar->axis()->label(), "Level (dB)");
    EXPECT_GT(bar->preferredThickness(), before);
    // The plot lays itself out again at once: the plot area gives the room.
    EXPECT_LT(widget->viewBox()->size().width(), areaBefore);
    EXPECT_DOUBLE_EQ(gradient().top(), widget->viewBox()->sceneBoundingRect().top());
}

}  // namespace
