#include "plot_panel_harness.hpp"

#include <cmath>

#include "plot/scatter_item.hpp"
#include "plot/text_item.hpp"

namespace {

using gui::PointRecord;
using namespace panel_test;

class HoverTest : public PanelTest {};

TEST(CurvePoint, PicksTheNearestSampleWithTiesToTheLowerIndex)
{
    const gui::CurveRecord c = make_curve(3, "mic", {1.0, 2.0, 3.0, 4.0}, {10.0, 20.0, 30.0, 40.0});
    struct Case {
        double x;
        double want_x;
    };
    const Case cases[] = {
        {2.5, 2.0},    // halfway: the lower index
        {3.5, 3.0},
        {3.2, 3.0},
        {3.6, 4.0},
        {2.0, 2.0},    // on a sample
        {-100.0, 1.0}, // before the first sample
        {0.0, 1.0},
        {4.0, 4.0},
        {1e9, 4.0},    // beyond the last sample
    };
    for (const Case& c2 : cases) {
        const PointRecord p = gui::curve_point(c, c2.x);
        EXPECT_EQ(p.x, c2.want_x) << c2.x;
        EXPECT_EQ(p.y, c2.want_x * 10.0) << c2.x;
        EXPECT_EQ(p.channel, 3);
        EXPECT_EQ(p.name, "mic");
        EXPECT_FALSE(p.z.has_value());
    }
    const gui::CurveRecord one = make_curve(0, "one", {5.0}, {-1.0});
    for (double x : {-1e300, 0.0, 5.0, 1e300}) {
        EXPECT_EQ(gui::curve_point(one, x), (PointRecord{0, "one", 5.0, -1.0, std::nullopt}));
    }
}

// A calibrated channel read in place over its sample times: every pointer position snaps to the
// sample that the same values as doubles give, with its values to the last bit.
TEST_F(HoverTest, TimeCurvesReadInPlaceGiveTheSamplesOfTheirValues)
{
    const double fs = 48000.0;
    const auto recording = panel_records::float_recording(2000, 3);
    const gui::CurveRecord time = panel_records::make_time_curve(2, "mic", recording, 1, 3, fs, 1.1);
    const gui::CurveRecord twin =
        panel_records::time_curve_as_doubles(2, "mic", *recording, 1, 3, fs, 1.1);
    std::vector<double> queries = {-1.0, 0.0, 1e9, 1999.0 / fs, 1999.5 / fs};
    for (std::size_t i = 0; i < 2000; i += 37) {
        const double t = static_cast<double>(i) / fs;
        const double next = static_cast<double>(i + 1) / fs;
        queries.insert(queries.end(), {t, (t + next) / 2, std::nextafter((t + next) / 2, 1.0),
                                       t + 0.3 / fs});
    }
    for (const double q : queries) {
        ASSERT_EQ(gui::curve_point(time, q), gui::curve_point(twin, q)) << q;
    }
    // On a sample's time, that sample: its time i / fs and its sample times 1.1 in float.
    const PointRecord at = gui::curve_point(time, 1000.0 / fs);
    EXPECT_EQ(at.x, 1000.0 / fs);
    EXPECT_EQ(at.y, static_cast<double>((*recording)[1000 * 3 + 1] * 1.1f));

    panel->set_curves({time}, "Time [s]", "Amplitude [Pa]");
    const double t = 700.0 / fs;
    const auto p = panel->nearest_point(t, 0.0);
    ASSERT_TRUE(p);
    EXPECT_EQ(*p, (PointRecord{2, "mic", t, static_cast<double>((*recording)[700 * 3 + 1] * 1.1f),
                               std::nullopt}));
    // The readout sits on that sample.
    panel->mouse_moved(scene({t, 0.0}));
    ASSERT_TRUE(panel->hover_dot()->isVisible());
    EXPECT_EQ(panel->hover_dot()->points().at(0), QPointF(p->x, p->y));
}

TEST_F(HoverTest, LogXAxisMeasuresInDataUnits)
{
    panel->set_curves({make_curve(0, "psd", {10.0, 100.0}, {1.0, 2.0})}, "f", "L", true);
    // View x 1.5 is about 31.6 Hz: 21.6 from 10 but 68.4 from 100.
    const auto p = panel->nearest_point(1.5, 0.0);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->x, 10.0);
    // Either side of the data-unit middle (55), far from the view middle (view 1.5).
    EXPECT_EQ(panel->nearest_point(std::log10(54.9), 0.0)->x, 10.0);
    EXPECT_EQ(panel->nearest_point(std::log10(55.1), 0.0)->x, 100.0);
}

TEST_F(HoverTest, CurvesCompeteByVerticalDistanceWithTiesToTheEarlier)
{
    EXPECT_FALSE(panel->nearest_point(0.0, 0.0).has_value());  // nothing shown

    const auto a = make_curve(0, "a", {0.0, 1.0, 2.0}, {1.0, 1.0, 1.0});
    const auto b = make_curve(1, "b", {0.0, 1.0, 2.0}, {-1.0, -1.0, -1.0});
    const auto c = make_curve(2, "c", {0.5, 1.5}, {0.5, 0.5});
    panel->set_curves({a, b}, "x", "y");
    EXPECT_EQ(panel->nearest_point(1.0, 0.0)->name, "a");  // equally far: the earlier
    panel->set_curves({b, a}, "x", "y");
    EXPECT_EQ(panel->nearest_point(1.0, 0.0)->name, "b");
    EXPECT_EQ(panel->nearest_point(1.0, 0.9)->name, "a");  // strictly nearer wins
    // Far away from everything there still is a point, and x only picks each curve's sample.
    panel->set_curves({a, b, c}, "x", "y");
    const auto far = panel->nearest_point(1e6, 0.2);
    ASSERT_TRUE(far);
    EXPECT_EQ(far->name, "c");
    EXPECT_EQ(far->x, 1.5);
}

TEST_F(HoverTest, LogYAxisCountsDecades)
{
    // The pointer at y = 10 (view 1).
    const auto up10 = make_curve(0, "up10", {1.0}, {100.0});
    const auto down10 = make_curve(1, "down10", {1.0}, {1.0});
    const auto up2 = make_curve(2, "up2", {1.0}, {20.0});
    const auto down3 = make_curve(3, "down3", {1.0}, {10.0 / 3.0});
    panel->set_curves({up10, down10}, "x", "y", false, true);
    EXPECT_EQ(panel->nearest_point(1.0, 1.0)->name, "up10");
    panel->set_curves({down10, up10}, "x", "y", false, true);
    EXPECT_EQ(panel->nearest_point(1.0, 1.0)->name, "down10");
    // In linear units 3x below (6.67 away) is nearer than 2x above (10 away); in decades not.
    panel->set_curves({down3, up2}, "x", "y", false, true);
    EXPECT_EQ(panel->nearest_point(1.0, 1.0)->name, "up2");
}

TEST_F(HoverTest, ImagePointsAreTheNearestCellClampedAtTheEdges)
{
    // Columns 0.5, 1.5, 2.5 s; rows 100, 200 Hz; z[m * 3 + k].
    panel->set_image(image(4, "spec", {0.5, 1.5, 2.5}, {100.0, 200.0},
                           {-1.0, -2.0, -3.0, -4.0, -5.0, -6.0}),
                     "t", "f", "dB");
    struct Case {
        double vx, vy;
        double x, y, z;
    };
    const Case cases[] = {
        {1.4, 190.0, 1.5, 200.0, -5.0},
        {1.0, 150.0, 0.5, 100.0, -1.0},    // halfway on both axes: the lowest indices
        {-50.0, -1e4, 0.5, 100.0, -1.0},   // beyond the image: an edge cell
        {1e3, 1e6, 2.5, 200.0, -6.0},
    };
    for (const Case& c : cases) {
        const auto p = panel->nearest_point(c.vx, c.vy);
        ASSERT_TRUE(p);
        EXPECT_EQ(*p, (PointRecord{4, "spec", c.x, c.y, c.z})) << c.vx << ", " << c.vy;
    }
}

TEST_F(HoverTest, DescribeWritesTheLinesOfEachKindOfPoint)
{
    panel->set_curves({make_curve(0, "Mic 1", {1.0}, {1.0})}, "x", "y");
    EXPECT_EQ(panel->describe({0, "Mic 1", 1234.56789, -12.34567, std::nullopt}),
              "Mic 1\nx: 1234.57\ny: -12.346");
    EXPECT_EQ(panel->describe({0, "tiny", 1e-5, 123456.0, std::nullopt}),
              "tiny\nx: 1e-05\ny: 1.2346e+05");

    panel->set_image(image(1, "spec", {0.5, 1.5}, {100.0, 200.0}, {-42.1, 0, 0, 0}), "t", "f",
                     "dB");
    EXPECT_EQ(panel->describe(panel->image_point(0, 0)), "spec\nx: 0.5\ny: 100\nlevel: -42.1 dB");

    // Named rows: the row's name, no y line; a row without a name falls back to the image's.
    panel->set_image(image(2, "contrib", {10.0, 20.0}, {0.0, 1.0}, {-3.14159, -1, -2, -7},
                           gui::RowNameMap{{0.0, "Input A"}}),
                     "f", "", "dB");
    EXPECT_EQ(panel->describe(panel->image_point(0, 0)), "Input A\nx: 10\nlevel: -3.142 dB");
    EXPECT_EQ(panel->image_point(1, 1).name, "contrib");
    EXPECT_EQ(panel->describe(panel->image_point(1, 1)), "contrib\nx: 20\nlevel: -7 dB");
    // An empty map still counts as named rows.
    panel->set_image(image(2, "contrib", {10.0, 20.0}, {0.0, 1.0}, {-1, -1, -2, -7},
                           gui::RowNameMap{}),
                     "f", "", "dB");
    EXPECT_EQ(panel->describe(panel->image_point(0, 1)), "contrib\nx: 20\nlevel: -1 dB");
}

TEST_F(HoverTest, ReadoutSitsOnThePointAndOpensTowardsTheMiddle)
{
    panel->set_curves({make_curve(0, "a", {1.0, 9.0}, {1.0, 9.0}), make_curve(1, "b", {1.0, 9.0}, {9.0, 1.0})},
                      "x", "y");
    set_view(0.0, 10.0, 0.0, 10.0);
    struct Case {
        QPointF pointer;
        QPointF point;
        QPointF anchor;
    };
    const Case cases[] = {
        {{8.5, 8.0}, {9.0, 9.0}, {1.0, 0.0}},  // upper right: below and to the left
        {{1.5, 2.0}, {1.0, 1.0}, {0.0, 1.0}},  // lower left: above and to the right
        {{1.5, 8.0}, {1.0, 9.0}, {0.0, 0.0}},  // upper left
        {{8.5, 2.0}, {9.0, 1.0}, {1.0, 1.0}},  // lower right
    };
    for (const Case& c : cases) {
        panel->mouse_moved(scene(c.pointer));
        ASSERT_TRUE(panel->hover_dot()->isVisible());
        ASSERT_TRUE(panel->hover_text()->isVisible());
        ASSERT_EQ(panel->hover_dot()->points().size(), 1u);
        EXPECT_EQ(panel->hover_dot()->points()[0], c.point);
        EXPECT_EQ(panel->hover_text()->viewPos(), c.point);
        EXPECT_EQ(panel->hover_text()->anchor(), c.anchor);
        const auto found = panel->nearest_point(c.pointer.x(), c.pointer.y());
        EXPECT_EQ(panel->hover_text()->text().toStdString(), panel->describe(*found));
    }
    // A point exactly on both middle lines: box to the right and below.
    panel->set_curves({make_curve(0, "mid", {5.0}, {5.0})}, "x", "y");
    set_view(0.0, 10.0, 0.0, 10.0);
    panel->mouse_moved(scene({4.0, 4.0}));
    EXPECT_EQ(panel->hover_text()->anchor(), QPointF(0.0, 0.0));
}

TEST_F(HoverTest, HiddenOutsideThePlotAreaAndAfterEveryRedraw)
{
    panel->set_curves({make_curve(0, "a", {0.0, 10.0}, {0.0, 10.0})}, "x", "y");
    set_view(0.0, 10.0, 0.0, 10.0);
    // Real pointer moves over the viewport reach the readout. Qt drops a move to where the
    // pointer already is, so it goes somewhere else first.
    QTest::mouseMove(viewport(), pixel({2.0, 2.0}));
    QTest::mouseMove(viewport(), pixel({9.0, 9.0}));
    ASSERT_TRUE(panel->hover_text()->isVisible());
    EXPECT_EQ(panel->hover_dot()->points().at(0), QPointF(10.0, 10.0));

    // Just left of the plot area (over the left axis), however near the curve.
    const QRectF area = panel->box()->sceneBoundingRect();
    panel->mouse_moved(QPointF(area.left() - 2.0, area.bottom() - 2.0));
    EXPECT_FALSE(panel->hover_dot()->isVisible());
    EXPECT_FALSE(panel->hover_text()->isVisible());
    panel->mouse_moved(QPointF(area.left() + 2.0, area.bottom() - 2.0));
    EXPECT_TRUE(panel->hover_text()->isVisible());
    panel->mouse_moved(QPointF(area.left() + 2.0, area.bottom() + 2.0));  // below: bottom axis
    EXPECT_FALSE(panel->hover_text()->isVisible());

    panel->mouse_moved(scene({5.0, 5.0}));
    ASSERT_TRUE(panel->hover_text()->isVisible());
    panel->set_curves({make_curve(0, "a", {0.0, 10.0}, {0.0, 10.0})}, "x", "y");
    EXPECT_FALSE(panel->hover_dot()->isVisible());
    EXPECT_FALSE(panel->hover_text()->isVisible());

    // A panel showing nothing has no readout.
    panel->set_curves({}, "", "");
    panel->mouse_moved(scene({5.0, 5.0}));
    EXPECT_FALSE(panel->hover_text()->isVisible());
}

TEST_F(HoverTest, ReadoutOnALogAxisSitsAtTheLogOfThePoint)
{
    panel->set_curves({make_curve(0, "psd", {10.0, 100.0, 1000.0}, {1e-3, 1e-2, 1e-1})}, "f", "P", true,
                      true);
    set_view(0.5, 3.5, -4.0, 0.0);
    panel->mouse_moved(scene({1.9, -3.0}));
    ASSERT_TRUE(panel->hover_dot()->isVisible());
    const QPointF at = panel->hover_dot()->points().at(0);
    EXPECT_DOUBLE_EQ(at.x(), 2.0);
    EXPECT_DOUBLE_EQ(at.y(), -2.0);
    EXPECT_EQ(panel->hover_text()->text(), QStringLiteral("psd\nx: 100\ny: 0.01"));
}

}  // namespace
