/*
 * Checks the range selected for metrics: its stored ends, the band drawn for it and the table
 * below the plot. The ends are kept as data values, while the band lives in view coordinates,
 * which are powers of ten on a logarithmic axis. Setting a range, redrawing with one set and
 * dragging the band each ask the harness for a table, answered with table_answer and logged in
 * table_calls. The tests clear that log just before the step they count.
 */
#include "plot_panel_harness.hpp"

#include <QHeaderView>
#include <QTableWidget>
#include <QTableWidgetItem>

#include <cmath>

#include "plot/linear_region_item.hpp"

namespace {

using namespace panel_test;

// Reads the table back as plain strings. A missing item becomes "?", so a cell that was not filled
// shows up as a mismatch instead of a null pointer being followed.
class RangeTest : public PanelTest {
protected:
    std::vector<std::string> header() const
    {
        std::vector<std::string> names;
        for (int j = 0; j < panel->table()->columnCount(); ++j) {
            const QTableWidgetItem* item = panel->table()->horizontalHeaderItem(j);
            names.push_back(item ? item->text().toStdString() : std::string("?"));
        }
        return names;
    }
    std::vector<std::vector<std::string>> cells() const
    {
        std::vector<std::vector<std::string>> rows;
        for (int i = 0; i < panel->table()->rowCount(); ++i) {
            rows.emplace_back();
            for (int j = 0; j < panel->table()->columnCount(); ++j) {
                const QTableWidgetItem* item = panel->table()->item(i, j);
                rows.back().push_back(item ? item->text().toStdString() : std::string("?"));
            }
        }
        return rows;
    }
    // isHidden looks at the table's own hidden state. isVisible would also be false when a parent
    // window is not shown.
    bool table_shown() const { return !panel->table()->isHidden(); }
};

TEST_F(RangeTest, StartRangeTakesAFifthOfTheViewAroundTheClick)
{
    set_view(0.0, 1.0, 0.0, 1.0);
    // A fifth of the view's width of 1 is 0.2, so the range reaches 0.1 to either side of the
    // click.
    panel->start_range(0.5);
    ASSERT_TRUE(panel->range());
    EXPECT_NEAR(panel->range()->first, 0.4, 1e-12);
    EXPECT_NEAR(panel->range()->second, 0.6, 1e-12);

    // On a log axis a fifth of the decades: the click's value divided and multiplied alike.
    panel->set_curves({make_curve(0, "psd", {10.0, 1e4}, {1.0, 1.0})}, "f", "P", true);
    set_view(1.0, 4.0, 0.0, 1.0);
    // The argument is a view position, here the decade 2 or 100 in data. A fifth of the three
    // decades is 0.6, so the ends are 10^1.7 = 50.12 and 10^2.3 = 199.5.
    panel->start_range(2.0);
    EXPECT_NEAR(panel->range()->first, 50.1187, 1e-4);
    EXPECT_NEAR(panel->range()->second, 199.526, 1e-3);
    // Equal distances in decades make the click's value the geometric mean, so the product of the
    // ends is 100 squared.
    EXPECT_NEAR(panel->range()->first * panel->range()->second, 1e4, 1e-8);
}

TEST_F(RangeTest, SetRangeSortsDrawsTheBandAndFillsTheTable)
{
    EXPECT_FALSE(table_shown());
    table_answer = {{"Channel", "Range", "RMS"}, {{"Mic 1", "2 – 5", "0.1"}, {"Mic 2", "2 – 5", "7"}}};
    // Given the wrong way round: the stored range, the table call and the band all have to show 2
    // before 5.
    panel->set_range(5, 2);
    ASSERT_TRUE(panel->range());
    EXPECT_EQ(*panel->range(), std::make_pair(2.0, 5.0));
    EXPECT_EQ(table_calls, (std::vector<std::pair<double, double>>{{2.0, 5.0}}));
    EXPECT_TRUE(table_shown());
    EXPECT_EQ(header(), (std::vector<std::string>{"Channel", "Range", "RMS"}));
    EXPECT_EQ(cells(), table_answer.rows);
    // No row numbers, cells that cannot be edited, columns sized to their texts with the last
    // one filling the rest.
    EXPECT_TRUE(panel->table()->verticalHeader()->isHidden());
    EXPECT_EQ(panel->table()->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(panel->table()->horizontalHeader()->sectionResizeMode(0), QHeaderView::ResizeToContents);
    EXPECT_TRUE(panel->table()->horizontalHeader()->stretchLastSection());
    EXPECT_EQ(panel->table()->maximumHeight(), 170);

    plot::LinearRegionItem* band = panel->region();
    ASSERT_NE(band, nullptr);
    EXPECT_EQ(band->region(), std::make_pair(2.0, 5.0));
    EXPECT_EQ(band->zValue(), 20.0);
    EXPECT_TRUE(panel->box()->contains(band));
    // It never counts for fitting.
    EXPECT_FALSE(panel->box()->childrenBounds().has_value());

    // A range with nothing measurable: the header alone, still shown.
    table_answer = {{"Channel", "Range", "Band RMS", "Peak PSD"}, {}};
    panel->set_range(-1.0, -0.5);
    EXPECT_TRUE(table_shown());
    EXPECT_EQ(header(), (std::vector<std::string>{"Channel", "Range", "Band RMS", "Peak PSD"}));
    // The two rows of the previous answer must go, not just be left under the new header.
    EXPECT_EQ(panel->table()->rowCount(), 0);
    EXPECT_NE(panel->region(), nullptr);
}

TEST_F(RangeTest, ClearRangeRemovesTheBandAndHidesTheTable)
{
    panel->clear_range();  // nothing set: only hides
    EXPECT_FALSE(table_shown());
    EXPECT_TRUE(table_calls.empty());

    table_answer = {{"Channel"}, {{"a"}}};
    panel->set_range(1.0, 2.0);
    plot::LinearRegionItem* band = panel->region();
    ASSERT_NE(band, nullptr);
    panel->clear_range();
    EXPECT_FALSE(panel->range());
    EXPECT_EQ(panel->region(), nullptr);
    EXPECT_FALSE(panel->box()->contains(band));
    EXPECT_FALSE(table_shown());
    // Still the one call from set_range: clearing asks for no new table.
    EXPECT_EQ(table_calls.size(), 1u);
    EXPECT_EQ(cells(), (std::vector<std::vector<std::string>>{{"a"}}));  // kept while hidden
}

TEST_F(RangeTest, OnALogAxisOnlyTheDrawnBandIsBoundedByTheFirstAbscissa)
{
    // The curves start at 1.2 and 0.5. The smaller start is the bound, and it belongs to the
    // second curve, so looking at the first one alone would fail.
    panel->set_curves({make_curve(0, "a", {1.2, 10.0}, {1.0, 1.0}), make_curve(1, "b", {0.5, 10.0}, {1.0, 1.0})},
                      "f", "P", true);
    table_calls.clear();
    // Both ends lie below 0.5, and -3 has no logarithm at all. Each is raised to 0.5, so the band
    // shrinks to a line at log10(0.5), about -0.301.
    panel->set_range(-3.0, 0.2);
    ASSERT_NE(panel->region(), nullptr);
    EXPECT_DOUBLE_EQ(panel->region()->region().first, std::log10(0.5));
    EXPECT_DOUBLE_EQ(panel->region()->region().second, std::log10(0.5));
    // The bound is for drawing alone: the stored range and the table request keep the ends as
    // given.
    EXPECT_EQ(*panel->range(), std::make_pair(-3.0, 0.2));
    EXPECT_EQ(table_calls, (std::vector<std::pair<double, double>>{{-3.0, 0.2}}));

    panel->set_range(100.0, 1000.0);
    // Both ends are above the bound, so they are just turned into decades: 100 is 2 and 1000 is 3.
    EXPECT_DOUBLE_EQ(panel->region()->region().first, 2.0);
    EXPECT_DOUBLE_EQ(panel->region()->region().second, 3.0);

    // With no curve the drawn ends are at least 1.
    panel->set_curves({}, "f", "P", true);
    panel->set_range(-3.0, 0.2);
    // Both ends are raised to 1, whose logarithm is 0. Below, 0.5 becomes 0 as well while 100
    // stays at 2.
    EXPECT_EQ(panel->region()->region(), std::make_pair(0.0, 0.0));
    panel->set_range(0.5, 100.0);
    EXPECT_EQ(panel->region()->region(), std::make_pair(0.0, 2.0));
}

TEST_F(RangeTest, EveryRedrawRebuildsTheBandAndRecomputesTheTable)
{
    panel->set_curves({make_curve(0, "a", {0.0, 10.0}, {0.0, 1.0})}, "t", "v");
    panel->set_range(2.0, 4.0);
    // Drops the call made by set_range, so what follows counts redraws alone.
    table_calls.clear();
    panel->set_curves({make_curve(0, "a", {0.0, 20.0}, {0.0, 1.0})}, "t", "v");
    EXPECT_EQ(table_calls, (std::vector<std::pair<double, double>>{{2.0, 4.0}}));
    ASSERT_NE(panel->region(), nullptr);
    EXPECT_EQ(panel->region()->region(), std::make_pair(2.0, 4.0));
    EXPECT_TRUE(table_shown());
    // Switched to a log axis the band stays at the same data values.
    panel->set_curves({make_curve(0, "a", {1.0, 20.0}, {1.0, 1.0})}, "t", "v", true);
    // The curve starts at 1, below both ends, so the bound does not touch them and the band is at
    // log10 of 2 and 4.
    EXPECT_DOUBLE_EQ(panel->region()->region().first, std::log10(2.0));
    EXPECT_DOUBLE_EQ(panel->region()->region().second, std::log10(4.0));
    // One call for each of the two redraws since the log was cleared.
    EXPECT_EQ(table_calls.size(), 2u);
    // No range: no call at all.
    panel->clear_range();
    table_calls.clear();
    panel->set_curves({make_curve(0, "a", {1.0, 20.0}, {1.0, 1.0})}, "t", "v");
    EXPECT_TRUE(table_calls.empty());
    EXPECT_FALSE(table_shown());
}

TEST_F(RangeTest, DraggingTheBandStoresItsNewEnds)
{
    panel->set_curves({make_curve(0, "a", {0.0, 10.0}, {0.0, 10.0})}, "t", "v");
    set_view(0.0, 10.0, 0.0, 10.0);
    panel->set_range(4.0, 6.0);
    table_calls.clear();
    plot::LinearRegionItem* band = panel->region();
    // The press is in the middle of the band from 4 to 6, away from its edges, so the drag moves
    // the whole band by 2 and keeps its width.
    const QPoint from = pixel({5.0, 5.0});
    const QPoint to = pixel({7.0, 5.0});
    QTest::mousePress(viewport(), Qt::LeftButton, {}, from);
    // The fourth step is the whole way, so the last move ends exactly where the button is
    // released.
    for (int step = 1; step <= 4; ++step) {
        QTest::mouseMove(viewport(), from + (to - from) * step / 4);
    }
    QTest::mouseRelease(viewport(), Qt::LeftButton, {}, to);
    EXPECT_EQ(panel->region(), band);  // not rebuilt
    const auto [low, high] = band->region();
    // Mouse positions are whole pixels, so the band ends near 6 and 8, not exactly there.
    EXPECT_NEAR(low, 6.0, 0.1);
    EXPECT_NEAR(high, 8.0, 0.1);
    EXPECT_EQ(*panel->range(), std::make_pair(low, high));
    // Four moves and a release give one table request, so the metrics are not recomputed for each
    // move.
    ASSERT_EQ(table_calls.size(), 1u);
    EXPECT_EQ(table_calls[0], std::make_pair(low, high));
    EXPECT_EQ(panel->box()->viewRange().x, (plot::Span{0.0, 10.0}));  // the view did not pan

    // On a log axis the new ends are 10 raised to the band's view ends, without a bound.
    panel->set_curves({make_curve(0, "a", {1.0, 1e3}, {1.0, 1.0})}, "f", "P", true);
    panel->set_range(10.0, 100.0);
    table_calls.clear();
    // Stands in for a drag: the band is placed in view units, then the panel is told to read it.
    // 10^-2 = 0.01 lies below the curve's first x of 1 and is still stored as it is.
    panel->region()->setRegion(-2.0, 0.5);
    panel->region_moved();
    EXPECT_DOUBLE_EQ(panel->range()->first, 0.01);
    EXPECT_DOUBLE_EQ(panel->range()->second, std::pow(10.0, 0.5));
    EXPECT_EQ(table_calls.size(), 1u);
    // The band stays where it was put. Rebuilding it from the range would have raised its lower
    // end to 0.
    EXPECT_EQ(panel->region()->region(), std::make_pair(-2.0, 0.5));
}

}  // namespace
