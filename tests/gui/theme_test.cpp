/*
 * Pins the look that the widgets and plots share: the style sheet text, the colour constants, the
 * colour parser and the style handed to plots. The sheet is compared with a second copy written
 * out here, matched line by line against a pattern, and converted to a QString and back. Colour
 * strings go through parse_colour, which answers malformed text with an empty optional, and
 * to_qcolor, which answers it with an invalid QColor. One test renders a plot into an image and
 * reads the pixels back, so it covers the drawing as well as the style's values.
 */
#include "gui/theme.hpp"

#include "plot/plot_widget.hpp"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>
#include <regex>
#include <string>
#include <string_view>

namespace {

// Written out independently of the header, as the sheet must read character for character.
constexpr std::string_view EXPECTED_STYLE = R"(
QWidget { background: #f7f8fa; color: #1f2733; font-family: 'Segoe UI'; font-size: 13px; }
QLabel, QCheckBox { background: transparent; }
QLabel#title { font-size: 26px; font-weight: 600; }
QLabel#muted { color: #5b6472; }
QPushButton { background: white; border: 1px solid #d5d9e0; border-radius: 6px; padding: 5px 12px; }
QPushButton:hover { border-color: #2563eb; }
QPushButton:checked { background: #2563eb; border-color: #2563eb; color: white; }
QPushButton:disabled { background: #eef0f3; color: #9aa2ae; }
QPushButton#card { font-size: 15px; padding: 22px; text-align: left; }
QTableWidget { background: white; border: 1px solid #d5d9e0; gridline-color: #eceef2; }
QHeaderView::section { background: #eef0f3; border: none; padding: 5px; }
QLineEdit { background: white; border: 1px solid #d5d9e0; border-radius: 4px; padding: 3px 6px; }
QComboBox, QSpinBox, QDoubleSpinBox { background: white; }
QComboBox QLineEdit, QSpinBox QLineEdit { border: none; padding: 0; }
QListWidget { background: white; border: 1px solid #d5d9e0; }
QCheckBox::indicator { width: 13px; height: 13px; border: 1px solid #9aa2ae; border-radius: 3px; background: white; }
QCheckBox::indicator:checked { background: #2563eb; border-color: #2563eb; }
QTabWidget::pane { border: 1px solid #d5d9e0; }
QTabBar::tab { padding: 7px 18px; background: #eef0f3; }
QTabBar::tab:selected { background: white; color: #2563eb; }
QMenu, QMenu::item { background: white; }
QMenu::item:selected { background: #2563eb; color: white; }
QMenu::item:disabled { color: #9aa2ae; }
)";

// An edit to the sheet has to be made in the header and in EXPECTED_STYLE alike, and the length
// checked here and in the QString test has to follow it.
TEST(Style, MatchesTheSheetByteForByte)
{
    EXPECT_EQ(gui::STYLE, EXPECTED_STYLE);
    EXPECT_EQ(gui::STYLE.size(), 1540u);
    // Calling front() or back() on an empty view is undefined, so an empty sheet has to end the
    // test here.
    ASSERT_FALSE(gui::STYLE.empty());
    EXPECT_EQ(gui::STYLE.front(), '\n');
    EXPECT_EQ(gui::STYLE.back(), '\n');
    // Where char is signed, a byte such as 0xC3 reads as -61 and would pass a plain comparison
    // with 128. The cast makes it 195, which is refused.
    EXPECT_TRUE(std::all_of(gui::STYLE.begin(), gui::STYLE.end(),
                            [](char c) { return static_cast<unsigned char>(c) < 128; }));
}

TEST(Style, HoldsTwentyThreeWellFormedRulesOneALine)
{
    // Each line: selector, " { ", declarations ending in ";" and separated by one blank, " }".
    const std::regex rule(R"(^[^{}\n]+ \{ ([a-z-]+: [^;{}]+; )+\}$)");
    // Without the leading newline the first line is a rule and not an empty line, which the
    // pattern would refuse. The closing newline stays, because the loop expects one after each
    // rule.
    const std::string sheet(gui::STYLE.substr(1));
    int rules = 0;
    std::size_t start = 0;
    while (start < sheet.size()) {
        const std::size_t end = sheet.find('\n', start);
        // This must stop the test: with end at npos, end + 1 wraps round to 0 and the loop would
        // start again from the first line for ever.
        ASSERT_NE(end, std::string::npos);
        const std::string line = sheet.substr(start, end - start);
        EXPECT_TRUE(std::regex_match(line, rule)) << line;
        ++rules;
        start = end + 1;
    }
    EXPECT_EQ(rules, 23);
}

TEST(Style, QtReadsItAsAStyleSheetString)
{
    const QString sheet = gui::style_sheet();
    // QString counts UTF-16 units and the sheet counts bytes. The two numbers agree only because
    // the sheet is pure ASCII.
    EXPECT_EQ(sheet.size(), 1540);
    EXPECT_EQ(sheet.toStdString(), std::string(gui::STYLE));
}

TEST(Colours, ConstantsAndCurveTable)
{
    EXPECT_EQ(gui::TEXT, "#1f2733");
    EXPECT_EQ(gui::ACCENT, "#2563eb");
    const std::string_view expected[] = {"#2563eb", "#e4572e", "#17956b", "#9b4dca",
                                         "#d99a00", "#0e9fb5", "#c2255c", "#5b6472"};
    // Guards the indexing below, which runs to a fixed 8 and would read past the end of a shorter
    // table.
    ASSERT_EQ(gui::CURVES.size(), 8u);
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(gui::CURVES[i], expected[i]) << i;
    }
    EXPECT_EQ(gui::CURVES.front(), gui::ACCENT);
}

// The % of C++ keeps the sign of the dividend, so -13 % 8 is -5, and adding 8 gives index 3,
// "#9b4dca". The extremes are exact too: LLONG_MAX leaves 7 and LLONG_MIN leaves 0, and negating
// LLONG_MIN on the way would overflow.
TEST(Colours, CurveColourTakesANonNegativeRemainder)
{
    struct Case {
        long long k;
        std::string_view colour;
    };
    const Case cases[] = {
        {0, "#2563eb"},         {8, "#2563eb"},        {13, "#0e9fb5"},
        {7, "#5b6472"},         {-1, "#5b6472"},       {-8, "#2563eb"},
        {-9, "#5b6472"},        {-13, "#9b4dca"},      {1000001, "#e4572e"},
        {LLONG_MAX, "#5b6472"}, {LLONG_MIN, "#2563eb"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(gui::curve_colour(c.k), c.colour) << c.k;
    }
}

// Six digits mean an opaque colour with alpha 255. With eight, the last pair is the alpha, so
// "#2563eb40" gives 0x40, where Qt would take the leading 0x25 as alpha. Digits of either case are
// accepted, even mixed.
TEST(Colours, ParsesSixAndEightDigitsWithAlphaLast)
{
    struct Case {
        std::string_view text;
        int r, g, b, a;
    };
    const Case cases[] = {
        {"#2563eb", 0x25, 0x63, 0xeb, 255},
        {"#000000", 0, 0, 0, 255},
        {"#FFFFFF", 255, 255, 255, 255},
        {"#2563eb40", 0x25, 0x63, 0xeb, 0x40},
        {"#11223300", 0x11, 0x22, 0x33, 0},
        {"#aAbBcCdD", 0xaa, 0xbb, 0xcc, 0xdd},
    };
    for (const Case& c : cases) {
        const auto colour = gui::parse_colour(c.text);
        ASSERT_TRUE(colour.has_value()) << c.text;
        EXPECT_EQ(colour->red(), c.r) << c.text;
        EXPECT_EQ(colour->green(), c.g) << c.text;
        EXPECT_EQ(colour->blue(), c.b) << c.text;
        EXPECT_EQ(colour->alpha(), c.a) << c.text;
    }
    // The reason for our own parser: Qt puts the alpha first.
    EXPECT_NE(QColor(QStringLiteral("#2563eb40")).alpha(), 0x40);
}

TEST(Colours, RefusesMalformedTexts)
{
    // Several of these have a valid length and fail only on their characters: "#-12345" and
    // "#0x2563" are seven long and hold a sign or prefix that number-reading functions such as
    // strtol accept. "white" is a name QColor itself would know, but here only the hexadecimal
    // form counts.
    const std::string_view bad[] = {
        "",          "#",          "2563eb",    "#2563e",    "#2563eb4",  "#2563eb401",
        "#25 3eb",   "#2563eg",    "#2563eb4g", "##2563eb",  "#-12345",   "#0x2563",
        "white",     "#2563eb\n",  " #2563eb",
    };
    for (std::string_view text : bad) {
        EXPECT_FALSE(gui::parse_colour(text).has_value()) << '"' << text << '"';
        EXPECT_FALSE(gui::to_qcolor(text).isValid()) << '"' << text << '"';
    }
    // A text cut short inside a larger buffer is read only as far as its view goes.
    const std::string_view cut = std::string_view("#2563eb40").substr(0, 7);
    // The buffer goes on with "40" after the view's seven characters. A parser that read on to the
    // terminating zero would return alpha 0x40 in place of 255.
    ASSERT_TRUE(gui::parse_colour(cut).has_value());
    EXPECT_EQ(gui::parse_colour(cut)->alpha(), 255);
}

TEST(Colours, EveryConstantParses)
{
    EXPECT_EQ(gui::to_qcolor(gui::TEXT), QColor(0x1f, 0x27, 0x33));
    EXPECT_EQ(gui::to_qcolor(gui::ACCENT), QColor(0x25, 0x63, 0xeb));
    for (std::string_view colour : gui::CURVES) {
        EXPECT_TRUE(gui::parse_colour(colour).has_value()) << colour;
    }
}

TEST(PlotLook, PlotsAreWhiteWithAxesInTheTextColour)
{
    const plot::Style style = gui::plot_style();
    EXPECT_EQ(style.background, QColor(Qt::white));
    EXPECT_EQ(style.foreground, QColor(0x1f, 0x27, 0x33));
    EXPECT_TRUE(style.antialias);

    plot::PlotWidget widget(nullptr, nullptr, nullptr, style);
    widget.resize(400, 300);
    // No curve is added, so the middle of the view box shows bare background, apart from what the
    // axes draw, and can be compared with plain white below.
    ASSERT_TRUE(widget.viewBox()->setRange(plot::Span{0.0, 10.0}, plot::Span{0.0, 10.0}, 0.0));
    const QImage grabbed = widget.renderImage();
    EXPECT_EQ(grabbed.pixel(widget.viewBox()->sceneBoundingRect().center().toPoint()),
              QColor(Qt::white).rgb());
    EXPECT_EQ(grabbed.pixel(1, 1), QColor(Qt::white).rgb());

    // Every pixel the left axis draws is the text colour, or that colour blended with the
    // white background by antialiasing: the same share of it in all three primaries.
    const QRect axis = widget.plotItem()->leftAxis()->sceneBoundingRect().toAlignedRect().intersected(
        grabbed.rect());
    double strongest = 0.0;
    for (int y = axis.top(); y <= axis.bottom(); ++y) {
        for (int x = axis.left(); x <= axis.right(); ++x) {
            const QColor c = QColor::fromRgb(grabbed.pixel(x, y));
            // The share of text colour in the pixel, worked out from red alone: 0 for white, 1 for
            // full text colour. A half-covered pixel is about (143, 147, 153): red gives 112 / 224
            // = 0.5, so green must lie 108 and blue 102 below 255. The tolerance of 3 absorbs the
            // rounding of the three channels.
            const double share = (255.0 - c.red()) / (255.0 - 0x1f);
            EXPECT_NEAR(255.0 - c.green(), share * (255.0 - 0x27), 3.0) << x << ", " << y;
            EXPECT_NEAR(255.0 - c.blue(), share * (255.0 - 0x33), 3.0) << x << ", " << y;
            strongest = std::max(strongest, share);
        }
    }
    // A blank axis would satisfy the loop with a share of 0 everywhere, so at least one pixel must
    // come close to the full text colour.
    EXPECT_GT(strongest, 0.9);
}

}  // namespace

TEST(Theme, PanelColoursParseAndLayersStackAboveTheData)
{
    struct Colour {
        std::string_view text;
        int alpha;
        const char* why;
    };
    const Colour colours[] = {
        {gui::LEGEND_FILL, 0xd0, "the legend lets curves show through"},
        {gui::HOVER_FILL, 0xf0, "the hover box is nearly opaque"},
        {gui::HOVER_BORDER, 255, "a border without alpha"},
        {gui::LABEL_FILL, 0xe0, "label notes"},
        {gui::DOT_OUTLINE, 255, "dot outlines"},
        {gui::REGION_FILL, 0x22, "the range band is faint"},
        {gui::REGION_HOVER_FILL, 0x33, "and a little less so under the mouse"},
    };
    for (const Colour& c : colours) {
        const std::optional<QColor> parsed = gui::parse_colour(c.text);
        ASSERT_TRUE(parsed.has_value()) << c.why;
        EXPECT_EQ(parsed->alpha(), c.alpha) << c.why;
    }
    // rgb() leaves the alpha out and reports the colour as opaque, so the faint region fill can be
    // compared with the solid accent.
    EXPECT_EQ(gui::parse_colour(gui::REGION_FILL)->rgb(), gui::to_qcolor(gui::ACCENT).rgb());
    // The order is strict from the data at 0 upwards: region, then labels, then the hover box.
    // Equal values would leave the stacking to the order of insertion.
    EXPECT_LT(0.0, gui::REGION_Z);
    EXPECT_LT(gui::REGION_Z, gui::LABEL_Z);
    EXPECT_LT(gui::LABEL_Z, gui::HOVER_Z);
    // The plot's own texts use the family the style sheet gives every widget.
    EXPECT_NE(gui::STYLE.find("font-family: '" + std::string(gui::FONT_FAMILY) + "';"),
              std::string_view::npos);
    EXPECT_EQ(gui::font_family().toStdString(), std::string(gui::FONT_FAMILY));
}
