#include "plot/curve_item.hpp"
#include "plot/legend_item.hpp"
#include "plot/plot_widget.hpp"
#include "plot/scatter_item.hpp"
#include "plot/view_box.hpp"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

using plot::Span;
using plot::ViewBox;
using plot::ViewRange;

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

TEST(ViewBoxRange, StoresExactlyWhatWasSetWithPadding) {
    ViewBox box;
    ASSERT_TRUE(box.setRange(Span{0.0, 10.0}, Span{-1.0, 1.0}, 0.0));
    EXPECT_EQ(box.viewRange(), (ViewRange{{0.0, 10.0}, {-1.0, 1.0}}));
    // Ends are sorted; padding widens by a fraction of the span at both ends.
    ASSERT_TRUE(box.setXRange(20.0, 10.0, 0.1));
    EXPECT_EQ(box.viewRange().x, (Span{9.0, 21.0}));
    EXPECT_EQ(box.viewRange().y, (Span{-1.0, 1.0}));
    ASSERT_TRUE(box.setYRange(0.25, 0.75, plot::DEFAULT_PADDING));
    EXPECT_DOUBLE_EQ(box.viewRange().y.low, 0.25 - 0.01);
    EXPECT_DOUBLE_EQ(box.viewRange().y.high, 0.75 + 0.01);
    EXPECT_EQ(box.viewRect(), QRectF(QPointF(9.0, 0.24), QPointF(21.0, 0.76)));
}

TEST(ViewBoxRange, EveryChangeSignalsAlsoFromCode) {
    ViewBox box;
    QSignalSpy spy(&box, &ViewBox::rangeChanged);
    box.setRange(Span{0.0, 5.0}, Span{0.0, 5.0}, 0.0);
    box.setXRange(1.0, 2.0, 0.0);
    EXPECT_EQ(spy.count(), 2);
    box.setXRange(1.0, 2.0, 0.0);   // no change, no signal
    EXPECT_EQ(spy.count(), 2);
}

// A range that cannot be drawn is refused and the old one stays; an empty span gets a small
// usable width around its value.
TEST(ViewBoxRange, RefusesNonFiniteAndWidensEmptySpans) {
    ViewBox box;
    ASSERT_TRUE(box.setRange(Span{0.0, 10.0}, Span{0.0, 10.0}, 0.0));
    const ViewRange before = box.viewRange();
    struct Bad {
        double a, b;
    };
    for (const Bad& bad : {Bad{nan, 1.0}, Bad{0.0, inf}, Bad{-inf, inf}, Bad{-1e308, 1e308}}) {
        EXPECT_FALSE(box.setXRange(bad.a, bad.b, 0.0)) << bad.a << " " << bad.b;
        EXPECT_FALSE(box.setRange(Span{0.0, 1.0}, Span{bad.a, bad.b}, 0.0));
        EXPECT_EQ(box.viewRange(), before);
    }
    EXPECT_FALSE(box.setXRange(0.0, 1.0, nan));
    EXPECT_EQ(box.viewRange(), before);

    for (double v : {0.0, 3.0, -1e-200, 1e300}) {
        ASSERT_TRUE(box.setXRange(v, v, 0.0)) << v;
        const Span x = box.viewRange().x;
        EXPECT_LT(x.low, x.high) << v;
        EXPECT_LE(x.low, v);
        EXPECT_GE(x.high, v);
        EXPECT_TRUE(std::isfinite(x.size()));
    }
}

TEST(ViewBoxRange, LogAxesStayWithinWhatDoublesHold) {
    ViewBox box;
    box.setLogMode(false, true);
    ASSERT_TRUE(box.setYRange(-500.0, 2.0, 0.0));
    EXPECT_EQ(box.viewRange().y, (Span{-plot::LOG_VIEW_LIMIT, 2.0}));
    EXPECT_FALSE(box.setYRange(400.0, 500.0, 0.0));
    // The linear x axis is not limited.
    EXPECT_TRUE(box.setXRange(400.0, 500.0, 0.0));
    // Switching to log brings a range beyond the limits back.
    box.setXRange(-1e6, 1e6, 0.0);
    box.setLogMode(true, true);
    EXPECT_EQ(box.viewRange().x, (Span{-plot::LOG_VIEW_LIMIT, plot::LOG_VIEW_LIMIT}));
}

class MappedBox : public ::testing::Test {
protected:
    void SetUp() override {
        widget = std::make_unique<plot::PlotWidget>();
        widget->resize(800, 500);
        widget->relayout();
        box = widget->viewBox();
        ASSERT_TRUE(box->setRange(Span{100.0, 300.0}, Span{-5.0, 5.0}, 0.0));
    }
    std::unique_ptr<plot::PlotWidget> widget;
    ViewBox* box = nullptr;
};

TEST_F(MappedBox, PixelSizeAndMappingAgree) {
    const QSizeF size = box->size();
    ASSERT_GT(size.width(), 500.0);
    ASSERT_GT(size.height(), 300.0);
    const QPointF pixel = box->viewPixelSize();
    EXPECT_DOUBLE_EQ(pixel.x(), 200.0 / size.width());
    EXPECT_DOUBLE_EQ(pixel.y(), 10.0 / size.height());

    // The corners: top left is (x low, y high), y grows downwards in pixels.
    EXPECT_EQ(box->mapViewToItem({100.0, 5.0}), QPointF(0, 0));
    const QPointF br = box->mapViewToItem({300.0, -5.0});
    EXPECT_DOUBLE_EQ(br.x(), size.width());
    EXPECT_DOUBLE_EQ(br.y(), size.height());
    for (QPointF v : {QPointF(123.4, 1.5), QPointF(299.0, -4.9), QPointF(1e4, 1e4)}) {
        const QPointF back = box->mapSceneToView(box->mapViewToScene(v));
        EXPECT_NEAR(back.x(), v.x(), 1e-9 * std::abs(v.x()));
        EXPECT_NEAR(back.y(), v.y(), 1e-9 * std::abs(v.y()));
    }
    // The scene position of the box's top-left corner is its place in the plot.
    EXPECT_EQ(box->mapSceneToView(box->scenePos()), QPointF(100.0, 5.0));
}

TEST_F(MappedBox, ItemsArriveWithoutChangingTheRangeAndBoundsCanBeIgnored) {
    const ViewRange before = box->viewRange();
    auto* counted = new plot::ScatterItem;
    counted->setPoints({{1.0, 2.0}, {3.0, 4.0}});
    auto* ignored = new plot::ScatterItem;
    ignored->setPoints({{-100.0, -100.0}});
    widget->plotItem()->addItem(counted);
    box->addItem(ignored, true);
    EXPECT_EQ(box->viewRange(), before);
    ASSERT_TRUE(box->childrenBounds().has_value());
    EXPECT_EQ(*box->childrenBounds(), QRectF(QPointF(1.0, 2.0), QPointF(3.0, 4.0)));
    EXPECT_TRUE(box->contains(ignored));
    // Items are clipped to the box.
    EXPECT_TRUE(box->flags() & QGraphicsItem::ItemClipsChildrenToShape);
    EXPECT_EQ(counted->parentItem(), box);
}

// The left axis sizes itself to its texts, but gives up width only for a marked change, so
// that panning does not shift the plot area by a digit's width.
TEST_F(MappedBox, LeftAxisWidthFollowsItsTextsWithoutTwitching) {
    ASSERT_TRUE(box->setYRange(0.0, 10.0, 0.0));
    const double left = box->sceneBoundingRect().left();
    ASSERT_TRUE(box->setYRange(0.0, 8.0, 0.0));   // one digit less
    EXPECT_EQ(box->sceneBoundingRect().left(), left);
    ASSERT_TRUE(box->setYRange(0.0, 1e6, 0.0));
    const double wide = box->sceneBoundingRect().left();
    EXPECT_GT(wide, left + 20);
    EXPECT_GE(wide, widget->plotItem()->leftAxis()->preferredThickness());
    // Back from wide texts it takes just the width it needs.
    ASSERT_TRUE(box->setYRange(0.0, 8.0, 0.0));
    plot::AxisItem* axis = widget->plotItem()->leftAxis();
    EXPECT_LT(box->sceneBoundingRect().left(), wide);
    EXPECT_EQ(axis->size().width(), axis->preferredThickness());
    EXPECT_EQ(axis->mapRectToScene(QRectF(QPointF(0, 0), axis->size())).right(), box->sceneBoundingRect().left());
}

TEST_F(MappedBox, ClearDeletesDataItemsAndKeepsViewBoxItems) {
    auto xs = plot::SharedArray::fromVector({1.0, 2.0, 3.0});
    auto ys = plot::SharedArray::fromVector({1.0, 4.0, 9.0});
    auto* curve = new plot::CurveItem(xs, ys);
    curve->setName("squares");
    auto* legend = widget->plotItem()->addLegend();
    widget->plotItem()->addItem(curve);
    auto* hover = new plot::ScatterItem;
    box->addItem(hover, true);
    EXPECT_EQ(legend->names(), QStringList({"squares"}));
    QPointer<plot::CurveItem> watch(curve);
    widget->plotItem()->clear();
    EXPECT_TRUE(watch.isNull());
    EXPECT_EQ(legend->count(), 0);
    EXPECT_TRUE(box->contains(hover));
    EXPECT_EQ(box->items().size(), 1u);
}

}  // namespace
