// Drawing and fitting of the plot panel: which redraws fit the view, how curves are filtered
// and shared, the fit arithmetic, image placement and the colour levels across redraws.

#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "gui/theme.hpp"
#include "panel_fixture.hpp"
#include "plot/colour_bar.hpp"
#include "plot/curve_item.hpp"
#include "plot/image_item.hpp"
#include "plot/legend_item.hpp"
#include "plot/plot_item.hpp"

namespace {

using namespace panel_fixture;

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();

// One curve of two points whose ends are the extent of the data, so on linear axes a fit gives
// padded() of the same four numbers.
std::vector<gui::CurveRecord> line(double x1, double x2, double y1, double y2)
{
    return {make_curve(0, "c", {x1, x2}, {y1, y2})};
}

class DrawTest : public PanelFixture {
public:
    // The plot's data items can include the image, so the cast picks out the curves and keeps
    // their order.
    std::vector<plot::CurveItem*> curve_items() const
    {
        std::vector<plot::CurveItem*> items;
        for (plot::ViewItem* item : panel->plot()->dataItems()) {
            if (auto* curve = dynamic_cast<plot::CurveItem*>(item)) {
                items.push_back(curve);
            }
        }
        return items;
    }

    // The panel has its image item even while curves are shown, so only a search of the plot's
    // items tells whether it is drawn.
    bool image_in_plot() const
    {
        const auto& items = panel->plot()->dataItems();
        return std::find(items.begin(), items.end(), panel->image_item()) != items.end();
    }
};

// The view_id rules, as one sequence of redraws on one panel: each step either fits the view
// to the data it draws or keeps the view it found.
TEST_F(DrawTest, ViewIdRulesDecideWhenTheViewIsFitted)
{
    struct Step {
        const char* situation;
        std::function<void(DrawTest&)> act;
        std::optional<plot::ViewRange> fitted;  // none: the view stays as it was
        bool by_user = false;                   // the step is the user's zoom to `fitted`
    };
    // Each step starts from the view, id and axis modes the one before left, so the order matters.
    // Log steps are written in decades: x from 10 to 1000 and y from 1 to 100 are fitted as 1 to 3
    // and 0 to 2.
    const Step steps[] = {
        {"first draw", [](DrawTest& t) { t.draw(line(0, 10, 0, 100), "a"); },
         padded(0, 10, 0, 100)},
        {"same id follows the data",
         [](DrawTest& t) { t.draw(line(0, 20, -50, 50), "a"); }, padded(0, 20, -50, 50)},
        {"user zooms", [](DrawTest& t) { t.zoom_to(2, 4, 1, 3); },
         plot::ViewRange{{2, 4}, {1, 3}}, true},
        {"same id keeps the zoom", [](DrawTest& t) { t.draw(line(0, 30, 0, 10), "a"); },
         std::nullopt},
        {"a resize is no zoom either way",
         [](DrawTest& t) {
             // The user's zoom is in force here, and a change of size must not drop it. The layout
             // is run by hand because the panel is not shown.
             t.panel->resize(700, 500);
             t.panel->layout()->activate();
             t.panel->widget()->relayout();
         },
         std::nullopt},
        {"new id refits", [](DrawTest& t) { t.draw(line(0, 30, 0, 10), "b"); },
         padded(0, 30, 0, 10)},
        {"resize, then same id still follows",
         [](DrawTest& t) {
             // Now the view is a fitted one, and the change of size must not be taken for a zoom:
             // the draw that follows has to fit 0 to 40.
             t.panel->resize(900, 600);
             t.panel->layout()->activate();
             t.panel->widget()->relayout();
             t.draw(line(0, 40, 0, 10), "b");
         },
         padded(0, 40, 0, 10)},
        {"user zooms again", [](DrawTest& t) { t.zoom_to(5, 6, 5, 6); },
         plot::ViewRange{{5, 6}, {5, 6}}, true},
        {"linear to log refits with the same id",
         [](DrawTest& t) { t.draw(line(10, 1000, 1, 100), "b", true, true); },
         padded(1, 3, 0, 2)},
        {"user zooms on the log axes", [](DrawTest& t) { t.zoom_to(1.5, 2, 0.5, 1); },
         plot::ViewRange{{1.5, 2}, {0.5, 1}}, true},
        {"Fit all refits", [](DrawTest& t) { t.panel->fit_button()->click(); },
         padded(1, 3, 0, 2)},
        {"after Fit all the same id follows the data again",
         [](DrawTest& t) { t.draw(line(10, 10000, 1, 10), "b", true, true); },
         padded(1, 4, 0, 1)},
        {"log back to linear refits", [](DrawTest& t) { t.draw(line(1, 2, 3, 4), "b"); },
         padded(1, 2, 3, 4)},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.situation);
        const plot::ViewRange before = view();
        step.act(*this);
        if (step.fitted) {
            expect_range(view(), *step.fitted);
            ASSERT_TRUE(panel->fitted_range().has_value());
            // After a fit the stored range equals the view exactly, and after a user's zoom it
            // must differ from it. The tolerance of expect_range would not do here, since this is
            // a test of equality itself.
            EXPECT_EQ(*panel->fitted_range() == view(), !step.by_user);
        } else {
            // Compared without a tolerance: a kept view must not be computed anew.
            EXPECT_EQ(view(), before);
        }
    }
}

TEST_F(DrawTest, LogAxisDropsPointsButKeepsExtraKeysAndTheCallersRecord)
{
    // Two points must go on log axes: the first because x is 0, the third because y is NaN. That
    // leaves (10, 2) and (30, 4).
    gui::CurveRecord psd = make_curve(3, "PSD", {0, 10, 20, 30}, {1, 2, NaN, 4});
    psd.extra["input"] = 2;
    // Four entries for four points, of which two remain: the extra values are carried over whole
    // and are not filtered along with the points.
    psd.extra["lines"] = {0.0, 10.0, 20.0, 30.0};
    // Taken before the draw, so that the check below can show that the record still holds the same
    // array and not an equal one.
    const double* given_x = psd.x.doubles();
    draw({psd}, "a", true, true);

    ASSERT_EQ(panel->curves().size(), 1u);
    const gui::CurveRecord& kept = panel->curves()[0];
    EXPECT_EQ(values_of(kept.x), (std::vector<double>{10, 30}));
    EXPECT_EQ(values_of(kept.y), (std::vector<double>{2, 4}));
    EXPECT_EQ(kept.channel, 3);
    EXPECT_EQ(kept.name, "PSD");
    EXPECT_EQ(kept.extra["input"], 2);
    EXPECT_EQ(kept.extra["lines"].size(), 4u);
    // The caller's record is untouched.
    EXPECT_EQ(psd.x.size(), 4u);
    EXPECT_EQ(psd.x.doubles(), given_x);
    EXPECT_TRUE(std::isnan(psd.y[2]));
}

TEST_F(DrawTest, ArraysAreSharedWhenNothingIsDropped)
{
    // The negative values, the zero and the NaN are there on purpose: linear axes drop none of
    // them, so the arrays can be shared.
    const gui::CurveRecord linear = make_curve(0, "a", {-1, 0, 1}, {-5, NaN, 5});
    // On log axes this curve has nothing to drop either, so no filtered copy may be made.
    const gui::CurveRecord positive = make_curve(1, "b", {1, 2, 3}, {1, 2, 3});
    draw({linear}, "a");
    // The addresses are compared, since a copy would hold equal values and pass a comparison by
    // value.
    EXPECT_EQ(panel->curves()[0].x.doubles(), linear.x.doubles());
    EXPECT_EQ(panel->curves()[0].y.doubles(), linear.y.doubles());
    draw({positive}, "a", true, true);
    EXPECT_EQ(panel->curves()[0].x.doubles(), positive.x.doubles());
    EXPECT_EQ(panel->curves()[0].y.doubles(), positive.y.doubles());
    // The items draw the same arrays.
    ASSERT_EQ(curve_items().size(), 1u);
    EXPECT_EQ(curve_items()[0]->xData().doubles(), positive.x.doubles());
}

// A time curve read in place is kept and drawn as the very sources given; it fits as its values
// do; a redraw over the same samples keeps the drawn item; a log axis keeps a double copy of
// only the points it shows.
TEST_F(DrawTest, TimeCurvesKeepTheirSourcesAndFitAsTheirValues)
{
    const double fs = 8000.0;
    const auto recording = float_recording(5000, 2);
    const gui::CurveRecord time = make_time_curve(1, "acc", recording, 1, 2, fs, 9.81);
    // The same curve with its values worked out as doubles, the reference for both the fit and the
    // filtered copy further down.
    const gui::CurveRecord twin = time_curve_as_doubles(1, "acc", *recording, 1, 2, fs, 9.81);

    draw({twin}, "doubles");
    const plot::ViewRange twin_view = view();
    // The id differs from that of the draw before, so this view is a fresh fit and not a kept one.
    draw({time}, "samples");
    // Exact equality: the ends found by reading the samples in place must be the very doubles of
    // the twin.
    EXPECT_EQ(view(), twin_view);
    ASSERT_EQ(panel->curves().size(), 1u);
    EXPECT_TRUE(panel->curves()[0].x.sameSource(time.x));
    EXPECT_TRUE(panel->curves()[0].y.sameSource(time.y));
    EXPECT_EQ(panel->curves()[0].x.kind(), plot::CurveArray::Kind::Uniform);
    ASSERT_EQ(curve_items().size(), 1u);
    plot::CurveItem* item = curve_items()[0];
    EXPECT_TRUE(item->yData().sameSource(time.y));

    // The page's next refresh builds its records again over the same samples.
    draw({make_time_curve(1, "acc", recording, 1, 2, fs, 9.81)}, "samples");
    ASSERT_EQ(curve_items().size(), 1u);
    // The records are new objects, but their sources are the same, so the panel must go on using
    // the item it has.
    EXPECT_EQ(curve_items()[0], item);
    // A new calibration is a new source.
    draw({make_time_curve(1, "acc", recording, 1, 2, fs, 1.0)}, "samples");
    // The samples and their address are unchanged, so the calibration has to count when sources
    // are compared. Otherwise the curve would keep its old scale.
    EXPECT_FALSE(curve_items()[0]->yData().sameSource(time.y));

    // On a log x axis the sample at 0 s is left out; the rest are copied as doubles, the values
    // of the sources.
    draw({time}, "log", true, false);
    ASSERT_EQ(panel->curves().size(), 1u);
    const gui::CurveRecord& kept = panel->curves()[0];
    EXPECT_EQ(kept.x.kind(), plot::CurveArray::Kind::Doubles);
    std::vector<double> twin_x = values_of(twin.x);
    std::vector<double> twin_y = values_of(twin.y);
    // Sample 0 lies at 0 / 8000 = 0 s, which has no logarithm. Its y value goes too, so that the
    // pairs stay aligned and 4999 points remain.
    twin_x.erase(twin_x.begin());
    twin_y.erase(twin_y.begin());
    EXPECT_EQ(values_of(kept.x), twin_x);
    EXPECT_EQ(values_of(kept.y), twin_y);
}

TEST_F(DrawTest, CurvesWithoutAPointAreLeftOutOfCurvesAndLegend)
{
    struct Case {
        const char* what;
        bool x_log;
        bool y_log;
        std::vector<std::string> kept;
    };
    // Zero is dropped on a log axis as negative values are, so "neg x" with -2, -1, 0 and "neg y"
    // with 0, -3 lose every point on their log axis. The empty curve is left out in each case.
    const Case cases[] = {
        {"linear keeps all but the empty one", false, false, {"neg x", "neg y", "ok"}},
        {"log x", true, false, {"neg y", "ok"}},
        {"log y", false, true, {"neg x", "ok"}},
        {"log both", true, true, {"ok"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        draw({make_curve(0, "neg x", {-2, -1, 0}, {1, 2, 3}),
              make_curve(1, "neg y", {1, 2}, {0, -3}), make_curve(2, "empty", {}, {}),
              make_curve(3, "ok", {1, 2}, {1, 2})},
             "a", c.x_log, c.y_log);
        std::vector<std::string> names;
        for (const gui::CurveRecord& curve : panel->curves()) {
            names.push_back(curve.name);
        }
        EXPECT_EQ(names, c.kept);
        // The legend must list the kept curves alone, without a line for one that was left out.
        EXPECT_EQ(panel->legend()->count(), static_cast<int>(c.kept.size()));
        EXPECT_TRUE(panel->legend()->isVisible());
    }
    // Here the only curve loses both its points, so the legend has nothing to show and must hide.
    draw({make_curve(0, "neg", {-1, 0}, {1, 2})}, "a", true, false);
    EXPECT_TRUE(panel->curves().empty());
    EXPECT_FALSE(panel->legend()->isVisible());
}

TEST_F(DrawTest, CurveItemsTakeColourWidthAndThePlainName)
{
    // The panel was built before this change and is not told of it, so it has to read the width
    // from the format record when it draws.
    fmt.line_width = 2.5;
    // The name has characters that mean something in markup. The legend must show them as they
    // are, neither escaped nor read as tags.
    draw({make_curve(9, "a<b & \"c\"", {0, 1}, {0, 1}), make_curve(2, "two", {0, 1}, {1, 0})},
         "a");
    const auto items = curve_items();
    ASSERT_EQ(items.size(), 2u);
    // The colour goes by the channel number, not by the place in the list: channel 9 is drawn
    // first here and still gets colour 9.
    EXPECT_EQ(items[0]->pen().color(), gui::to_qcolor(gui::curve_colour(9)));
    EXPECT_EQ(items[1]->pen().color(), gui::to_qcolor(gui::curve_colour(2)));
    EXPECT_DOUBLE_EQ(items[0]->pen().widthF(), 2.5);
    // A cosmetic pen keeps its width in pixels whatever the zoom, where another would be scaled
    // with the view.
    EXPECT_TRUE(items[0]->pen().isCosmetic());
    EXPECT_EQ(panel->legend()->names(), (QStringList{"a<b & \"c\"", "two"}));

    // The same arrays drawn again, renamed, recoloured and with a new width.
    std::vector<gui::CurveRecord> again = panel->curves();
    // The copied records still refer to the arrays already drawn. With the order swapped, an item
    // matched by its place alone would show the wrong data, name or colour.
    std::swap(again[0], again[1]);
    again[0].name = "first";
    again[0].channel = 4;
    fmt.line_width = 1.5;
    draw(again, "a");
    const auto redrawn = curve_items();
    ASSERT_EQ(redrawn.size(), 2u);
    // After the swap this is the curve once named "two", now drawn as "first" in the colour of
    // channel 4.
    EXPECT_TRUE(redrawn[0]->yData().sameSource(again[0].y));
    EXPECT_EQ(redrawn[0]->pen().color(), gui::to_qcolor(gui::curve_colour(4)));
    EXPECT_DOUBLE_EQ(redrawn[1]->pen().widthF(), 1.5);
    EXPECT_EQ(panel->legend()->names(), (QStringList{"first", "a<b & \"c\""}));
}

TEST_F(DrawTest, EmptyListClearsThePlotAndKeepsTheView)
{
    draw(line(0, 10, 0, 10), "a");
    zoom_to(1, 2, 3, 4);
    // A new id would fit the view, but an empty list gives no range to fit, so the user's zoom
    // stays.
    draw({}, "other");
    EXPECT_TRUE(curve_items().empty());
    EXPECT_FALSE(panel->legend()->isVisible());
    // The panel itself is not shown, so isVisible would be false for any child widget. isVisibleTo
    // asks whether the child would show along with the panel.
    EXPECT_FALSE(panel->colour_range()->isVisibleTo(panel.get()));
    EXPECT_EQ(view(), (plot::ViewRange{{1, 2}, {3, 4}}));
    // Fitting nothing stores the present view as the fitted one.
    EXPECT_EQ(*panel->fitted_range(), view());
}

TEST_F(DrawTest, FitArithmetic)
{
    struct Case {
        const char* what;
        std::vector<gui::CurveRecord> curves;
        bool x_log;
        bool y_log;
        std::optional<std::pair<double, double>> y_limits;
        plot::ViewRange want;
    };
    // A span of zero is widened before the padding, by 5 % of the value on each side: -40 gives
    // -42 to -38, and with 3 % of that span added the view runs from -42.12 to -37.88. At zero the
    // step is 0.5. A finite x counts even if its y is not finite, hence 0 to 3, but a point of
    // non-finite x loses its y as well, hence 3 to 4.
    const Case cases[] = {
        {"one curve", {make_curve(0, "a", {0, 5, 10}, {-1, 3, 2})}, false, false, {},
         padded(0, 10, -1, 3)},
        {"ends over all curves",
         {make_curve(0, "a", {2, 10}, {5, 6}), make_curve(1, "b", {-4, 3}, {-2, 1})}, false,
         false, {}, padded(-4, 10, -2, 6)},
        {"y_limits (0, 1) whatever the data", {make_curve(0, "a", {1, 9}, {0.2, 5})}, false,
         false, std::pair{0.0, 1.0}, {{1 - 0.24, 9 + 0.24}, {-0.03, 1.03}}},
        {"log axes in decades", {make_curve(0, "a", {10, 1000}, {0.01, 100})}, true, true, {},
         padded(1, 3, -2, 2)},
        {"non-finite values are left out",
         {make_curve(0, "a", {0, 1, 2, 3}, {NaN, 4, INF, -2})}, false, false, {},
         padded(0, 3, -2, 4)},
        {"non-finite ends of x are left out, and their points",
         {make_curve(0, "a", {-INF, 1, 2, NaN}, {5, 4, 3, 2})}, false, false, {},
         padded(1, 2, 3, 4)},
        {"flat curve", {make_curve(0, "a", {0, 10}, {-40, -40})}, false, false, {},
         padded(0, 10, -42, -38)},
        {"flat at zero", {make_curve(0, "a", {0, 10}, {0, 0})}, false, false, {},
         padded(0, 10, -0.5, 0.5)},
        {"single point", {make_curve(0, "a", {5}, {2})}, false, false, {},
         padded(4.75, 5.25, 1.9, 2.1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The name of the case serves as a new id, so each draw fits the view whatever the case
        // before left.
        draw(c.curves, std::string(c.what), c.x_log, c.y_log, c.y_limits);
        expect_range(view(), c.want);
        // A view of zero or non-finite size could not be mapped to pixels, so this holds for the
        // flat curves and the single point too.
        EXPECT_TRUE(std::isfinite(view().x.size()) && view().x.size() > 0);
        EXPECT_TRUE(std::isfinite(view().y.size()) && view().y.size() > 0);
    }
}

TEST_F(DrawTest, CurvesOfNoFiniteValueLeaveTheView)
{
    draw(line(0, 1, 0, 1), "a");
    const plot::ViewRange before = view();
    // Linear axes drop no point, so the curve stays in the list. Without a finite y value there is
    // nothing to fit, so the new id changes neither the view nor the stored range.
    draw({make_curve(0, "a", {0, 1}, {NaN, INF})}, "b");
    EXPECT_EQ(panel->curves().size(), 1u);
    EXPECT_EQ(view(), before);
    EXPECT_EQ(*panel->fitted_range(), before);
}

TEST_F(DrawTest, ImageCoversItsCellsAndIsFittedWithoutPadding)
{
    struct Case {
        const char* what;
        std::vector<double> x;
        std::vector<double> y;
        QRectF rect;
    };
    // Each cell reaches half a step past its centre: x of 1, 2, 3 covers 0.5 to 3.5, and y of 10,
    // 20 covers 5 to 25. A single column has no step, so it runs from 0 to twice its x, here 0 to
    // 0.5.
    const Case cases[] = {
        {"three columns, two rows", {1, 2, 3}, {10, 20}, QRectF(0.5, 5, 3, 20)},
        {"a single column reaches from 0", {0.25}, {0, 100, 200}, QRectF(0, -50, 0.5, 300)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<double> z(c.x.size() * c.y.size(), -10.0);
        // One lower level gives the image a real colour range of -20 to -10 instead of a flat one.
        z[0] = -20.0;
        panel->set_image(make_image(c.x, c.y, z), "Time [s]", "Frequency [Hz]", "Level [dB]",
                         std::string(c.what));
        EXPECT_EQ(panel->image_item()->rect(), c.rect);
        EXPECT_EQ(panel->image_item()->rows(), c.y.size());
        EXPECT_EQ(panel->image_item()->columns(), c.x.size());
        EXPECT_TRUE(image_in_plot());
        // The view is the rectangle itself, without the 3 % that curves get, so no empty border is
        // left around the image.
        EXPECT_EQ(view(), (plot::ViewRange{{c.rect.left(), c.rect.right()},
                                           {c.rect.top(), c.rect.bottom()}}));
        EXPECT_EQ(panel->colour_bar()->axis()->label(), "Level [dB]");
    }
}

TEST_F(DrawTest, MismatchedImagesAreNotDrawn)
{
    struct Case {
        const char* what;
        std::vector<double> x;
        std::vector<double> y;
        std::vector<double> z;
    };
    // The single row is refused although its two levels match the grid, so at least two rows are
    // needed, whereas one column is enough. The other cases have no column or a z whose length is
    // not columns times rows.
    const Case cases[] = {
        {"one row", {1, 2}, {5}, {1, 2}},
        {"no column", {}, {1, 2}, {}},
        {"z too short", {1, 2}, {1, 2}, {1, 2, 3}},
        {"z too long", {1, 2}, {1, 2}, {1, 2, 3, 4, 5, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The curve is drawn first to show that a refused image still clears the plot and does not
        // leave the old curve under new axis names.
        draw(line(0, 1, 0, 1), "a");
        panel->set_image(make_image(c.x, c.y, c.z), "x", "y", "z", "a");
        EXPECT_EQ(panel->image(), nullptr);
        EXPECT_TRUE(panel->curves().empty());
        EXPECT_FALSE(image_in_plot());
        EXPECT_TRUE(panel->plot()->dataItems().empty());
        EXPECT_FALSE(panel->colour_range()->isVisibleTo(panel.get()));
    }
}

TEST_F(DrawTest, CurvesAndImageClearEachOther)
{
    // The log x axis is set so that the checks below can see the image put both axes back to
    // linear.
    draw(line(0, 1, 0, 1), "a", true, false);
    const auto image = make_image({1, 2}, {1, 2}, {1, 2, 3, 4});
    panel->set_image(image, "x", "y", "z", "a");
    EXPECT_TRUE(panel->curves().empty());
    EXPECT_EQ(panel->image(), image.get());  // the same record, not a copy
    EXPECT_FALSE(panel->x_log());
    EXPECT_EQ(panel->drawn_log(), std::pair(false, false));
    EXPECT_TRUE(curve_items().empty());
    EXPECT_TRUE(image_in_plot());
    EXPECT_TRUE(panel->colour_range()->isVisibleTo(panel.get()));
    EXPECT_FALSE(panel->legend()->isVisible());

    // Fetched while the image is shown, to be compared with the bar the panel has after the curves
    // return.
    plot::ColourBar* bar = panel->colour_bar();
    ASSERT_NE(bar, nullptr);
    draw(line(0, 1, 0, 1), "a");
    EXPECT_EQ(panel->image(), nullptr);
    EXPECT_FALSE(image_in_plot());
    EXPECT_EQ(curve_items().size(), 1u);
    EXPECT_FALSE(panel->colour_range()->isVisibleTo(panel.get()));
    // The colour bar stays for the panel's life.
    EXPECT_EQ(panel->colour_bar(), bar);
    // Nothing in the panel holds the levels any more: a spectrogram's can be large.
    EXPECT_TRUE(panel->image_item()->values().empty());
    // The count speaks for the array alone: 1 means that the record held by this test is its sole
    // owner. That the panel no longer shows the record is checked through image() above.
    EXPECT_EQ(image->z.data.use_count(), 1);
}

TEST_F(DrawTest, RowNamesFollowTheShownImage)
{
    // The keys are y values of the image, one for each of its three rows.
    const gui::RowNameMap rows = {{0.0, "Measured"}, {1.0, "Sum"}, {2.0, "Input 1"}};
    panel->set_image(make_image({10, 20}, {0, 1, 2}, std::vector<double>(6, 1.0), rows), "f",
                     "", "dB", "c");
    const gui::RowNames expected = {{0.0, "Measured"}, {1.0, "Sum"}, {2.0, "Input 1"}};
    EXPECT_EQ(panel->left_axis()->row_names(), expected);
    panel->set_image(make_image({10, 20}, {0, 1, 2}, std::vector<double>(6, 1.0)), "f", "", "dB",
                     "c");
    // The id is the same as before, so this shows that row names go with the image and are not
    // kept as a zoom would be.
    EXPECT_TRUE(panel->left_axis()->row_names().empty());
}

TEST_F(DrawTest, ColourLevelsFollowTheViewIdRules)
{
    const auto levels = [this] {
        return std::pair(panel->colour_bar()->lowLevel(), panel->colour_bar()->highLevel());
    };
    // Calls the handler itself, so no signal from the fields is needed.
    const auto type = [this](const char* low, const char* high) {
        panel->z_low()->setText(low);
        panel->z_high()->setText(high);
        panel->typed_colour_range();
    };
    // Curves first, then the first image with the same id: full range all the same.
    draw(line(0, 1, 0, 1), "same");
    panel->set_image(make_image({1, 2}, {1, 2}, {-30, -10, -20, 0}), "x", "y", "z", "same");
    // The id was already in use by the curves, yet there were no image levels to keep, so the
    // first image takes its full range.
    EXPECT_EQ(levels(), std::pair(-30.0, 0.0));
    EXPECT_EQ(panel->image_item()->lowLevel(), -30.0);

    type("-25", "-5");
    ASSERT_EQ(levels(), std::pair(-25.0, -5.0));
    // Same id: typed levels survive the redraw, also with new data.
    panel->set_image(make_image({1, 2}, {1, 2}, {-60, -10, -20, 10}), "x", "y", "z", "same");
    // The new data spans -60 to 10, so levels taken from it would show at once.
    EXPECT_EQ(levels(), std::pair(-25.0, -5.0));
    // A new id resets them to the new image's range.
    panel->set_image(make_image({1, 2}, {1, 2}, {-60, -10, -20, 10}), "x", "y", "z", "new");
    EXPECT_EQ(levels(), std::pair(-60.0, 10.0));

    // An image after curves on a log axis: the axes change, so the levels reset.
    type("-25", "-5");
    // The curves keep the id "new", so the change from a log to a linear x axis is the one thing
    // left that can reset the levels.
    draw(line(1, 10, 1, 10), "new", true, false);
    panel->set_image(make_image({1, 2}, {1, 2}, {-60, -10, -20, 10}), "x", "y", "z", "new");
    EXPECT_EQ(levels(), std::pair(-60.0, 10.0));
    EXPECT_EQ(panel->z_low()->text(), "-60");
    EXPECT_EQ(panel->z_high()->text(), "10");
}

TEST_F(DrawTest, AxisNamesOfTheLastDrawAreKept)
{
    // Called directly because the fixture's draw() passes fixed axis names.
    panel->set_curves(line(0, 1, 0, 1), "Time [s]", "Amplitude", false, false, "a");
    EXPECT_EQ(panel->auto_x(), "Time [s]");
    EXPECT_EQ(panel->auto_y(), "Amplitude");
    EXPECT_EQ(panel->view_id(), std::optional<gui::ViewId>("a"));
    // A draw may come without an id, and the panel must then report none and not the "a" of the
    // draw before.
    panel->set_curves(line(0, 1, 0, 1), "x", "y", false, false, std::nullopt, std::pair(0.0, 1.0));
    EXPECT_EQ(panel->view_id(), std::nullopt);
    EXPECT_EQ(panel->y_limits(), std::optional(std::pair(0.0, 1.0)));
    panel->set_image(make_image({1, 2}, {1, 2}, {1, 2, 3, 4}), "x", "y", "Level", "b");
    EXPECT_EQ(panel->auto_z(), "Level");
    // y_limits stays while an image is shown, but the fit does not use it.
    EXPECT_EQ(panel->y_limits(), std::optional(std::pair(0.0, 1.0)));
    // Rows at 1 and 2 cover 0.5 to 2.5. Had the limits been used, the view would lie around 0 to
    // 1.
    EXPECT_EQ(view().y, (plot::Span{0.5, 2.5}));
}

}  // namespace
