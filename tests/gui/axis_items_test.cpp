/*
 * Checks which numbers a logarithmic axis writes at its ticks, and how named rows take the place
 * of numbers on the left axis. The first tests call free functions with positions that are base-10
 * logarithms; later ones ask axis objects for the same results through their tick hooks. The
 * fixture then puts both axes into a plot of fixed size, where a test sets a range on the box and
 * reads back the ticks that follow from it. The range has to be set before the ticks are read,
 * since it decides which of them exist.
 */
#include "gui/axis_items.hpp"
#include "gui/theme.hpp"
#include "gui/zoom_box.hpp"

#include "plot/plot_widget.hpp"

#include <gtest/gtest.h>

#include <QStringList>

#include <cmath>
#include <memory>
#include <limits>
#include <string>
#include <vector>

namespace {

// The position is the base-10 logarithm of the value, so 3.0 stands for 1000. An empty text means
// that the tick is there but carries no number.
struct TickCase {
    double position;
    std::string text;
};

TEST(LogTickText, WritesPlainNumbersAtOneTwoAndFive)
{
    // The texts have the form of printf's %g with six digits: 5.0 still gives "100000", while one
    // decade higher 6.0 turns into "1e+06". On the small side 0.02 stays plain and -5.0 gives
    // "1e-05".
    const TickCase cases[] = {
        {1.0, "10"},
        {std::log10(20.0), "20"},
        {std::log10(30.0), ""},
        {std::log10(50.0), "50"},
        {2.0, "100"},
        {std::log10(200.0), "200"},
        {3.0, "1000"},
        {5.0, "100000"},
        {6.0, "1e+06"},
        {-5.0, "1e-05"},
        {std::log10(0.5), "0.5"},
        {std::log10(0.02), "0.02"},
        {0.0, "1"},
        {std::log10(2.0), "2"},
        {std::log10(5e-7), "5e-07"},
        {std::log10(9.0), ""},
        {std::log10(4.0), ""},
        {0.5, ""},
        // A hair below a whole number counts as that number.
        {2.9999999999, "1000"},
        {-0.0000000001, "1"},
    };
    for (const TickCase& c : cases) {
        EXPECT_EQ(gui::log_tick_text(c.position), c.text) << c.position;
    }
}

TEST(LogTickText, MantissaToleranceIsStrictlyBelowOneMillionth)
{
    // Mantissas just inside and just outside the 1e-6 tolerance around 2 and 5.
    EXPECT_EQ(gui::log_tick_text(std::log10(2.0 + 0.9e-6)), "2");
    EXPECT_EQ(gui::log_tick_text(std::log10(2.0 - 0.9e-6)), "2");
    EXPECT_EQ(gui::log_tick_text(std::log10(2.0 + 1.1e-6)), "");
    // The tolerance belongs to the mantissa, not to the value, so at 50 it is ten times wider: 50
    // - 0.9e-5 has the mantissa 5 - 0.9e-6 and passes, 50 + 1.1e-5 has 5 + 1.1e-6 and does not.
    EXPECT_EQ(gui::log_tick_text(std::log10(50.0 - 0.9e-5)), "50");
    EXPECT_EQ(gui::log_tick_text(std::log10(50.0 + 1.1e-5)), "");
    // Near 1 from above: the mantissa is measured against 1 of the same decade.
    EXPECT_EQ(gui::log_tick_text(std::log10(1000.0 * (1.0 + 0.9e-6))), "1000");
    EXPECT_EQ(gui::log_tick_text(std::log10(1000.0 * (1.0 + 1.1e-6))), "");
}

TEST(LogTickText, NonFinitePositionsGetNoText)
{
    // NaN and the infinities have no decade and no mantissa to compare, so they must end as an
    // empty text and not as "nan" or "inf".
    EXPECT_EQ(gui::log_tick_text(std::numeric_limits<double>::quiet_NaN()), "");
    EXPECT_EQ(gui::log_tick_text(std::numeric_limits<double>::infinity()), "");
    EXPECT_EQ(gui::log_tick_text(-std::numeric_limits<double>::infinity()), "");
}

// The 1, 2, 5 rule holds for a list only if it leaves at least two texts. For 20, 30 and 40 it
// would leave just "20", so all three are written instead.
TEST(LogTickTexts, WriteEveryValueWhenFewerThanTwoWouldBeWritten)
{
    const double l30 = std::log10(30.0);
    const double l40 = std::log10(40.0);
    struct Case {
        const char* why;
        std::vector<double> values;
        QStringList texts;
    };
    const Case cases[] = {
        {"two texts at 1, 2 or 5 are enough", {1.0, std::log10(20.0), l30}, {"10", "20", ""}},
        {"25 to 45 Hz: only 30 and 40, neither at 1, 2 or 5", {l30, l40}, {"30", "40"}},
        {"one text is not enough either", {std::log10(20.0), l30, l40}, {"20", "30", "40"}},
        {"one tick that has its text keeps it", {6.0}, {"1e+06"}},
        {"the six digits of the rule", {std::log10(31.5), std::log10(31.6)}, {"31.5", "31.6"}},
        {"no values, no texts", {}, {}},
    };
    // Whole lists are compared, so every input value needs its own entry, empty or not, in the
    // same order.
    for (const Case& c : cases) {
        EXPECT_EQ(gui::log_tick_texts(c.values), c.texts) << c.why;
    }
    // The rule reaches the axes through logTickStrings.
    const gui::PlainLogAxis axis(plot::AxisItem::Orientation::Bottom);
    EXPECT_EQ(axis.logTickStrings({l30, l40}, 1.0, 1.0), QStringList({"30", "40"}));
}

TEST(VisibleRows, KeepsTheNamedPositionsInsideTheRangeBothEndsIncluded)
{
    const gui::RowNames rows = {{0.0, "Total"}, {1.0, "Input A"}, {2.0, "Input B"}};
    struct Case {
        double low, high;
        std::vector<double> positions;
    };
    // Both bounds belong to the range, so 1.0 to 1.0 still finds row 1. A reversed range finds
    // nothing, as no position is both at least 2 and at most 0, and neither does a NaN bound,
    // which fails every ordered comparison.
    const Case cases[] = {
        {0.5, 2.5, {1.0, 2.0}},
        {2.2, 2.8, {}},
        {0.0, 2.0, {0.0, 1.0, 2.0}},
        {-10.0, 10.0, {0.0, 1.0, 2.0}},
        {1.0, 1.0, {1.0}},
        {-1.0, -0.5, {}},
        {2.0, 0.0, {}},
        {std::numeric_limits<double>::quiet_NaN(), 2.0, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(gui::visible_rows(rows, c.low, c.high), c.positions)
            << c.low << " .. " << c.high;
    }
    EXPECT_TRUE(gui::visible_rows({}, -1.0, 1.0).empty());
}

using Orientation = plot::AxisItem::Orientation;

// Reduces ticks to their values, so that one comparison catches missing, extra and reordered ticks
// alike.
std::vector<double> positions(const std::vector<plot::AxisItem::Tick>& ticks)
{
    std::vector<double> values;
    for (const auto& tick : ticks) {
        values.push_back(tick.value);
    }
    return values;
}

// Keeps the empty texts too, so entry i here belongs to entry i of positions() for the same ticks.
QStringList texts(const std::vector<plot::AxisItem::Tick>& ticks)
{
    QStringList result;
    for (const auto& tick : ticks) {
        result.append(tick.text);
    }
    return result;
}

TEST(PlainLogAxis, LogTextsAreThoseOfTheTickRule)
{
    const gui::PlainLogAxis axis(Orientation::Bottom);
    // Several of these values sit at 1, 2 or 5, which keeps the write-every-value rule out of
    // play; that is why 30 stays empty here.
    const std::vector<double> values = {1.0, std::log10(20.0), std::log10(30.0),
                                        std::log10(50.0), 2.0, 6.0, std::log10(0.5),
                                        2.9999999999};
    const QStringList expected = {"10", "20", "", "50", "100", "1e+06", "0.5", "1000"};
    EXPECT_EQ(axis.logTickStrings(values, 1.0, 1.0), expected);
    // scale and spacing play no part.
    EXPECT_EQ(axis.logTickStrings(values, 1e3, 0.01), expected);
    EXPECT_TRUE(axis.logTickStrings({}, 1.0, 1.0).isEmpty());
}

TEST(PlainLogAxis, TickStringsUseTheLogTextsOnlyInLogMode)
{
    gui::PlainLogAxis axis(Orientation::Bottom);
    // The base class serves as the reference for linear mode, so the test does not fix the number
    // format of that class.
    const plot::AxisItem plain(Orientation::Bottom);
    const std::vector<double> values = {0.0, 1.0, 2.0};
    EXPECT_EQ(axis.tickStrings(values, 1.0, 1.0), plain.tickStrings(values, 1.0, 1.0));
    // From here the same 0, 1 and 2 are read as exponents, which gives 1, 10 and 100.
    axis.setLogMode(true);
    EXPECT_EQ(axis.tickStrings(values, 1.0, 1.0), QStringList({"1", "10", "100"}));
}

// The panel's axes in a laid-out plot, so that the ticks they draw can be read back.
class PanelAxesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        box = new gui::ZoomBox;
        bottom = new gui::PlainLogAxis(Orientation::Bottom);
        left = new gui::NamedRowAxis(Orientation::Left);
        widget = std::make_unique<plot::PlotWidget>(box, bottom, left, gui::plot_style());
        // The explicit size and relayout give the axes a geometry without the widget being shown,
        // so the ticks do not hang on a default window size.
        widget->resize(640, 480);
        widget->relayout();
    }

    // These three are handed to the widget in SetUp and never deleted by the fixture; they serve
    // only to reach the parts while the widget lives.
    gui::ZoomBox* box = nullptr;
    gui::PlainLogAxis* bottom = nullptr;
    gui::NamedRowAxis* left = nullptr;
    std::unique_ptr<plot::PlotWidget> widget;
};

TEST_F(PanelAxesTest, NamedRowsGiveOneTickPerVisibleRow)
{
    left->set_row_names({{0.0, "Total"}, {1.0, "Input A"}, {2.0, "Input B"}});
    // An assertion that stops the test, because ticks read after a range that was not taken would
    // say nothing about this one.
    ASSERT_TRUE(box->setRange(plot::Span{0.0, 10.0}, plot::Span{0.5, 2.5}, 0.0));
    EXPECT_EQ(positions(left->ticks()), (std::vector<double>{1.0, 2.0}));
    EXPECT_EQ(texts(left->ticks()), QStringList({"Input A", "Input B"}));

    // No row lies between 2.2 and 2.8. The axis must then stay without ticks and not fall back to
    // numbers.
    ASSERT_TRUE(box->setRange(plot::Span{0.0, 10.0}, plot::Span{2.2, 2.8}, 0.0));
    EXPECT_TRUE(left->ticks().empty());
}

TEST_F(PanelAxesTest, NamedRowHooksReplaceTheOwnTicksAltogether)
{
    left->set_row_names({{0.0, "Total"}, {1.0, "Input A"}, {2.0, "Input B"}});
    struct Case {
        double low, high;
        std::vector<double> values;
    };
    const Case cases[] = {
        {0.5, 2.5, {1.0, 2.0}},
        {2.2, 2.8, {}},
        {0.0, 2.0, {0.0, 1.0, 2.0}},
    };
    for (const Case& c : cases) {
        const plot::TickLevels levels = left->tickValues(c.low, c.high, 300.0);
        // One level is expected even where no row is visible; it is then a level with no values.
        // The check must stop the test, since levels[0] is read next.
        ASSERT_EQ(levels.size(), 1u);
        EXPECT_EQ(levels[0].spacing, 1.0);
        EXPECT_EQ(levels[0].values, c.values) << c.low << " .. " << c.high;
    }
    EXPECT_EQ(left->tickStrings({0.0, 2.0}, 1.0, 1.0), QStringList({"Total", "Input B"}));
    // The names win over the log texts too.
    left->setLogMode(true);
    EXPECT_EQ(left->tickStrings({1.0}, 1.0, 1.0), QStringList({"Input A"}));
}

TEST_F(PanelAxesTest, NewRowNamesShowAtOnce)
{
    ASSERT_TRUE(box->setRange(plot::Span{0.0, 10.0}, plot::Span{-0.5, 1.5}, 0.0));
    // A copy of the numeric ticks, taken before any names are set, to compare with once the names
    // are gone again.
    const auto plain = left->ticks();
    ASSERT_FALSE(plain.empty());
    // No new range is set after this, so the changed names alone must renew the ticks. Both rows,
    // 0 and 1, lie inside -0.5 to 1.5.
    left->set_row_names({{0.0, "Measured"}, {1.0, "Sum"}});
    EXPECT_EQ(texts(left->ticks()), QStringList({"Measured", "Sum"}));
    left->set_row_names({{1.0, "Sum"}});
    EXPECT_EQ(texts(left->ticks()), QStringList({"Sum"}));
    left->set_row_names({});
    EXPECT_TRUE(left->row_names().empty());
    EXPECT_EQ(positions(left->ticks()), positions(plain));
}

TEST_F(PanelAxesTest, WithoutNamesTheLeftAxisIsAPlainLogAxis)
{
    plot::AxisItem plain(Orientation::Left);
    for (bool log : {false, true}) {
        left->setLogMode(log);
        plain.setLogMode(log);
        EXPECT_EQ(left->tickValues(-1.0, 3.0, 300.0).size(),
                  plain.tickValues(-1.0, 3.0, 300.0).size());
        const plot::TickLevels own = left->tickValues(-1.0, 3.0, 300.0);
        const plot::TickLevels base = plain.tickValues(-1.0, 3.0, 300.0);
        // The size check above does not stop the test when it fails, so the loop is bounded by
        // both lists.
        for (std::size_t i = 0; i < own.size() && i < base.size(); ++i) {
            EXPECT_EQ(own[i].spacing, base[i].spacing);
            EXPECT_EQ(own[i].values, base[i].values);
        }
    }

    // A logarithmic y axis over 1 .. 1000 writes plain numbers, also at the 2 and 5.
    widget->plotItem()->setLogMode(false, true);
    // On the logarithmic axis the range is given in exponents: 0 to 3 covers 1 to 1000.
    ASSERT_TRUE(box->setRange(plot::Span{0.0, 1.0}, plot::Span{0.0, 3.0}, 0.0));
    const QStringList shown = texts(left->ticks());
    for (const char* text : {"1", "10", "100", "1000"}) {
        EXPECT_TRUE(shown.contains(text)) << text << " in " << shown.join(' ').toStdString();
    }
    // Four decade ticks already have texts, so each drawn text, empty ones included, must be
    // exactly what the single-tick rule gives.
    for (const auto& tick : left->ticks()) {
        EXPECT_EQ(tick.text.toStdString(), gui::log_tick_text(tick.value)) << tick.value;
    }
}

TEST_F(PanelAxesTest, ALogAxisZoomedInsideADecadeStillShowsNumbers)
{
    widget->plotItem()->setLogMode(true, false);
    struct Case {
        const char* why;
        double low, high;  // Hz
        std::vector<std::string> shown;
    };
    // None of these ranges holds two values at 1, 2 or 5: the first has none, the second only 20,
    // the third none. The third lies between 30 and 40 as well, so its ticks must come from steps
    // of 2 Hz.
    const Case cases[] = {
        {"25 to 45 Hz: the ticks at 30 and 40", 25.0, 45.0, {"30", "40"}},
        {"15 to 45 Hz: 20 alone would be one number", 15.0, 45.0, {"20", "30", "40"}},
        {"31 to 39 Hz: plain steps of the frequency", 31.0, 39.0, {"32", "34", "36", "38"}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(box->setRange(plot::Span{std::log10(c.low), std::log10(c.high)},
                                  plot::Span{0.0, 1.0}, 0.0));
        const QStringList shown = texts(bottom->ticks());
        for (const std::string& text : c.shown) {
            // Only the listed texts are required; further ticks in the range do not fail the test.
            EXPECT_TRUE(shown.contains(QString::fromStdString(text)))
                << c.why << ": " << text << " not in " << shown.join(' ').toStdString();
        }
    }
}

TEST_F(PanelAxesTest, BottomAxisWritesPlainNumbersOnALogScale)
{
    widget->plotItem()->setLogMode(true, false);
    ASSERT_TRUE(box->setRange(plot::Span{1.0, 3.0}, plot::Span{0.0, 1.0}, 0.0));
    const QStringList shown = texts(bottom->ticks());
    EXPECT_TRUE(shown.contains("10"));
    EXPECT_TRUE(shown.contains("100"));
    EXPECT_TRUE(shown.contains("1000"));
    // Rules out power notation such as "10^2" on every tick, not just on the three looked up
    // above.
    for (const QString& text : shown) {
        EXPECT_FALSE(text.contains('^')) << text.toStdString();
    }
}

}  // namespace
