/*
 * Drives the view box of a plot with synthetic mouse and wheel events and checks the view range
 * and the scene signals that result. Tests pick view points, turn them into whole viewport pixels,
 * send events there and read the range back. Since pixels are whole numbers, exact expectations
 * are computed from the pixel mapped back to view coordinates, not from the point first asked for.
 * A test that changes the range, mouse mode or enabled axes affects its own later steps, but the
 * next test gets a new widget.
 */
#include "plot/plot_widget.hpp"
#include "plot/view_box.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <cmath>
#include <memory>

namespace {

using plot::Span;
using plot::ViewBox;
using plot::ViewRange;

// A plain plot shown offscreen so that QTest mouse events reach its view box, viewing
// 0..10 in both directions.
class PlotMouse : public ::testing::Test {
protected:
    void SetUp() override {
        widget = std::make_unique<plot::PlotWidget>();
        widget->resize(640, 480);
        widget->show();
        box = widget->viewBox();
        // Padding 0 makes the range exactly 0..10, which the expected values below build on.
        ASSERT_TRUE(box->setRange(Span{0.0, 10.0}, Span{0.0, 10.0}, 0.0));
        ASSERT_GT(box->size().width(), 300.0);
    }

    // The result is rounded to a whole pixel, so view(pixel(p)) is only close to p. The mapping
    // follows the current range: a pixel taken before a zoom shows another view point afterwards.
    QPoint pixel(QPointF view) const { return widget->mapFromScene(box->mapViewToScene(view)); }
    QPointF view(QPoint at) const { return box->mapSceneToView(widget->mapToScene(at)); }
    QWidget* viewport() const { return widget->viewport(); }

    void drag(QPoint from, QPoint to, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mousePress(viewport(), button, {}, from);
        for (int step = 1; step <= 4; ++step) {
            // Built by hand so that the held button is in the event's button state, without which
            // the move would not read as a drag. The steps are fractions of the whole way: for
            // (-60, 40) they are (-15, 10), (-30, 20), (-45, 30) and (-60, 40), so the last one
            // lands on the release point.
            QMouseEvent move(QEvent::MouseMove, QPointF(from + (to - from) * step / 4),
                             viewport()->mapToGlobal(QPointF(from + (to - from) * step / 4)),
                             Qt::NoButton, button, Qt::NoModifier);
            QApplication::sendEvent(viewport(), &move);
        }
        QTest::mouseRelease(viewport(), button, {}, to);
    }

    // The angle is in eighths of a degree, 120 for one notch of a common wheel; positive turns
    // away from the user.
    void wheel(QPoint at, int angle) {
        QWheelEvent event(QPointF(at), QPointF(viewport()->mapToGlobal(at)), QPoint(), QPoint(0, angle),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport(), &event);
    }

    std::unique_ptr<plot::PlotWidget> widget;
    ViewBox* box = nullptr;
};

TEST_F(PlotMouse, RectangleDragZoomsWithTheDefaultPadding) {
    const QPoint from = pixel({2.0, 7.0});
    const QPoint to = pixel({6.0, 3.0});
    // The drag starts at the larger y, so the raw rectangle has a negative height. Once
    // normalized, top() is the smaller y (about 3) and bottom() the larger (about 7), which is why
    // top() is compared with range.y.low below.
    const QRectF rect = QRectF(view(from), view(to)).normalized();
    QTest::mousePress(viewport(), Qt::LeftButton, {}, from);
    QTest::mouseMove(viewport(), from + QPoint(30, 20));
    QTest::mouseMove(viewport(), to);
    // The band must exist while the button is down and be gone after the release, so the order of
    // these checks around the release matters.
    ASSERT_TRUE(box->scaleBox().has_value());
    QTest::mouseRelease(viewport(), Qt::LeftButton, {}, to);
    EXPECT_FALSE(box->scaleBox().has_value());

    const double px = plot::DEFAULT_PADDING * rect.width();
    const double py = plot::DEFAULT_PADDING * rect.height();
    const ViewRange range = box->viewRange();
    EXPECT_NEAR(range.x.low, rect.left() - px, 1e-12);
    EXPECT_NEAR(range.x.high, rect.right() + px, 1e-12);
    EXPECT_NEAR(range.y.low, rect.top() - py, 1e-12);
    EXPECT_NEAR(range.y.high, rect.bottom() + py, 1e-12);
    EXPECT_NEAR(rect.left(), 2.0, 0.05);
    EXPECT_NEAR(rect.bottom(), 7.0, 0.05);
}

// A drag without width or height, or shorter than a few pixels, leaves the range alone
// rather than setting an empty one.
TEST_F(PlotMouse, DragsWithoutExtentZoomNothing) {
    const ViewRange before = box->viewRange();
    // Comparing ranges alone would miss a change that was undone again; the count of signals
    // catches it.
    QSignalSpy spy(box, &ViewBox::rangeChanged);
    const QPoint at = pixel({5.0, 5.0});
    for (QPoint delta : {QPoint(0, 120), QPoint(150, 0), QPoint(2, 2), QPoint(0, 0)}) {
        drag(at, at + delta);
        EXPECT_EQ(box->viewRange(), before) << delta.x() << "," << delta.y();
        EXPECT_FALSE(box->scaleBox().has_value());
    }
    EXPECT_EQ(spy.count(), 0);
}

TEST_F(PlotMouse, PanDragMovesTheViewOnTheEnabledAxes) {
    box->setMouseMode(ViewBox::MouseMode::Pan);
    // Taken before the drag, while the scale is the one the drag is measured in.
    const QPointF pixelSize = box->viewPixelSize();
    const QPoint from = pixel({5.0, 5.0});
    drag(from, from + QPoint(-60, 40));
    EXPECT_FALSE(box->scaleBox().has_value());
    // Content dragged left and down shows what lay right and above.
    ViewRange range = box->viewRange();
    EXPECT_NEAR(range.x.low, 60 * pixelSize.x(), 1e-9);
    EXPECT_NEAR(range.x.size(), 10.0, 1e-9);
    EXPECT_NEAR(range.y.low, 40 * pixelSize.y(), 1e-9);

    // Back to the first range, so that the same start pixel and the same expectations hold again.
    box->setRange(Span{0.0, 10.0}, Span{0.0, 10.0}, 0.0);
    box->setMouseEnabled(false, true);
    drag(from, from + QPoint(-60, 40));
    range = box->viewRange();
    EXPECT_EQ(range.x, (Span{0.0, 10.0}));
    // 40 pixels in a widget 480 high are at least 10 * 40 / 480 = 0.83 units, so 0.5 is a clear
    // lower bound.
    EXPECT_GT(range.y.low, 0.5);
}

TEST_F(PlotMouse, WheelZoomsAboutThePointerOnTheEnabledAxes) {
    const QPoint at = pixel({2.5, 7.5});
    const QPointF under = view(at);
    wheel(at, 120);   // one notch away from the user zooms in
    ViewRange range = box->viewRange();
    // One notch scales the range by 0.8. About x = 2.5 the span 0..10 becomes 0.5..8.5, and the
    // pointer stays a quarter of the way along.
    EXPECT_NEAR(range.x.size(), 8.0, 1e-9);
    EXPECT_NEAR(range.y.size(), 8.0, 1e-9);
    // The point under the pointer stays where it was.
    EXPECT_NEAR((under.x() - range.x.low) / range.x.size(), under.x() / 10.0, 1e-9);
    EXPECT_NEAR((range.y.high - under.y()) / range.y.size(), (10.0 - under.y()) / 10.0, 1e-9);

    box->setMouseEnabled(true, false);
    const Span y = box->viewRange().y;
    wheel(at, -240);
    range = box->viewRange();
    // Two notches back divide by 0.8 twice: 8 / 0.64 = 12.5.
    EXPECT_NEAR(range.x.size(), 8.0 / 0.64, 1e-9);
    EXPECT_EQ(range.y, y);

    box->setMouseEnabled(false, false);
    const ViewRange fixed = box->viewRange();
    wheel(at, 120);
    EXPECT_EQ(box->viewRange(), fixed);
}

TEST_F(PlotMouse, SceneReportsMovesAndClicksButNotDrags) {
    QSignalSpy moved(widget->plotScene(), &plot::PlotScene::mouseMoved);
    int clicks = 0;
    QPointF clickedAt;
    Qt::MouseButton clickedButton = Qt::NoButton;
    QObject::connect(widget->plotScene(), &plot::PlotScene::mouseClicked, widget.get(),
                     [&](plot::ClickEvent& event) {
                         ++clicks;
                         clickedAt = event.scenePos();
                         clickedButton = event.button();
                     });
    const QPoint at = pixel({4.0, 4.0});
    QTest::mouseMove(viewport(), at);
    ASSERT_GE(moved.count(), 1);
    EXPECT_EQ(moved.last().at(0).toPointF(), widget->mapToScene(at));

    QTest::mouseClick(viewport(), Qt::RightButton, {}, at);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(clickedButton, Qt::RightButton);
    EXPECT_EQ(clickedAt, widget->mapToScene(at));

    drag(at, at + QPoint(80, 60));   // a zoom, not a click
    EXPECT_EQ(clicks, 1);
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(clickedButton, Qt::LeftButton);
    // Both halves of a double click are clicks: press, release, double click, release.
    const QPoint twice = at + QPoint(5, 0);
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, twice);
    QMouseEvent second(QEvent::MouseButtonDblClick, QPointF(twice), viewport()->mapToGlobal(QPointF(twice)),
                       Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport(), &second);
    QTest::mouseRelease(viewport(), Qt::LeftButton, {}, twice);
    // Two clicks so far, one from the plain click at the new place and one from the double click
    // event with its release.
    EXPECT_EQ(clicks, 4);
}

}  // namespace
