/*
 * Opens the plot panel's right-click menu and checks its entries, the conditions for opening it
 * and the effect of choosing an entry. Some tests build the menu directly through make_menu and
 * compare its entries with a fixed list, while others send mouse clicks to the viewport and read
 * what the harness recorded. The harness members choose and answers must be set before the click,
 * because the menu is opened and used while that click is being handled. Labels, the change count
 * and the menu count carry over from step to step within a test, so later expectations build on
 * earlier clicks.
 */
#include "plot_panel_harness.hpp"

#include <QMenu>

#include <cmath>

#include "plot/plot_scene.hpp"

namespace {

using namespace panel_test;

// Two ways in: menu_at_view calls make_menu itself and so skips the test for the plot area, while
// right_click goes through the viewport's mouse events and meets that test.
class MenuTest : public PanelTest {
protected:
    // The menu a right click at a view point would open, entry by entry.
    std::vector<Entry> menu_at_view(QPointF at)
    {
        // The menu has two owners, this pointer and the parent panel. Deleting it here first is
        // fine, since a QObject takes itself off its parent's list when it is destroyed.
        const std::unique_ptr<QMenu> menu = panel->make_menu(at.x(), at.y());
        // Parented, so the window's style sheet reaches it.
        EXPECT_EQ(menu->parent(), panel.get());
        std::vector<Entry> entries;
        for (QAction* action : menu->actions()) {
            entries.push_back(
                {action->text().toStdString(), action->isSeparator(), action->isEnabled()});
        }
        return entries;
    }

    // The flags say whether a data point was found, whether a label lies near the click and
    // whether a range is set. Separators count as enabled, and expected(true, false, true) greys
    // out just "Remove this label".
    static std::vector<Entry> expected(bool point, bool near, bool range)
    {
        return {
            {"Add label here…", false, point},
            {"Remove this label", false, near},
            {"", true, true},
            {"Select range for metrics", false, point},
            {"Remove range", false, range},
            {"", true, true},
            {"Fit all", false, true},
        };
    }

    void right_click(QPointF view)
    {
        QTest::mouseClick(viewport(), Qt::RightButton, {}, pixel(view));
    }
};

TEST_F(MenuTest, EntriesKeepTheirOrderWhateverIsEnabled)
{
    // Nothing shown: only "Fit all", and "Remove range" follows the range.
    EXPECT_EQ(menu_at_view({0.5, 0.5}), expected(false, false, false));
    // No curve is needed for a range, so "Remove range" can be enabled while the entries that need
    // a point stay grey.
    panel->set_range(0.2, 0.4);
    EXPECT_EQ(menu_at_view({0.5, 0.5}), expected(false, false, true));
    panel->clear_range();

    // With a curve every position has a point, far from it too; a label near the click
    // enables its removal.
    panel->set_curves({make_curve(0, "a", {0.0, 10.0}, {0.0, 10.0})}, "x", "y");
    set_view(0.0, 10.0, 0.0, 10.0);
    // y = -3 lies below the view of 0 to 10. A real click there would miss the plot area, but the
    // menu is built directly.
    EXPECT_EQ(menu_at_view({5.0, -3.0}), expected(true, false, false));
    labels.push_back({0, 10.0, "peak", std::nullopt});
    // The label at x = 10 sits on the curve's point (10, 10), exactly where this menu is asked
    // for.
    EXPECT_EQ(menu_at_view({10.0, 10.0}), expected(true, true, false));
    panel->start_range(5.0);
    // The label still exists, but (5, 5) is half the view away from it, so its removal is grey
    // again.
    EXPECT_EQ(menu_at_view({5.0, 5.0}), expected(true, false, true));
}

TEST_F(MenuTest, OnlyARightClickInsideThePlotAreaOpensAMenu)
{
    panel->set_curves({make_curve(0, "a", {0.0, 10.0}, {0.0, 10.0})}, "x", "y");
    set_view(0.0, 10.0, 0.0, 10.0);
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, pixel({5.0, 5.0}));
    QTest::mouseClick(viewport(), Qt::MiddleButton, {}, pixel({5.0, 5.0}));
    EXPECT_EQ(menus_opened, 0);

    // Over the left axis.
    const QRectF area = panel->box()->sceneBoundingRect();
    // Five scene units left of the plot area, half way up: still on the widget, so the click
    // arrives and the panel has to turn it down.
    const QPoint axis = panel->widget()->mapFromScene(QPointF(area.left() - 5.0, area.center().y()));
    QTest::mouseClick(viewport(), Qt::RightButton, {}, axis);
    EXPECT_EQ(menus_opened, 0);

    right_click({5.0, 5.0});
    EXPECT_EQ(menus_opened, 1);
    EXPECT_EQ(menu_entries, expected(true, false, false));
    EXPECT_EQ(menu_at, viewport()->mapToGlobal(pixel({5.0, 5.0})));
}

TEST_F(MenuTest, AClickEventIsAcceptedOnlyWhenItOpensTheMenu)
{
    const QRectF area = panel->box()->sceneBoundingRect();
    const QPointF inside = area.center();
    plot::ClickEvent left(Qt::LeftButton, inside, QPointF(10.4, 20.6));
    panel->mouse_clicked(left);
    EXPECT_FALSE(left.isAccepted());
    // Just the x lies outside; the y is that of the accepted click below, so the position alone
    // makes the difference.
    plot::ClickEvent outside(Qt::RightButton, QPointF(area.left() - 3.0, inside.y()), {});
    panel->mouse_clicked(outside);
    EXPECT_FALSE(outside.isAccepted());
    EXPECT_EQ(menus_opened, 0);
    // Cutting off the fractions of 10.4 and 20.6 would give 20 for y, so this position tells
    // rounding from truncation.
    plot::ClickEvent right(Qt::RightButton, inside, QPointF(10.4, 20.6));
    panel->mouse_clicked(right);
    EXPECT_TRUE(right.isAccepted());
    EXPECT_EQ(menus_opened, 1);
    EXPECT_EQ(menu_at, QPoint(10, 21));  // the screen position rounded to whole pixels
}

TEST_F(MenuTest, EntriesUseWhatWasFoundWhenTheMenuWasBuilt)
{
    // The curve's key is 2 although it is the first and sole curve, so a label stored under its
    // place in the list would show up as 0.
    panel->set_curves({make_curve(2, "a", {0.0, 4.0, 10.0}, {0.0, 4.0, 10.0})}, "x", "y");
    set_view(0.0, 10.0, 0.0, 10.0);

    // The label goes to the nearest point (4, 4), with the trimmed note.
    choose = "Add label here…";
    answers.push_back(QStringLiteral("  peak  "));
    // x = 3.3 is 0.7 from the point at 4, but 3.3 from 0 and 6.7 from 10.
    right_click({3.3, 9.0});
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0], (files::Label{2, 4.0, "peak", std::nullopt}));
    EXPECT_EQ(changes, 1);

    // The range is centred on the click's x, not on the point's.
    choose = "Select range for metrics";
    const QPoint at = pixel({6.0, 9.0});
    QTest::mouseClick(viewport(), Qt::RightButton, {}, at);
    // The click lands on a whole pixel, which need not be exactly x = 6. Mapping that pixel back
    // gives the x the panel saw, so the ends can be compared to 1e-9. A fifth of the 10 wide view
    // is 2, hence 1 to either side.
    const double vx = panel->box()->mapSceneToView(panel->widget()->mapToScene(at)).x();
    ASSERT_TRUE(panel->range());
    EXPECT_NEAR(panel->range()->first, vx - 1.0, 1e-9);
    EXPECT_NEAR(panel->range()->second, vx + 1.0, 1e-9);

    choose = "Remove range";
    right_click({5.0, 5.0});
    EXPECT_FALSE(panel->range());

    choose = "Remove this label";
    right_click({4.0, 4.0});
    EXPECT_TRUE(labels.empty());
    // One change for adding the label and one for removing it; selecting and removing the range in
    // between reported none.
    EXPECT_EQ(changes, 2);

    // "Fit all" refits a zoomed view.
    choose = "Fit all";
    set_view(1.0, 2.0, 1.0, 2.0);
    right_click({1.5, 1.5});
    // Both ends must pass the data's 0 and 10, so the fit leaves a margin around the curve.
    EXPECT_LT(panel->box()->viewRange().x.low, 0.0);
    EXPECT_GT(panel->box()->viewRange().x.high, 10.0);
}

TEST_F(MenuTest, NoMenuIsLeftBehindAfterUse)
{
    panel->set_curves({make_curve(0, "a", {0.0, 10.0}, {0.0, 10.0})}, "x", "y");
    set_view(0.0, 10.0, 0.0, 10.0);
    for (int i = 0; i < 5; ++i) {
        right_click({5.0, 5.0});
    }
    choose = "Select range for metrics";
    right_click({5.0, 5.0});
    EXPECT_EQ(menus_opened, 6);
    // The menus are children of the panel, so one that was not deleted after use would live as
    // long as the panel and be found here.
    EXPECT_TRUE(panel->findChildren<QMenu*>().isEmpty());
}

}  // namespace
