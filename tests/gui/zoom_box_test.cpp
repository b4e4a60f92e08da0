/*
 * Drives a zoom box inside a real plot widget and checks how each zoom mode turns drags and wheel
 * turns into a new view range. The fixture starts each test with a fresh widget whose view is
 * 0..10 both ways, and converts between view points and viewport pixels. Most tests send mouse
 * events through the viewport, so the whole route from pixel to range is exercised, while the last
 * three call the box's hooks directly with chosen rectangles. Expected values are mostly taken
 * from the view before the gesture, because a zoom or pan changes the mapping they are computed
 * with.
 */
#include "gui/axis_items.hpp"
#include "gui/theme.hpp"
#include "gui/zoom_box.hpp"

#include "plot/curve_item.hpp"
#include "plot/plot_widget.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWheelEvent>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using plot::Span;
using plot::ViewRange;

// A plot with the panel's view box and axes, shown offscreen so that QTest mouse events reach
// it, with the view at 0..10 in both directions.
class ZoomBoxTest : public ::testing::Test {
protected:
    // The order matters: the widget needs its size and must be shown before pixels can be mapped,
    // and the range is set with a padding of 0 so that it is 0..10 exactly. The size checks stop a
    // test whose box was not laid out, where the drags would cover too few pixels to mean
    // anything.
    void SetUp() override
    {
        box = new gui::ZoomBox;
        widget = std::make_unique<plot::PlotWidget>(
            box, new gui::PlainLogAxis(plot::AxisItem::Orientation::Bottom),
            new gui::NamedRowAxis(plot::AxisItem::Orientation::Left), gui::plot_style());
        widget->resize(640, 480);
        widget->show();
        ASSERT_TRUE(box->setRange(Span{0.0, 10.0}, Span{0.0, 10.0}, 0.0));
        ASSERT_GT(box->size().width(), 100.0);
        ASSERT_GT(box->size().height(), 100.0);
    }

    // The viewport pixel showing a view point, and the view point under a viewport pixel as
    // the plot's mouse handling sees it.
    QPoint pixel(QPointF view) const { return widget->mapFromScene(box->mapViewToScene(view)); }
    QPointF view(QPoint at) const { return box->mapSceneToView(widget->mapToScene(at)); }

    QWidget* viewport() const { return widget->viewport(); }

    void press(QPoint at) { QTest::mousePress(viewport(), Qt::LeftButton, {}, at); }
    // Moves in a few steps, as a hand does, so that the drag is seen on the way.
    void move(QPoint from, QPoint to)
    {
        // The product is formed before the division, so a way of 100 pixels is covered at 25, 50,
        // 75 and 100. The fourth step lands on the target itself, and the release then happens
        // where the last move ended.
        for (int step = 1; step <= 4; ++step) {
            QTest::mouseMove(viewport(), from + (to - from) * step / 4);
        }
    }
    void release(QPoint at) { QTest::mouseRelease(viewport(), Qt::LeftButton, {}, at); }
    void drag(QPoint from, QPoint to)
    {
        press(from);
        move(from, to);
        release(to);
    }

    // The angle is in eighths of a degree, so 120 is one notch of an ordinary wheel. sendEvent
    // delivers the event before it returns, and the range can be read straight afterwards.
    void wheel(QPoint at, int angle)
    {
        QWheelEvent event(QPointF(at), QPointF(viewport()->mapToGlobal(at)), QPoint(),
                          QPoint(0, angle), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                          false);
        QApplication::sendEvent(viewport(), &event);
    }

    // Created in SetUp and handed to the widget's constructor. The fixture never deletes it, so
    // use it only while the widget exists.
    gui::ZoomBox* box = nullptr;
    std::unique_ptr<plot::PlotWidget> widget;
};

// Tolerance for comparing a range with the view points of the drag's pixels: far below the
// 2 % padding that the plain rectangle zoom adds.
constexpr double EXACT = 1e-9;

TEST_F(ZoomBoxTest, StartsFreeWithRectangleMouseAndBothAxes)
{
    EXPECT_EQ(box->zoom(), "free");
    EXPECT_EQ(box->mouseMode(), plot::ViewBox::MouseMode::Rect);
    EXPECT_TRUE(box->xMouseEnabled());
    EXPECT_TRUE(box->yMouseEnabled());
}

// Both routes are tried, through the plot item and straight into the box. The data lie at x
// 100..200 and y -50..50, far from the view, so any automatic ranging would show as a changed
// range.
TEST_F(ZoomBoxTest, NeverRangesItselfWhenItemsArrive)
{
    const ViewRange before = box->viewRange();
    auto xs = std::make_shared<const std::vector<double>>(std::vector<double>{100.0, 200.0});
    auto ys = std::make_shared<const std::vector<double>>(std::vector<double>{-50.0, 50.0});
    widget->plotItem()->addItem(new plot::CurveItem(xs, ys));
    box->addItem(new plot::CurveItem(xs, ys));
    EXPECT_EQ(box->viewRange(), before);
}

TEST_F(ZoomBoxTest, SetZoomMatchesMouseModeAndAxesAndKeepsTheRange)
{
    struct Case {
        const char* mode;
        plot::ViewBox::MouseMode mouse;
        bool x, y;
    };
    // The modes follow one another on the same box without a reset, so each row also tests the
    // change from the row before. The last row must stay "vertical", as the check of the unknown
    // mode below relies on it.
    const Case cases[] = {
        {"horizontal", plot::ViewBox::MouseMode::Rect, true, false},
        {"vertical", plot::ViewBox::MouseMode::Rect, false, true},
        {"pan", plot::ViewBox::MouseMode::Pan, true, true},
        {"free", plot::ViewBox::MouseMode::Rect, true, true},
        {"vertical", plot::ViewBox::MouseMode::Rect, false, true},
        {"vertical", plot::ViewBox::MouseMode::Rect, false, true},  // the same mode again
    };
    const ViewRange before = box->viewRange();
    for (const Case& c : cases) {
        box->set_zoom(c.mode);
        EXPECT_EQ(box->zoom(), c.mode);
        EXPECT_EQ(box->mouseMode(), c.mouse) << c.mode;
        EXPECT_EQ(box->xMouseEnabled(), c.x) << c.mode;
        EXPECT_EQ(box->yMouseEnabled(), c.y) << c.mode;
        EXPECT_EQ(box->viewRange(), before) << c.mode;
    }
    // A text that names no mode leaves everything as it was.
    box->set_zoom("zoom");
    EXPECT_EQ(box->zoom(), "vertical");
    EXPECT_FALSE(box->xMouseEnabled());
}

TEST_F(ZoomBoxTest, FreeDragZoomsToTheRectangleWithDefaultPadding)
{
    const QPoint from = pixel({2.0, 7.0});
    const QPoint to = pixel({6.0, 3.0});
    // The view points of the two pixels as the drag sees them, before the zoom moves them.
    const QRectF rect = QRectF(view(from), view(to)).normalized();
    drag(from, to);
    // With the 2 % padding, a rectangle of about x 2..6 and y 3..7 grows by 0.08 on each side, to
    // x 1.92..6.08 and y 2.92..7.08.
    const double px = plot::DEFAULT_PADDING * rect.width();
    const double py = plot::DEFAULT_PADDING * rect.height();
    const ViewRange range = box->viewRange();
    EXPECT_NEAR(range.x.low, rect.left() - px, EXACT);
    EXPECT_NEAR(range.x.high, rect.right() + px, EXACT);
    // In a normalised QRectF top() is the smaller y. These are view coordinates, where y grows
    // upwards, so top() is the lower end of the range.
    EXPECT_NEAR(range.y.low, rect.top() - py, EXACT);
    EXPECT_NEAR(range.y.high, rect.bottom() + py, EXACT);
}

TEST_F(ZoomBoxTest, HorizontalDragShowsAFullHeightBandAndSetsOnlyX)
{
    box->set_zoom("horizontal");
    const QPoint from = pixel({6.0, 2.0});  // right to left and upwards: not normalised
    const QPoint to = pixel({3.0, 8.0});
    const QPointF fromView = view(from);
    const QPointF toView = view(to);
    press(from);
    move(from, to);
    // The band exists only while the button is down, so it has to be read between the last move
    // and the release.
    const auto band = box->scaleBox();
    ASSERT_TRUE(band.has_value());
    EXPECT_DOUBLE_EQ(band->top(), 0.0);
    EXPECT_DOUBLE_EQ(band->height(), box->size().height());
    EXPECT_NEAR(band->width(), std::abs(to.x() - from.x()), 1.0);
    release(to);

    EXPECT_FALSE(box->scaleBox().has_value());
    const ViewRange range = box->viewRange();
    // The drag ran leftwards, so the release point gives the lower end: about 3..6. No padding is
    // added in this mode; 2 % of 3 would be 0.06 and would break the tolerance.
    EXPECT_NEAR(range.x.low, toView.x(), EXACT);
    EXPECT_NEAR(range.x.high, fromView.x(), EXACT);
    // The untouched direction must be exactly equal, not merely close. The extra parentheses keep
    // the macro from splitting its arguments at the comma inside the braces.
    EXPECT_EQ(range.y, (Span{0.0, 10.0}));
}

TEST_F(ZoomBoxTest, VerticalDragShowsAFullWidthBandAndSetsOnlyY)
{
    box->set_zoom("vertical");
    const QPoint from = pixel({2.0, 3.0});
    const QPoint to = pixel({8.0, 6.5});
    const QPointF fromView = view(from);
    const QPointF toView = view(to);
    press(from);
    move(from, to);
    const auto band = box->scaleBox();
    ASSERT_TRUE(band.has_value());
    EXPECT_DOUBLE_EQ(band->left(), 0.0);
    EXPECT_DOUBLE_EQ(band->width(), box->size().width());
    EXPECT_NEAR(band->height(), std::abs(to.y() - from.y()), 1.0);
    release(to);

    const ViewRange range = box->viewRange();
    EXPECT_EQ(range.x, (Span{0.0, 10.0}));
    // The press is at about y = 3 and the release at about 6.5, so here the start of the drag is
    // the lower end. As in the horizontal mode, the range follows the two points without padding.
    EXPECT_NEAR(range.y.low, fromView.y(), EXACT);
    EXPECT_NEAR(range.y.high, toView.y(), EXACT);
}

TEST_F(ZoomBoxTest, PanDragShowsNoBandAndMovesBothWays)
{
    box->set_zoom("pan");
    const QPoint from = pixel({5.0, 5.0});
    const QPoint to = pixel({3.0, 6.0});
    // Read before the pan: afterwards the axes may take another width and move the box.
    const double dx = view(from).x() - view(to).x();
    const double dy = view(from).y() - view(to).y();
    press(from);
    move(from, to);
    EXPECT_FALSE(box->scaleBox().has_value());
    release(to);

    // Dragging the content to the left and up shows what lay right and below.
    const ViewRange range = box->viewRange();
    EXPECT_NEAR(range.x.low, dx, 1e-6);
    EXPECT_NEAR(range.x.high, 10.0 + dx, 1e-6);
    EXPECT_NEAR(range.y.low, dy, 1e-6);
    EXPECT_NEAR(range.y.high, 10.0 + dy, 1e-6);
    // Guards against a drag that rounds away to nothing: with dx and dy near 0 an unmoved view
    // would pass the checks above. They also fix the signs.
    EXPECT_GT(dx, 1.0);
    EXPECT_LT(dy, -0.5);
}

TEST_F(ZoomBoxTest, WheelScalesOnlyTheAxesTheModeLeavesFree)
{
    struct Case {
        const char* mode;
        bool x_changes, y_changes;
    };
    const Case cases[] = {
        {"horizontal", true, false},
        {"vertical", false, true},
        {"free", true, true},
    };
    for (const Case& c : cases) {
        // Each turn of the wheel changes the range, so it is put back before the next mode;
        // otherwise a direction that must stay still would be compared with a stale 0..10.
        ASSERT_TRUE(box->setRange(Span{0.0, 10.0}, Span{0.0, 10.0}, 0.0));
        box->set_zoom(c.mode);
        wheel(pixel({5.0, 5.0}), 120);
        const ViewRange range = box->viewRange();
        EXPECT_EQ(range.x != (Span{0.0, 10.0}), c.x_changes) << c.mode;
        EXPECT_EQ(range.y != (Span{0.0, 10.0}), c.y_changes) << c.mode;
    }
}

TEST_F(ZoomBoxTest, DragsWithoutExtentZoomNothing)
{
    // A purely vertical drag in the horizontal mode has no width, a purely horizontal one in
    // the vertical mode no height, and a short wiggle none at all: none may empty the range.
    struct Case {
        const char* mode;
        QPointF from, to;
    };
    // The step of 0.02 is 1/500 of the view, which in a box at most 640 pixels wide is under 1.3
    // pixels. The last row is such a wiggle in x with a long way in y, which must not count in the
    // horizontal mode.
    const Case cases[] = {
        {"horizontal", {5.0, 2.0}, {5.0, 8.0}},
        {"vertical", {2.0, 5.0}, {8.0, 5.0}},
        {"free", {2.0, 5.0}, {8.0, 5.0}},
        {"free", {5.0, 5.0}, {5.02, 5.02}},
        {"horizontal", {5.0, 5.0}, {5.02, 9.0}},
    };
    // Read once, since no case may change the range. If one does, the rows after it fail as well,
    // so look at the first failure.
    const ViewRange before = box->viewRange();
    for (const Case& c : cases) {
        box->set_zoom(c.mode);
        drag(pixel(c.from), pixel(c.to));
        EXPECT_EQ(box->viewRange(), before) << c.mode;
    }
}

TEST_F(ZoomBoxTest, ScaleBoxHookStretchesTheBandInOneDirectionModes)
{
    const double w = box->size().width();
    const double h = box->size().height();
    struct Case {
        const char* mode;
        QRectF band;
    };
    const Case cases[] = {
        {"free", QRectF(QPointF(30, 40), QPointF(90, 70))},
        {"horizontal", QRectF(QPointF(30, 0), QPointF(90, h))},
        {"vertical", QRectF(QPointF(0, 40), QPointF(w, 70))},
    };
    for (const Case& c : cases) {
        box->set_zoom(c.mode);
        // Called without a mouse event, with two corners in the box's own coordinates. The
        // one-direction modes keep only their own axis of the corners: horizontal keeps x 30..90
        // and runs from 0 to h, vertical keeps y 40..70 and runs from 0 to w.
        box->updateScaleBox(QPointF(30, 40), QPointF(90, 70));
        const auto band = box->scaleBox();
        ASSERT_TRUE(band.has_value()) << c.mode;
        EXPECT_EQ(band->normalized(), c.band) << c.mode;
    }
}

TEST_F(ZoomBoxTest, AxisRectangleHookPerMode)
{
    // Press at (7, 1), release at (2, 4): the hook gets the rectangle unnormalised.
    const QRectF rect(QPointF(7.0, 1.0), QPointF(2.0, 4.0));
    const double p = plot::DEFAULT_PADDING;
    struct Case {
        const char* mode;
        ViewRange expected;
    };
    // The rectangle is 5 wide and 3 high, so only the free mode widens it, by 5p and 3p. The other
    // modes take their own side as it is, 2..7 or 1..4, and leave the other direction at 0..10.
    const Case cases[] = {
        {"horizontal", {{2.0, 7.0}, {0.0, 10.0}}},
        {"vertical", {{0.0, 10.0}, {1.0, 4.0}}},
        {"free", {{2.0 - 5.0 * p, 7.0 + 5.0 * p}, {1.0 - 3.0 * p, 4.0 + 3.0 * p}}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(box->setRange(Span{0.0, 10.0}, Span{0.0, 10.0}, 0.0));
        box->set_zoom(c.mode);
        box->showAxRect(rect);
        const ViewRange range = box->viewRange();
        EXPECT_DOUBLE_EQ(range.x.low, c.expected.x.low) << c.mode;
        EXPECT_DOUBLE_EQ(range.x.high, c.expected.x.high) << c.mode;
        EXPECT_DOUBLE_EQ(range.y.low, c.expected.y.low) << c.mode;
        EXPECT_DOUBLE_EQ(range.y.high, c.expected.y.high) << c.mode;
    }
}

TEST_F(ZoomBoxTest, AxisRectangleHookIgnoresRectanglesWithoutExtent)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* mode;
        QRectF rect;
    };
    // A NaN corner makes the width or height NaN, for which both "> 0" and "<= 0" are false. A
    // check that only looks for extents of zero or less would let it through into the range.
    const Case cases[] = {
        {"horizontal", QRectF(QPointF(3.0, 1.0), QPointF(3.0, 4.0))},
        {"vertical", QRectF(QPointF(1.0, 3.0), QPointF(4.0, 3.0))},
        {"free", QRectF(QPointF(1.0, 3.0), QPointF(4.0, 3.0))},
        {"free", QRectF(QPointF(3.0, 1.0), QPointF(3.0, 4.0))},
        {"horizontal", QRectF(QPointF(nan, 1.0), QPointF(3.0, 4.0))},
        {"vertical", QRectF(QPointF(1.0, 2.0), QPointF(4.0, nan))},
    };
    const ViewRange before = box->viewRange();
    for (const Case& c : cases) {
        box->set_zoom(c.mode);
        box->showAxRect(c.rect, 0.0);
        EXPECT_EQ(box->viewRange(), before) << c.mode;
    }
}

}  // namespace
