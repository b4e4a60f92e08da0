/*
 * Checks where axis ticks are placed and how their numbers are written. The free functions
 * linearTickValues and logTickValues turn a range and a length in pixels into levels, majors
 * first, each with a spacing and its values; AxisItem turns such levels into texts and blanks
 * those that would collide. The first tests call the functions directly, the later ones either
 * pass values to tickStrings or give an axis a size and a range and read ticks(). On log axes
 * ranges and tick values are exponents of ten, so 3 means 1000.
 */
#include "plot/axis_item.hpp"

#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetricsF>
#include <QStringList>

#include <cmath>
#include <vector>

namespace {

using plot::AxisItem;
using plot::TickLevels;

// The minor counts leave out positions already taken by majors: 0 to 10 in steps of 0.5 has 21
// positions, 6 of them majors, which leaves 15.
TEST(LinearTicks, OneTwoFiveStepsWithAMinorLevel) {
    struct Case {
        double low, high, size;
        double major;
        std::vector<double> majors;
        double minor;
        std::size_t minorCount;
    };
    const Case cases[] = {
        // 400 px aim at 5 majors: 10 / 5 = 2.
        {0.0, 10.0, 400.0, 2.0, {0, 2, 4, 6, 8, 10}, 0.5, 15},
        // 1 / 5 = 0.2; minors in quarters of a 2 step, those off the majors.
        {0.0, 1.0, 400.0, 0.2, {0, 0.2, 0.4, 0.6, 0.8, 1.0}, 0.05, 15},
        // 3 / 2.5 = 1.2 is nearer 1 than 2.
        {-3.0, 0.0, 200.0, 1.0, {-3, -2, -1, 0}, 0.2, 12},
        // 70 / 4.25 = 16.5 is nearer 20 than 10.
        {-20.0, 50.0, 340.0, 20.0, {-20, 0, 20, 40}, 5.0, 11},
        // A 5 step: minors are its fifths.
        {0.0, 20.0, 400.0, 5.0, {0, 5, 10, 15, 20}, 1.0, 16},
        {-0.001, 0.001, 150.0, 0.001, {-0.001, 0.0, 0.001}, 0.0002, 8},
        // A 0.5 step would show 0.5 alone: an axis needs two numbers, the step goes down.
        {0.3, 0.9, 100.0, 0.2, {0.4, 0.6, 0.8}, 0.05, 10},
        {1000.0, 1100.0, 800.0, 10.0, {1000, 1010, 1020, 1030, 1040, 1050, 1060, 1070, 1080, 1090, 1100}, 2.0, 40},
    };
    for (const Case& c : cases) {
        const TickLevels levels = plot::linearTickValues(c.low, c.high, c.size);
        // Fatal on purpose, like the size check below: the lines that follow index into the levels
        // and their values.
        ASSERT_EQ(levels.size(), 2u) << c.low << ".." << c.high;
        EXPECT_DOUBLE_EQ(levels[0].spacing, c.major) << c.low << ".." << c.high;
        ASSERT_EQ(levels[0].values.size(), c.majors.size()) << c.low << ".." << c.high;
        for (std::size_t i = 0; i < c.majors.size(); ++i) EXPECT_EQ(levels[0].values[i], c.majors[i]);
        EXPECT_DOUBLE_EQ(levels[1].spacing, c.minor) << c.low << ".." << c.high;
        EXPECT_EQ(levels[1].values.size(), c.minorCount) << c.low << ".." << c.high;
        for (double m : levels[1].values) {
            // Measured in major steps, a minor at 2.5 with majors 2 apart gives 1.25. A whole
            // number would mean two ticks drawn at one place.
            const double k = m / c.major;
            EXPECT_NE(k, std::round(k)) << "minor " << m << " sits on a major";
        }
    }
}

TEST(LinearTicks, ValuesAreTheNearestDoublesAndZeroIsExact) {
    const TickLevels levels = plot::linearTickValues(-0.35, 0.35, 560.0);
    ASSERT_FALSE(levels.empty());
    EXPECT_DOUBLE_EQ(levels[0].spacing, 0.1);
    const std::vector<double> expected{-0.3, -0.2, -0.1, 0.0, 0.1, 0.2, 0.3};
    EXPECT_EQ(levels[0].values, expected);   // exactly 0.3, not 3 * 0.1
    // -0.0 == 0.0 holds, so the comparison above cannot tell them apart. A negative zero could
    // show up as "-0" in a text, hence the look at its sign.
    EXPECT_FALSE(std::signbit(levels[0].values[3]));
}

// An empty, a reversed, a NaN and an infinite range all give an empty result rather than a level
// without values. NaN needs care when the guard is changed: ordered comparisons with it are false,
// so a test like high <= low alone lets it through.
TEST(LinearTicks, DegenerateRangesGiveNoTicks) {
    EXPECT_TRUE(plot::linearTickValues(1.0, 1.0, 300.0).empty());
    EXPECT_TRUE(plot::linearTickValues(2.0, 1.0, 300.0).empty());
    EXPECT_TRUE(plot::linearTickValues(0.0, NAN, 300.0).empty());
    EXPECT_TRUE(plot::linearTickValues(-INFINITY, 1.0, 300.0).empty());
}

// The range is given in decades, so 0 to 3 covers 1 to 1000. The first minor stands for 2, the
// last for 900.
TEST(LogTicks, DecadesWithMinorsWhileFewDecadesShow) {
    const TickLevels few = plot::logTickValues(0.0, 3.0, 400.0);
    ASSERT_EQ(few.size(), 2u);
    EXPECT_EQ(few[0].spacing, 1.0);
    EXPECT_EQ(few[0].values, (std::vector<double>{0, 1, 2, 3}));
    ASSERT_EQ(few[1].values.size(), 24u);   // 2..9 in each of three decades
    EXPECT_DOUBLE_EQ(few[1].values.front(), std::log10(2.0));
    EXPECT_DOUBLE_EQ(few[1].values.back(), 2.0 + std::log10(9.0));

    // Twenty decades on 400 px: every fifth decade, no minors.
    const TickLevels many = plot::logTickValues(-10.0, 10.0, 400.0);
    // When minors are dropped their level is missing altogether, so code that reads levels[1] has
    // to check the size first.
    ASSERT_EQ(many.size(), 1u);
    EXPECT_EQ(many[0].spacing, 5.0);
    EXPECT_EQ(many[0].values, (std::vector<double>{-10, -5, 0, 5, 10}));
}

// Fewer than two ordinary log ticks cannot show a scale, so the step is then taken in data values
// and the results are turned back into exponents. The second row does hold the decade 1000, but as
// a single tick that is not enough.
TEST(LogTicks, InsideOneDecadeWithoutItsTicksStepTheDataValues) {
    struct Case {
        const char* why;
        double low, high;            // data values
        std::vector<double> majors;  // the data values of the major ticks
    };
    const Case cases[] = {
        {"31 to 39 Hz: no decade or 2..9 tick inside", 31.0, 39.0, {32, 34, 36, 38}},
        {"a few hundredths around 1 kHz", 999.95, 1000.04, {999.96, 999.98, 1000, 1000.02, 1000.04}},
    };
    for (const Case& c : cases) {
        // The limits go in as exponents, and the ticks come back as exponents. The check below
        // raises ten to them and allows a relative error of 1e-9 for the way there and back.
        const TickLevels levels = plot::logTickValues(std::log10(c.low), std::log10(c.high), 300.0);
        ASSERT_EQ(levels.size(), 2u) << c.why;
        ASSERT_EQ(levels[0].values.size(), c.majors.size()) << c.why;
        for (std::size_t i = 0; i < c.majors.size(); ++i)
            EXPECT_NEAR(std::pow(10.0, levels[0].values[i]), c.majors[i], 1e-9 * c.majors[i]) << c.why;
        EXPECT_FALSE(levels[1].values.empty()) << c.why;
        for (const auto& level : levels)
            for (double v : level.values) {
                // The tick at 1000.04 lies on the upper limit itself, where rounding in the
                // logarithm may put it a hair outside. The slack of 1e-12 covers that.
                EXPECT_GE(v, std::log10(c.low) - 1e-12) << c.why;
                EXPECT_LE(v, std::log10(c.high) + 1e-12) << c.why;
            }
    }
    // With two of the 2..9 ticks inside, those stay the ticks (25 to 45 Hz: 30 and 40).
    const TickLevels minors = plot::logTickValues(std::log10(25.0), std::log10(45.0), 300.0);
    // Which level holds the two ticks does not matter here, so all levels are joined into one
    // list. Comparing the whole list also rules out further ticks between 25 and 45.
    std::vector<double> at;
    for (const auto& level : minors)
        for (double v : level.values) at.push_back(std::round(std::pow(10.0, v)));
    EXPECT_EQ(at, (std::vector<double>{30.0, 40.0}));
}

TEST(AxisTexts, LinearTextsMatchTheSpacing) {
    struct Case {
        std::vector<double> values;
        double spacing;
        QStringList texts;
    };
    // Decimals follow from the spacing: 0.25 needs two. In exponent form the spacing counts
    // relative to the power of ten, so 2e13 beside 1e15 is 0.02 and gives "1.02e+15", while 5e-6
    // beside 1e-5 is 0.5 and gives one decimal. The 1e-17 stands in for a zero with a rounding
    // error and must read as zero.
    const Case cases[] = {
        // Zero is written like its neighbours.
        {{0.0, 0.2, 0.4}, 0.2, {"0.0", "0.2", "0.4"}},
        {{-20.0, 0.0, 20.0}, 20.0, {"-20", "0", "20"}},
        {{1e-17, 0.5}, 0.5, {"0.0", "0.5"}},
        {{0.0, 0.05}, 0.05, {"0.00", "0.05"}},
        {{10.0, 10.1, 10.2}, 0.1, {"10.0", "10.1", "10.2"}},
        // The finest spacing of the texts decides for every one of them.
        {{10.0, 10.02, 10.04, 10.1}, 0.02, {"10.00", "10.02", "10.04", "10.10"}},
        // A step that is not a whole number of its first digit gets the digit it needs.
        {{0.0, 0.25, 0.5}, 0.25, {"0.00", "0.25", "0.50"}},
        {{1000.0, 1010.0}, 10.0, {"1000", "1010"}},
        // Exponent form keeps one number of mantissa decimals.
        {{1e15, 1.02e15, 1.1e15}, 2e13, {"1.00e+15", "1.02e+15", "1.10e+15"}},
        {{1e-5, 1.5e-5, 2e-5}, 5e-6, {"1.0e-05", "1.5e-05", "2.0e-05"}},
        // Zero among small values has no exponent worth reading.
        {{0.0, 2e-5}, 1e-5, {"0", "2e-05"}},
        {{-1e-5, 0.0, 1e-5}, 5e-6, {"-1.0e-05", "0", "1.0e-05"}},
    };
    const AxisItem axis(AxisItem::Orientation::Bottom);
    for (const Case& c : cases)
        EXPECT_EQ(axis.tickStrings(c.values, 1.0, c.spacing), c.texts) << c.texts.join(' ').toStdString();
}

TEST(AxisTexts, LogModeHandsOverToLogTickStrings) {
    // Replaces the log texts with a fixed word, which shows that tickStrings reaches the override
    // through a virtual call, and does so only after setLogMode(true).
    struct Shouting : AxisItem {
        using AxisItem::AxisItem;
        QStringList logTickStrings(const std::vector<double>& values, double, double) const override {
            return QStringList(static_cast<int>(values.size()), QStringLiteral("log"));
        }
    };
    Shouting axis(AxisItem::Orientation::Left);
    EXPECT_EQ(axis.tickStrings({1.0}, 1.0, 1.0), QStringList({"1"}));
    axis.setLogMode(true);
    EXPECT_EQ(axis.tickStrings({1.0, 2.0}, 1.0, 1.0), QStringList({"log", "log"}));
    // The plain log texts are the powers of ten.
    const AxisItem plain(AxisItem::Orientation::Left);
    // Called directly, logTickStrings takes exponents whatever mode the axis is in: 0, 2 and -1
    // become 1, 100 and 0.1.
    EXPECT_EQ(plain.logTickStrings({0.0, 2.0, -1.0}, 1.0, 1.0), QStringList({"1", "100", "0.1"}));
}

TEST(AxisTexts, OverlappingTextsAreLeftOutMajorsFirst) {
    AxisItem axis(AxisItem::Orientation::Bottom);
    axis.resize(400, 30);
    // At 40 px per unit the majors, 2 apart, are 80 px from each other, which is enough for all
    // six texts.
    axis.setRange(0.0, 10.0);
    const auto ticks = axis.ticks();
    ASSERT_FALSE(ticks.empty());
    // Majors come first and keep their texts; minors whose text would collide lose it.
    QStringList majors;
    for (const auto& t : ticks)
        if (t.major) majors << t.text;
    EXPECT_EQ(majors, QStringList({"0", "2", "4", "6", "8", "10"}));

    // Squeezed to 40 px the same range cannot show every major text.
    axis.resize(40, 30);
    // Ticks that lose their text stay in the list, so only non-empty texts count. Fewer than the
    // six majors seen at 400 px must remain, but at least one.
    int labelled = 0;
    for (const auto& t : axis.ticks()) labelled += t.text.isEmpty() ? 0 : 1;
    EXPECT_GE(labelled, 1);
    EXPECT_LT(labelled, 6);
}

TEST(AxisTexts, NoTwoDrawnTextsOverlap) {
    struct Case {
        bool log;
        double low, high, length;
    };
    // The log rows give exponents again: 1.3 to 4.3 is roughly 20 to 20000.
    for (const Case& c : {Case{false, 0.0, 1e6, 300.0}, Case{false, -0.001, 0.001, 150.0},
                          Case{true, 0.0, 3.0, 600.0}, Case{true, 1.3, 4.3, 200.0},
                          Case{true, -12.0, 12.0, 500.0}}) {
        AxisItem axis(AxisItem::Orientation::Bottom);
        axis.resize(c.length, 30);
        axis.setLogMode(c.log);
        axis.setRange(c.low, c.high);
        const QFontMetricsF metrics(axis.tickFont());
        std::vector<std::pair<double, double>> spans;
        for (const auto& t : axis.ticks()) {
            if (t.text.isEmpty()) continue;
            // Rebuilds the horizontal extent of each text from its tick: 500000 on 0 to 1e6 over
            // 300 px is centred at 150, with half the text's width to either side.
            const double at = (t.value - c.low) / (c.high - c.low) * c.length;
            const double half = metrics.horizontalAdvance(t.text) / 2;
            // Majors come before minors, so neighbours on the axis need not follow each other in
            // the list. Each text is therefore compared with all earlier ones; touching edges are
            // allowed.
            for (const auto& [a, b] : spans) EXPECT_TRUE(at + half <= a || at - half >= b) << t.text.toStdString();
            spans.emplace_back(at - half, at + half);
        }
        EXPECT_GE(spans.size(), 2u) << c.low << ".." << c.high;
    }
    // On a log axis over three decades the decades are written as plain powers of ten.
    AxisItem axis(AxisItem::Orientation::Bottom);
    axis.resize(600, 30);
    axis.setLogMode(true);
    axis.setRange(0.0, 3.0);
    QStringList majors;
    for (const auto& t : axis.ticks())
        if (t.major) majors << t.text;
    EXPECT_EQ(majors, QStringList({"1", "10", "100", "1000"}));
}

// The thickness of a left axis is its width, which has to grow with the texts. A fixed width then
// wins over the measured one, even with the doubled font still set.
TEST(AxisTexts, WiderTickFontWidensTheLeftAxis) {
    AxisItem axis(AxisItem::Orientation::Left);
    axis.resize(50, 300);
    axis.setRange(1000.0, 2000.0);
    const double before = axis.preferredThickness();
    QFont big = axis.tickFont();
    // pointSizeF() is -1 for a font sized in pixels, so doubling it relies on the tick font being
    // sized in points.
    big.setPointSizeF(big.pointSizeF() * 2);
    axis.setTickFont(big);
    EXPECT_GT(axis.preferredThickness(), before + 5);
    axis.setFixedWidth(33);
    EXPECT_EQ(axis.preferredThickness(), 33.0);
}

// Digits after the decimal point of a tick text (of its mantissa in exponent form).
int decimalsOf(const QString& text) {
    // Text without an exponent passes through whole. For "1.02e+15" the mantissa is "1.02", four
    // characters with the point at index 1, so 4 - 1 - 1 = 2 decimals; without a point the answer
    // is 0.
    const QString mantissa = text.section(QLatin1Char('e'), 0, 0);
    const int point = mantissa.indexOf(QLatin1Char('.'));
    return point < 0 ? 0 : static_cast<int>(mantissa.size()) - point - 1;
}

// Sweeps 15 ranges over 11 lengths from 60 px up, each 1.37 times the one before, so that many
// different spacings come up, with and without minor texts.
TEST(AxisTexts, EveryTextOfAnAxisHasTheSameDecimals) {
    struct Case {
        double low, high;
    };
    // Take care when adding a range around zero with very small steps: beside texts like "1.0e-05"
    // zero is written "0", which has no decimals and would fail the comparison below. The row from
    // 1e-5 to 3e-5 stays clear of zero.
    const Case ranges[] = {{10.0, 11.0},  {9.98, 10.13}, {10.0, 10.1},  {0.0, 1.0},     {-0.35, 0.35},
                           {0.0, 2.5},    {99.5, 100.6}, {1e-5, 3e-5},  {-2e-3, 7e-3},  {1e15, 1.3e15},
                           {5e6, 5.2e6},  {0.3, 0.9},    {-1.0, 1e-3}, {1000.0, 1001.0}, {-12.5, 7.25}};
    for (const Case& r : ranges) {
        for (double length = 60.0; length <= 1600.0; length *= 1.37) {
            AxisItem axis(AxisItem::Orientation::Bottom);
            axis.resize(length, 30);
            axis.setRange(r.low, r.high);
            QStringList texts;
            std::vector<double> values;
            for (const auto& t : axis.ticks()) {
                // Skipping happens before both lists grow, so texts[i] and values[i] belong to the
                // same tick.
                if (t.text.isEmpty()) continue;
                texts << t.text;
                values.push_back(t.value);
            }
            const std::string where = std::to_string(r.low) + ".." + std::to_string(r.high) + " on " +
                                      std::to_string(length) + " px: " + texts.join(' ').toStdString();
            // Fatal because texts.front() below needs at least one text.
            ASSERT_GE(texts.size(), 1) << where;
            for (const QString& t : texts) EXPECT_EQ(decimalsOf(t), decimalsOf(texts.front())) << where;
            // Different ticks read differently.
            for (int i = 0; i < texts.size(); ++i) {
                for (int j = i + 1; j < texts.size(); ++j) {
                    // Only ticks at different values have to differ in text; rounding two of them
                    // to the same number would mislabel the axis.
                    if (values[static_cast<std::size_t>(i)] != values[static_cast<std::size_t>(j)]) {
                        EXPECT_NE(texts[i], texts[j]) << where;
                    }
                }
            }
        }
    }
}

TEST(AxisTexts, MinorTextsAndMajorTextsAgree) {
    // Majors a tenth apart with minors wide enough to carry texts: every text of the axis gets
    // the minors' two decimals, not "10.0 10.04 10.1".
    struct Wide : AxisItem {
        using AxisItem::AxisItem;
        // Ignores range and length and returns fixed levels, so the outcome depends on the writing
        // of the texts alone and not on the choice of steps.
        TickLevels tickValues(double, double, double) const override {
            return {plot::TickLevel{0.1, {10.0, 10.1}}, plot::TickLevel{0.02, {10.02, 10.04, 10.06, 10.08}}};
        }
    };
    Wide axis(AxisItem::Orientation::Bottom);
    // 1000 px for a range of 0.12 puts ticks 0.02 apart about 167 px from each other, so no text
    // is lost to overlap.
    axis.resize(1000, 30);
    axis.setRange(9.99, 10.11);
    QStringList texts;
    for (const auto& t : axis.ticks()) texts << t.text;
    // The order is that of the levels, both majors first and then the minors, not the order along
    // the axis.
    EXPECT_EQ(texts, QStringList({"10.00", "10.10", "10.02", "10.04", "10.06", "10.08"}));
}

}  // namespace
