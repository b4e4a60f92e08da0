#include "plot/linear_region_item.hpp"
#include "plot/plot_widget.hpp"

#include <gtest/gtest.h>

#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

namespace {

using plot::Span;
using plot::ViewRange;

// A plot shown offscreen (so that QTest mouse events reach it) with the view at 0..10 on both
// axes and a band from 4 to 6 added as the panel adds it: bounds ignored, above the data.
class RegionItemTest : public ::testing::Test {
protected:
    void SetUp() override {
        widget = std::make_unique<plot::PlotWidget>();
        widget->resize(640, 480);
        widget->show();
        ASSERT_TRUE(box()->setRange(Span{0.0, 10.0}, Span{0.0, 10.0}, 0.0));
        region = new plot::LinearRegionItem(6.0, 4.0);
        region->setZValue(20);
        region->setBrush(QColor(0x25, 0x63, 0xeb, 0x22));
        region->setHoverBrush(QColor(0x25, 0x63, 0xeb, 0x33));
        box()->addItem(region, true);
        changed = std::make_unique<QSignalSpy>(region, &plot::LinearRegionItem::regionChanged);
        finished = std::make_unique<QSignalSpy>(region, &plot::LinearRegionItem::regionChangeFinished);
    }

    plot::ViewBox* box() const { return widget->viewBox(); }
    QWidget* viewport() const { return widget->viewport(); }
    QPoint pixel(QPointF view) const { return widget->mapFromScene(box()->mapViewToScene(view)); }
    QPointF view(QPoint at) const { return box()->mapSceneToView(widget->mapToScene(at)); }

    // Press, move in a few steps as a hand does, release.
    void drag(QPoint from, QPoint to) {
        QTest::mousePress(viewport(), Qt::LeftButton, {}, from);
        for (int step = 1; step <= 4; ++step) QTest::mouseMove(viewport(), from + (to - from) * step / 4);
        QTest::mouseRelease(viewport(), Qt::LeftButton, {}, to);
    }

    std::unique_ptr<plot::PlotWidget> widget;
    plot::LinearRegionItem* region = nullptr;
    std::unique_ptr<QSignalSpy> changed;
    std::unique_ptr<QSignalSpy> finished;
};

constexpr double PIXEL_EXACT = 1e-9;

TEST_F(RegionItemTest, StoresItsEndsLowerFirstAndCountsForNoFit) {
    EXPECT_EQ(region->region(), std::make_pair(4.0, 6.0));
    region->setRegion(9.0, 1.0);
    EXPECT_EQ(region->region(), std::make_pair(1.0, 9.0));
    EXPECT_EQ(changed->count(), 1);
    EXPECT_EQ(finished->count(), 0);  // only the user's drags finish a change
    EXPECT_FALSE(box()->childrenBounds().has_value());
}

TEST_F(RegionItemTest, DraggingTheBodyMovesBothEnds) {
    const QPoint from = pixel({5.0, 5.0});
    const QPoint to = pixel({7.5, 2.0});   // vertical movement plays no part
    drag(from, to);
    const double shift = view(to).x() - view(from).x();
    EXPECT_NEAR(region->region().first, 4.0 + shift, PIXEL_EXACT);
    EXPECT_NEAR(region->region().second, 6.0 + shift, PIXEL_EXACT);
    EXPECT_GT(shift, 2.0);
    EXPECT_GE(changed->count(), 1);
    EXPECT_EQ(finished->count(), 1);
    // The view box saw nothing of the drag: no zoom, no band.
    EXPECT_EQ(box()->viewRange(), (ViewRange{{0.0, 10.0}, {0.0, 10.0}}));
    EXPECT_FALSE(box()->scaleBox().has_value());
}

TEST_F(RegionItemTest, DraggingAnEdgeMovesThatEndOnly) {
    struct Case {
        double grabAt;   // view x of the press: on or just beside an edge
        double dropAt;
        double low, high;   // expected, with the drag's own shift
        bool lowMoves;
    };
    const Case cases[] = {
        {4.0, 2.0, 2.0, 6.0, true},
        {6.0, 9.0, 4.0, 9.0, false},
        // Within the grab zone outside the band.
        {6.0 + 0.04, 8.0 + 0.04, 4.0, 8.0, false},
        {4.0 - 0.04, 3.0 - 0.04, 3.0, 6.0, true},
        // Dragged past the other edge: the band turns round, lower end first.
        {6.0, 1.0, 1.0, 4.0, false},
    };
    for (const Case& c : cases) {
        region->setRegion(4.0, 6.0);
        finished->clear();
        const QPoint from = pixel({c.grabAt, 5.0});
        const QPoint to = pixel({c.dropAt, 5.0});
        drag(from, to);
        const double shift = view(to).x() - view(from).x();
        const double moved = (c.lowMoves ? 4.0 : 6.0) + shift;
        const double kept = c.lowMoves ? 6.0 : 4.0;
        EXPECT_NEAR(region->region().first, std::min(moved, kept), PIXEL_EXACT) << c.grabAt;
        EXPECT_NEAR(region->region().second, std::max(moved, kept), PIXEL_EXACT) << c.grabAt;
        EXPECT_NEAR(region->region().first, c.low, 0.05) << c.grabAt;
        EXPECT_NEAR(region->region().second, c.high, 0.05) << c.grabAt;
        EXPECT_EQ(finished->count(), 1) << c.grabAt;
    }
    EXPECT_EQ(box()->viewRange(), (ViewRange{{0.0, 10.0}, {0.0, 10.0}}));
}

TEST_F(RegionItemTest, PressesBesideTheBandReachTheViewBox) {
    // A rectangle drag well left of the band zooms the view and leaves the band alone.
    drag(pixel({1.0, 8.0}), pixel({3.0, 2.0}));
    EXPECT_EQ(finished->count(), 0);
    EXPECT_EQ(changed->count(), 0);
    EXPECT_LT(box()->viewRange().x.size(), 5.0);
    // The band keeps its place in view coordinates.
    EXPECT_EQ(region->region(), std::make_pair(4.0, 6.0));
}

TEST_F(RegionItemTest, AFixedBandLetsTheDragThrough) {
    region->setMovable(false);
    drag(pixel({4.5, 8.0}), pixel({5.5, 2.0}));
    EXPECT_EQ(region->region(), std::make_pair(4.0, 6.0));
    EXPECT_EQ(finished->count(), 0);
    EXPECT_LT(box()->viewRange().x.size(), 5.0);
}

TEST_F(RegionItemTest, AClickWithoutMovementFinishesNothing) {
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, pixel({5.0, 5.0}));
    EXPECT_EQ(region->region(), std::make_pair(4.0, 6.0));
    EXPECT_EQ(finished->count(), 0);
}

TEST_F(RegionItemTest, ABandOfNoWidthCanStillBeWidened) {
    region->setRegion(5.0, 5.0);
    drag(pixel({5.0, 5.0}), pixel({7.0, 5.0}));
    EXPECT_LT(region->region().first, region->region().second);
    EXPECT_NEAR(region->region().second - region->region().first, 2.0, 0.05);
    EXPECT_EQ(finished->count(), 1);
}

TEST_F(RegionItemTest, TheHoverBrushShowsWhileThePointerIsOverTheBand) {
    const QPoint inside = pixel({5.0, 5.0});
    const QPoint outside = pixel({2.0, 5.0});
    QTest::mouseMove(viewport(), outside);
    EXPECT_FALSE(region->isHovered());
    const QRgb plain = widget->renderImage().pixel(widget->mapToScene(inside).toPoint());

    QTest::mouseMove(viewport(), inside);
    EXPECT_TRUE(region->isHovered());
    const QRgb hovered = widget->renderImage().pixel(widget->mapToScene(inside).toPoint());
    // The hover brush is the more opaque blue: darker in red over the white background.
    EXPECT_LT(qRed(hovered), qRed(plain));
    EXPECT_LT(qRed(plain), 255);

    // Over an edge the pointer offers to resize the band; over its body it stays as it is.
    EXPECT_FALSE(region->hasCursor());
    QTest::mouseMove(viewport(), pixel({6.0, 5.0}));
    ASSERT_TRUE(region->hasCursor());
    EXPECT_EQ(region->cursor().shape(), Qt::SizeHorCursor);

    QTest::mouseMove(viewport(), outside);
    EXPECT_FALSE(region->isHovered());
    EXPECT_FALSE(region->hasCursor());
}

TEST_F(RegionItemTest, MovesWithTheViewWithoutChangingItsEnds) {
    const double before = box()->mapViewToScene({4.0, 0.0}).x();
    ASSERT_TRUE(box()->setXRange(2.0, 12.0, 0.0));
    EXPECT_EQ(region->region(), std::make_pair(4.0, 6.0));
    EXPECT_EQ(changed->count(), 0);
    EXPECT_LT(box()->mapViewToScene({4.0, 0.0}).x(), before);
    // Far outside the view (and at extreme zoom) the band keeps a small, finite extent.
    ASSERT_TRUE(box()->setXRange(1e6, 1e6 + 1e-3, 0.0));
    const QRectF bounds = region->boundingRect();
    EXPECT_LE(bounds.width(), 2 * plot::EDGE_GRAB_PIXELS + 1.0);
    EXPECT_TRUE(std::isfinite(bounds.left()));
}

}  // namespace
