// Tick texts stay inside the plot: the plot keeps room beyond the ends of its axes for the
// outer texts, and an axis leaves out a text that would still reach past the plot's edge.

#include "plot/axis_item.hpp"
#include "plot/colour_bar.hpp"
#include "plot/image_item.hpp"
#include "plot/plot_widget.hpp"

#include <gtest/gtest.h>

#include <QFont>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using plot::AxisItem;
using plot::Span;

// One row of the table below. On log axes x and y hold exponents of ten, not data values: a high
// end of 4.38 stands for 10^4.38, about 23,990. With a colour bar, y also gives the levels of the
// bar, so its axis has to write numbers as long as those of the left axis.
struct Room {
    const char* why;
    bool log;            // both axes logarithmic
    Span x, y;           // view range
    double points;       // tick font size
    bool colourBar;
    QSize size;
};

const Room ROOMS[] = {
    {"a PSD on log axes up to 24 kHz", true, {1.0, 4.38}, {-6.0, 1.0}, 12.0, false, {640, 400}},
    {"the smallest tick font", true, {1.0, 4.38}, {-6.0, 1.0}, 1.0, false, {640, 400}},
    {"the largest tick font on log axes", true, {1.0, 4.38}, {-6.0, 1.0}, 48.0, false, {640, 400}},
    {"linear axes ending on a tick", false, {0.0, 2.0}, {0.0, 2.0}, 12.0, false, {640, 400}},
    {"linear axes at 1 point", false, {0.0, 2.0}, {-1.0, 1.0}, 1.0, false, {640, 400}},
    {"linear axes at 48 points", false, {0.0, 2.0}, {0.0, 2.0}, 48.0, false, {640, 400}},
    {"long texts at 48 points", false, {-0.0012, 0.0012}, {1e6, 3e6}, 48.0, false, {900, 600}},
    {"a colour bar beside an image", false, {0.0, 2.0}, {0.0, 2000.0}, 48.0, true, {900, 600}},
    {"a colour bar at 12 points", false, {0.0, 10.0}, {0.0, 20000.0}, 12.0, true, {640, 400}},
    {"a small plot", false, {0.0, 2.0}, {0.0, 2.0}, 48.0, false, {260, 200}},
};

// The suite instantiated below registers as Plots/TickRoom, so the plain TESTs that also use the
// name TickRoom form a separate suite and need no fixture.
class TickRoom : public ::testing::TestWithParam<Room> {};

// Every text an axis draws, with its rectangle in scene coordinates.
std::vector<std::pair<QString, QRectF>> drawnTexts(const AxisItem* axis) {
    // A tick whose text was left out still comes back from ticks(), with an empty text. Skipping
    // those keeps undrawn texts out of the checks.
    std::vector<std::pair<QString, QRectF>> out;
    for (const AxisItem::Tick& tick : axis->ticks())
        if (!tick.text.isEmpty()) out.emplace_back(tick.text, axis->mapRectToScene(axis->textRect(tick)));
    return out;
}

TEST_P(TickRoom, EveryDrawnTickTextLiesInsideThePlot) {
    const Room& r = GetParam();
    plot::PlotWidget widget;
    widget.resize(r.size);
    plot::PlotItem* plot = widget.plotItem();
    QFont font;
    font.setPointSizeF(r.points);
    std::vector<AxisItem*> axes{plot->bottomAxis(), plot->leftAxis()};
    for (AxisItem* axis : axes) axis->setTickFont(font);
    // The bar's axis joins the list, so its texts are held to the same bounds as those of the two
    // plot axes. Four values make the 2 by 2 image the bar is tied to.
    if (r.colourBar) {
        auto* image = new plot::ImageItem;
        image->setImage(plot::SharedArray::fromVector({0.0, 1.0, 2.0, 3.0}), 2, 2);
        plot->addItem(image);
        plot::ColourBar* bar = plot->addColourBar(image);
        bar->axis()->setTickFont(font);
        bar->setLevels(r.y.low, r.y.high);
        axes.push_back(bar->axis());
    }
    // The mode comes before the range because the spans of log rows are meant as exponents. The
    // relayout comes last, once fonts, mode and range, which decide how much room the texts need,
    // are all set.
    plot->setLogMode(r.log, r.log);
    ASSERT_TRUE(widget.viewBox()->setRange(r.x, r.y, 0.0));
    widget.relayout();

    // The comparison takes the scene to start at the widget's top left corner with one unit per
    // pixel, so the widget's size is the limit for the mapped rectangles.
    const QRectF whole(QPointF(0, 0), QSizeF(r.size));
    for (AxisItem* axis : axes) {
        const auto texts = drawnTexts(axis);
        // Without this an axis that dropped all its texts would pass, since the loop below would
        // have nothing to check.
        EXPECT_FALSE(texts.empty()) << r.why << ": an axis without any number";
        for (const auto& [text, rect] : texts)
            EXPECT_TRUE(whole.contains(rect)) << r.why << ": \"" << text.toStdString() << "\" at "
                                              << rect.left() << ".." << rect.right() << " x " << rect.top()
                                              << ".." << rect.bottom();
    }
}

INSTANTIATE_TEST_SUITE_P(Plots, TickRoom, ::testing::ValuesIn(ROOMS));

// The counterpart of the test above: leaving out the last text would also keep texts inside the
// plot, so here the text at the end has to be present as well as whole.
TEST(TickRoom, TheTextAtTheEndOfAnAxisIsKeptWholeWhereThePlotHasRoom) {
    struct Case {
        const char* why;
        bool log;
        Span x;
        double points;
        const char* last;
    };
    // In the first row the tick of 10000 sits at exponent 4 on an axis from 1.0 to 4.01. That is
    // 0.01 / 3.01, or about 0.3 %, of the length before the end, so about half of its centred text
    // reaches past the axis.
    const Case cases[] = {
        {"a log axis ending just past 10000", true, {1.0, 4.01}, 9.0, "10000"},
        {"a linear axis ending on 2.0 at 48 points", false, {0.0, 2.0}, 48.0, "2.0"},
        {"a linear axis ending on 100", false, {0.0, 100.0}, 12.0, "100"},
    };
    for (const Case& c : cases) {
        plot::PlotWidget widget;
        widget.resize(900, 500);
        AxisItem* bottom = widget.plotItem()->bottomAxis();
        QFont font;
        font.setPointSizeF(c.points);
        bottom->setTickFont(font);
        widget.plotItem()->setLogMode(c.log, false);
        ASSERT_TRUE(widget.viewBox()->setRange(c.x, Span{0.0, 1.0}, 0.0));
        widget.relayout();
        const auto texts = drawnTexts(bottom);
        ASSERT_FALSE(texts.empty()) << c.why;
        // Ticks are listed level by level, majors first, so the last element need not be the
        // rightmost one. The centres of the rectangles decide.
        const auto last = std::max_element(texts.begin(), texts.end(), [](const auto& a, const auto& b) {
            return a.second.center().x() < b.second.center().x();
        });
        EXPECT_EQ(last->first.toStdString(), c.last) << c.why;
        EXPECT_LE(last->second.right(), 900.0) << c.why;
    }
}

TEST(TickRoom, AnAxisLeavesOutTextsBeyondItsRoom) {
    AxisItem axis(AxisItem::Orientation::Bottom);
    // 400 px for 0 to 10 puts 40 px between whole numbers. The texts at 2 and 8 are 80 px from the
    // ends and survive without extra room, while those at 0 and 10 are centred on the ends
    // themselves.
    axis.resize(400, 30);
    axis.setRange(0.0, 10.0);
    QStringList unbounded;
    for (const auto& t : axis.ticks()) unbounded << t.text;
    ASSERT_TRUE(unbounded.contains("0") && unbounded.contains("10"));
    // No room beyond either end: the texts centred on the end ticks would reach past them.
    axis.setTextRoom(0.0, 0.0);
    QStringList bounded;
    for (const auto& t : axis.ticks()) bounded << t.text;
    EXPECT_FALSE(bounded.contains("0"));
    EXPECT_FALSE(bounded.contains("10"));
    EXPECT_TRUE(bounded.contains("2") && bounded.contains("8"));
    // Half the widest text is the room the plot keeps for them.
    axis.setTextRoom(axis.textReach(), axis.textReach());
    QStringList roomy;
    for (const auto& t : axis.ticks()) roomy << t.text;
    // Empty texts were collected too, so equality also means that the same ticks, in the same
    // order, are left without a text.
    EXPECT_EQ(roomy, unbounded);
}

}  // namespace
