#include "plot/colour_bar.hpp"
#include "plot/colour_map.hpp"
#include "plot/curve_item.hpp"
#include "plot/image_item.hpp"
#include "plot/plot_widget.hpp"

#include <gtest/gtest.h>

#include <QImage>
#include <QSignalSpy>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();

// A background no cell colour can take, so that a transparent cell is told from a painted one.
const QColor BACKGROUND(255, 0, 255);

QRgb lutAt(int index) { return plot::viridis()[static_cast<std::size_t>(index)] | 0xff000000u; }

// A plot with one image item, its view exactly on the image (0..3 by 0..2), levels 0..4:
// each level v in 0..4 takes the table entry 64 v (4 the last one).
class ImageItemTest : public ::testing::Test {
protected:
    void SetUp() override {
        plot::Style style;
        style.background = BACKGROUND;
        widget = std::make_unique<plot::PlotWidget>(nullptr, nullptr, nullptr, style);
        widget->resize(600, 400);
        image = new plot::ImageItem;
        // Row 0 (the bottom row) first: 0, 1, NaN; row 1 above it: 2, 3, 4.
        image->setImage(plot::SharedArray::fromVector({0.0, 1.0, NaN, 2.0, 3.0, 4.0}), 2, 3);
        image->setRect(QRectF(0.0, 0.0, 3.0, 2.0));
        image->setLevels(0.0, 4.0);
        widget->plotItem()->addItem(image);
        ASSERT_TRUE(box()->setRange(plot::Span{0.0, 3.0}, plot::Span{0.0, 2.0}, 0.0));
    }

    plot::ViewBox* box() const { return widget->viewBox(); }
    // The pixel of the grabbed image that shows a view point.
    QRgb pixelAt(const QImage& grabbed, QPointF view) const {
        const QPointF scene = box()->mapViewToScene(view);
        return grabbed.pixel(static_cast<int>(scene.x()), static_cast<int>(scene.y()));
    }

    std::unique_ptr<plot::PlotWidget> widget;
    plot::ImageItem* image = nullptr;
};

TEST_F(ImageItemTest, RowZeroIsAtTheBottomAndRowsRunAlongX) {
    const QImage grabbed = widget->renderImage();
    struct Case {
        QPointF cellCentre;
        QRgb colour;
    };
    const Case cases[] = {
        {{0.5, 0.5}, lutAt(0)},   {{1.5, 0.5}, lutAt(64)},  {{0.5, 1.5}, lutAt(128)},
        {{1.5, 1.5}, lutAt(192)}, {{2.5, 1.5}, lutAt(255)},
        // Near the corners of the cells, not only at their centres.
        {{0.05, 0.05}, lutAt(0)}, {{2.95, 1.95}, lutAt(255)}, {{1.95, 0.95}, lutAt(64)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pixelAt(grabbed, c.cellCentre), c.colour)
            << c.cellCentre.x() << ", " << c.cellCentre.y();
    }
    // The bottom row lies lower on the screen than the row above it.
    EXPECT_GT(box()->mapViewToScene({0.5, 0.5}).y(), box()->mapViewToScene({0.5, 1.5}).y());
}

TEST_F(ImageItemTest, NonFiniteCellsAreTransparent) {
    image->setImage(plot::SharedArray::fromVector({0.0, INF, NaN, -INF, 3.0, 4.0}), 2, 3);
    const QImage grabbed = widget->renderImage();
    EXPECT_EQ(pixelAt(grabbed, {2.5, 0.5}), BACKGROUND.rgb());
    EXPECT_EQ(pixelAt(grabbed, {1.5, 0.5}), BACKGROUND.rgb());
    EXPECT_EQ(pixelAt(grabbed, {0.5, 1.5}), BACKGROUND.rgb());
    EXPECT_EQ(pixelAt(grabbed, {0.5, 0.5}), lutAt(0));
    EXPECT_EQ(pixelAt(grabbed, {1.5, 1.5}), lutAt(192));
}

TEST_F(ImageItemTest, LevelsClampAtBothEndsAndRepaintAtOnce) {
    QSignalSpy spy(image, &plot::ImageItem::levelsChanged);
    // 1 .. 3: 0 and 1 take the first entry, 3 and 4 the last, 2 the middle.
    image->setLevels(1.0, 3.0);
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(image->lowLevel(), 1.0);
    EXPECT_EQ(image->highLevel(), 3.0);
    const QImage grabbed = widget->renderImage();
    EXPECT_EQ(pixelAt(grabbed, {0.5, 0.5}), lutAt(0));
    EXPECT_EQ(pixelAt(grabbed, {1.5, 0.5}), lutAt(0));
    EXPECT_EQ(pixelAt(grabbed, {0.5, 1.5}), lutAt(128));
    EXPECT_EQ(pixelAt(grabbed, {1.5, 1.5}), lutAt(255));
    EXPECT_EQ(pixelAt(grabbed, {2.5, 1.5}), lutAt(255));
    // The same levels again are no change.
    image->setLevels(1.0, 3.0);
    EXPECT_EQ(spy.count(), 1);
}

TEST_F(ImageItemTest, FollowsZoomAndPlacementInViewCoordinates) {
    // Zoomed far into one cell, the whole plot area shows that cell's colour.
    ASSERT_TRUE(box()->setRange(plot::Span{1.4, 1.4 + 1e-9}, plot::Span{1.2, 1.2 + 1e-9}, 0.0));
    QImage grabbed = widget->renderImage();
    const QRectF area = box()->sceneBoundingRect();
    for (QPointF at : {area.topLeft() + QPointF(1, 1), area.center(), area.bottomRight() - QPointF(2, 2)})
        EXPECT_EQ(grabbed.pixel(at.toPoint()), lutAt(192));

    // Moved to start at x = 10 with cells 2 wide: the old place shows the background.
    image->setRect(QRectF(10.0, -1.0, 6.0, 2.0));
    EXPECT_EQ(image->dataBounds(), QRectF(10.0, -1.0, 6.0, 2.0));
    ASSERT_TRUE(box()->setRange(plot::Span{0.0, 20.0}, plot::Span{-2.0, 2.0}, 0.0));
    grabbed = widget->renderImage();
    EXPECT_EQ(pixelAt(grabbed, {5.0, 0.0}), BACKGROUND.rgb());
    EXPECT_EQ(pixelAt(grabbed, {11.0, -0.5}), lutAt(0));
    EXPECT_EQ(pixelAt(grabbed, {13.0, -0.5}), lutAt(64));
    EXPECT_EQ(pixelAt(grabbed, {15.0, 0.5}), lutAt(255));
    EXPECT_EQ(pixelAt(grabbed, {17.0, 0.5}), BACKGROUND.rgb());
}

TEST_F(ImageItemTest, ManyMoreCellsThanPixelsKeepTheirPlaces) {
    // 1000 rows of 2000 columns: each cell holds its column index in the left half and its
    // row index in the right half, so that the pixels can be traced back to cells.
    constexpr std::size_t rows = 1000;
    constexpr std::size_t columns = 2000;
    std::vector<double> z(rows * columns);
    for (std::size_t r = 0; r < rows; ++r)
        for (std::size_t c = 0; c < columns; ++c)
            z[r * columns + c] = c < columns / 2 ? static_cast<double>(c) : static_cast<double>(r);
    image->setImage(plot::SharedArray::fromVector(std::move(z)), rows, columns);
    image->setRect(QRectF(0.0, 0.0, 2000.0, 1000.0));
    // 16 levels per table entry: a pixel covers a few cells, all of them within one entry.
    image->setLevels(0.0, 4096.0);
    ASSERT_TRUE(box()->setRange(plot::Span{0.0, 2000.0}, plot::Span{0.0, 1000.0}, 0.0));
    const QImage grabbed = widget->renderImage();
    EXPECT_EQ(pixelAt(grabbed, {104.0, 500.0}), lutAt(6));     // columns 96 .. 111
    EXPECT_EQ(pixelAt(grabbed, {808.0, 20.0}), lutAt(50));     // columns 800 .. 815
    EXPECT_EQ(pixelAt(grabbed, {1500.0, 40.0}), lutAt(2));     // rows 32 .. 47, near the bottom
    EXPECT_EQ(pixelAt(grabbed, {1500.0, 968.0}), lutAt(60));   // rows 960 .. 975, near the top
}

TEST_F(ImageItemTest, AMatrixThatDoesNotFitItsArrayShowsNothing) {
    image->setImage(plot::SharedArray::fromVector({1.0, 2.0, 3.0}), 2, 3);
    EXPECT_EQ(image->rows(), 0u);
    EXPECT_FALSE(image->dataBounds().has_value());
    const QImage grabbed = widget->renderImage();
    EXPECT_EQ(pixelAt(grabbed, {0.5, 0.5}), BACKGROUND.rgb());
}

TEST_F(ImageItemTest, GridLinesLieOverTheImageAndUnderCurves) {
    widget->plotItem()->addItem(new plot::CurveItem(plot::SharedArray::fromVector({0.0, 3.0}),
                                                    plot::SharedArray::fromVector({0.75, 0.75}),
                                                    QPen(Qt::red, 5)));
    widget->plotItem()->showGrid(true, true, 0.6);
    widget->relayout();
    // A major x tick inside the first column, away from the cell edges.
    double line = NaN;
    for (const auto& tick : widget->plotItem()->bottomAxis()->ticks())
        if (tick.major && tick.value > 0.2 && tick.value < 0.8) line = tick.value;
    ASSERT_TRUE(std::isfinite(line));
    const QImage grabbed = widget->renderImage();
    const QPoint on = box()->mapViewToScene({line, 1.25}).toPoint();
    const QColor cell = QColor::fromRgb(lutAt(128));
    // The line darkens the cell under it (the foreground at 60 % over the cell colour), over the
    // one or two pixel columns that an antialiased line covers.
    int darkest = 255;
    for (int dx = -1; dx <= 1; ++dx) darkest = std::min(darkest, grabbed.pixelColor(on + QPoint(dx, 0)).green());
    EXPECT_LT(darkest, cell.green() - 30) << "the grid line is hidden under the image";
    EXPECT_EQ(grabbed.pixel(on + QPoint(6, 0)), lutAt(128));
    // Where the curve crosses the grid line, the curve is on top.
    EXPECT_EQ(grabbed.pixelColor(box()->mapViewToScene({line, 0.75}).toPoint()), QColor(Qt::red));
}

TEST(ColourMap, ViridisRunsFromDarkVioletToYellowGettingLighter) {
    const plot::LookupTable& table = plot::viridis();
    EXPECT_EQ(table.front() & 0xffffffu, 0x440154u);
    EXPECT_EQ(table.back() & 0xffffffu, 0xfde725u);
    const auto luma = [](QRgb c) { return 0.299 * qRed(c) + 0.587 * qGreen(c) + 0.114 * qBlue(c); };
    for (std::size_t i = 1; i < table.size(); ++i) {
        // Lighter all the way, but for the rounding of each primary to a whole step.
        EXPECT_GE(luma(table[i]), luma(table[i - 1]) - 0.5) << i;
        if (i >= 8) {
            EXPECT_GT(luma(table[i]), luma(table[i - 8])) << i;
        }
        // A smooth map: neighbouring entries differ by a few steps of each primary at most.
        EXPECT_LE(std::abs(qRed(table[i]) - qRed(table[i - 1])), 6) << i;
        EXPECT_LE(std::abs(qGreen(table[i]) - qGreen(table[i - 1])), 6) << i;
        EXPECT_LE(std::abs(qBlue(table[i]) - qBlue(table[i - 1])), 6) << i;
    }
}

}  // namespace
