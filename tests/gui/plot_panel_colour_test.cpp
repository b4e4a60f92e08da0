// The colour range of an image: the full range of its finite levels, the toolbar's texts, the
// levels typed into the two fields and the "Full range" button.

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "panel_fixture.hpp"
#include "plot/colour_bar.hpp"
#include "plot/image_item.hpp"

namespace {

using namespace panel_fixture;

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();

class ColourTest : public PanelFixture {
protected:
    // Takes the four levels of a 2 by 2 image. The view id is the same on each call, so levels
    // typed after one call are still in force after the next.
    void show(std::vector<double> z4)
    {
        panel->set_image(make_image({1, 2}, {1, 2}, std::move(z4)), "t", "f", "dB", "id");
    }
    std::pair<double, double> levels() const
    {
        return {panel->colour_bar()->lowLevel(), panel->colour_bar()->highLevel()};
    }
    std::pair<QString, QString> fields() const
    {
        return {panel->z_low()->text(), panel->z_high()->text()};
    }
    // setText does not emit editingFinished, so both texts are in place before the one signal
    // makes the panel read them as a pair.
    void type(const char* low, const char* high)
    {
        panel->z_low()->setText(QString::fromUtf8(low));
        panel->z_high()->setText(QString::fromUtf8(high));
        // What pressing Return in a field does.
        emit panel->z_high()->editingFinished();
    }
};

TEST_F(ColourTest, FullRangeOfTheFiniteLevels)
{
    struct Case {
        const char* what;
        std::vector<double> z;
        std::pair<double, double> range;
        std::pair<QString, QString> texts;
    };
    // Equal levels get half a unit on either side, as -40 gives -40.5 to -39.5, and an image of no
    // finite level gets 0 to 1. The fields round to four significant digits, while the levels keep
    // their full value: 123456 reads 1.235e+05.
    const Case cases[] = {
        {"spread", {-62.25, 3, -10, 0.5}, {-62.25, 3.0}, {"-62.25", "3"}},
        {"all equal", {-40, -40, -40, -40}, {-40.5, -39.5}, {"-40.5", "-39.5"}},
        {"no finite level", {NaN, INF, -INF, NaN}, {0.0, 1.0}, {"0", "1"}},
        {"finite ones only", {NaN, -3, INF, 7}, {-3.0, 7.0}, {"-3", "7"}},
        {"four digits", {0.00001234, 123456, 1, 2}, {0.00001234, 123456.0},
         {"1.234e-05", "1.235e+05"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        panel->set_image(make_image({1, 2}, {1, 2}, c.z), "t", "f", "dB",
                         std::string(c.what));  // a new id resets the levels
        // The panel, the colour bar and the image item each report the range, and all must agree
        // exactly, or the bar would describe other colours than the image shows.
        EXPECT_EQ(panel->data_colour_range(), c.range);
        EXPECT_EQ(levels(), c.range);
        EXPECT_EQ(panel->image_item()->lowLevel(), c.range.first);
        EXPECT_EQ(panel->image_item()->highLevel(), c.range.second);
        EXPECT_EQ(fields(), c.texts);
    }
}

TEST_F(ColourTest, AnImageThatCarriesTheRangeOfItsLevelsIsNotScanned)
{
    struct Case {
        const char* what;
        gui::LevelRange carried;
        std::pair<double, double> range;
    };
    // The levels themselves span -62.25 to 3: a range taken from them would show it.
    const Case cases[] = {
        {"the carried range", {-10.0, 20.0}, {-10.0, 20.0}},
        {"no finite level", {}, {0.0, 1.0}},
        {"all levels equal", {-40.0, -40.0}, {-40.5, -39.5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // make_image returns a pointer to a const record, so the record is copied to set its
        // range.
        auto image = std::make_shared<gui::ImageRecord>(
            *make_image({1, 2}, {1, 2}, {-62.25, 3, -10, 0.5}));
        // An empty range still counts as carried: the second case must give 0 to 1, not the -62.25
        // to 3 of the levels.
        image->z_range = c.carried;
        panel->set_image(image, "t", "f", "dB", std::string(c.what));
        EXPECT_EQ(panel->data_colour_range(), c.range);
        EXPECT_EQ(levels(), c.range);
    }
}

TEST_F(ColourTest, TypedLevelsApplyOrRestore)
{
    struct Case {
        const char* what;
        const char* low;
        const char* high;
        std::pair<double, double> levels;
        std::pair<QString, QString> texts;
    };
    // The image's full range is -50 to 0 before each case.
    const Case cases[] = {
        {"a good pair", "-45", "-5", {-45, -5}, {"-45", "-5"}},
        {"blanks around, exponent", "  -4.5e1 ", " +1e1", {-45, 10}, {"-45", "10"}},
        {"high shown in four digits", "-10", "12345.6", {-10, 12345.6}, {"-10", "1.235e+04"}},
        {"low above high", "-5", "-45", {-50, 0}, {"-50", "0"}},
        {"equal ends", "-5", "-5", {-50, 0}, {"-50", "0"}},
        {"decimal comma", "-4,5", "0", {-50, 0}, {"-50", "0"}},
        {"empty end", "", "-5", {-50, 0}, {"-50", "0"}},
        {"not a number", "nan", "5", {-50, 0}, {"-50", "0"}},
        {"infinite end", "-20", "inf", {-50, 0}, {"-50", "0"}},
        {"too large to be finite", "-20", "1e400", {-50, 0}, {"-50", "0"}},
        {"text", "low", "high", {-50, 0}, {"-50", "0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        show({-50, -20, -10, 0});
        // The redraw keeps the id and with it the levels of the case before, so the click is what
        // brings back -50 to 0.
        panel->full_range_button()->click();
        type(c.low, c.high);
        EXPECT_EQ(levels(), c.levels);
        // A rejected pair must also rewrite the texts, or the fields would show levels that are
        // not in force.
        EXPECT_EQ(fields(), c.texts);
    }
}

TEST_F(ColourTest, ACommaTypedAtTheKeyboardNeverBecomesADigitGroup)
{
    show({-50, -20, -10, 0});
    panel->z_low()->clear();
    // Real key events pass through the field's own input handling, which setText in type() goes
    // around.
    QTest::keyClicks(panel->z_low(), "-4,5");
    QTest::keyClick(panel->z_low(), Qt::Key_Return);
    // "-4,5" is no number: the levels in force come back instead of a silent -45.
    EXPECT_EQ(levels(), std::pair(-50.0, 0.0));
    EXPECT_EQ(fields(), std::pair(QString("-50"), QString("0")));
    // Once the field is edited to a number, it applies as typed.
    panel->z_low()->clear();
    QTest::keyClicks(panel->z_low(), "-4.5");
    QTest::keyClick(panel->z_low(), Qt::Key_Return);
    // The high field still reads 0 from the restore, so the pair applied is -4.5 and 0.
    EXPECT_EQ(levels(), std::pair(-4.5, 0.0));
}

TEST_F(ColourTest, RestoringKeepsTheLevelsInForce)
{
    show({-50, -20, -10, 0});
    // This pair differs from the full range of -50 to 0, so the checks below can tell a restore of
    // the levels in force from a reset.
    type("-30", "-20");
    type("-10", "-40");  // wrong order: the typed levels in force come back
    EXPECT_EQ(levels(), std::pair(-30.0, -20.0));
    EXPECT_EQ(fields(), std::pair(QString("-30"), QString("-20")));
    panel->full_range_button()->click();
    EXPECT_EQ(levels(), std::pair(-50.0, 0.0));
    EXPECT_EQ(fields(), std::pair(QString("-50"), QString("0")));
}

TEST_F(ColourTest, WithoutAnImageTheControlsDoNothing)
{
    show({-50, -20, -10, 0});
    // Drawing curves takes the image away, but the colour bar can still be read and holds the last
    // levels.
    draw({make_curve(0, "a", {0, 1}, {0, 1})}, "id");
    const auto before = levels();
    panel->z_low()->setText("-1");
    panel->z_high()->setText("1");
    // Both handlers are called directly. The texts -1 and 1 would make a valid pair, so unchanged
    // levels show that the absent image is what stops them, and the fields keep what was typed.
    panel->typed_colour_range();
    panel->full_colour_range();
    EXPECT_EQ(levels(), before);
    EXPECT_EQ(fields(), std::pair(QString("-1"), QString("1")));
}

}  // namespace
