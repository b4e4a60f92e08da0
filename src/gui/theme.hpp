#pragma once
// The program's fixed look: text and accent colours, the curve colours, the colours, stacking
// and font of the plot panel's own items, the application style sheet and the plotting layer's
// global options. Nothing here changes while the program runs.

#include "plot/style.hpp"

#include <QColor>
#include <QString>

#include <array>
#include <optional>
#include <string_view>

namespace gui {

// Colour texts are "#" and six hexadecimal digits (red, green, blue), lower case, or eight with
// the alpha last.
inline constexpr std::string_view TEXT = "#1f2733";
inline constexpr std::string_view ACCENT = "#2563eb";

// The first equals ACCENT, the last the style sheet's muted text colour.
inline constexpr std::array<std::string_view, 8> CURVES = {
    "#2563eb", "#e4572e", "#17956b", "#9b4dca", "#d99a00", "#0e9fb5", "#c2255c", "#5b6472",
};

// The plot panel's own items. Colours over the data carry an alpha (the last two digits), so
// the curves stay visible through them.
inline constexpr std::string_view LEGEND_FILL = "#ffffffd0";
inline constexpr std::string_view HOVER_FILL = "#fffffff0";
inline constexpr std::string_view HOVER_BORDER = "#d5d9e0";  // the style sheet's border colour
inline constexpr std::string_view LABEL_FILL = "#ffffffe0";  // a note's border: its curve's colour
inline constexpr std::string_view DOT_OUTLINE = "#ffffff";   // round the hover and label dots
inline constexpr std::string_view REGION_FILL = "#2563eb22";        // ACCENT, faint
inline constexpr std::string_view REGION_HOVER_FILL = "#2563eb33";  // a little less faint
inline constexpr double GRID_ALPHA = 0.18;  // opacity of the grid lines

// Stacking of the panel's items above the data, which lie at 0: the range band, then the point
// labels, then the hover readout on top of everything.
inline constexpr double REGION_Z = 20.0;
inline constexpr double LABEL_Z = 50.0;
inline constexpr double HOVER_Z = 100.0;

// The font family of the tick numbers and the row names, the style sheet's own.
inline constexpr std::string_view FONT_FAMILY = "Segoe UI";

// The application style sheet, set by the main window on itself so that it reaches every
// widget and dialog under it. Plain ASCII; it begins and ends with a line break.
inline constexpr std::string_view STYLE =
    "\n"
    "QWidget { background: #f7f8fa; color: #1f2733; font-family: 'Segoe UI'; font-size: 13px; }\n"
    "QLabel, QCheckBox { background: transparent; }\n"
    "QLabel#title { font-size: 26px; font-weight: 600; }\n"
    "QLabel#muted { color: #5b6472; }\n"
    "QPushButton { background: white; border: 1px solid #d5d9e0; border-radius: 6px; padding: 5px 12px; }\n"
    "QPushButton:hover { border-color: #2563eb; }\n"
    "QPushButton:checked { background: #2563eb; border-color: #2563eb; color: white; }\n"
    "QPushButton:disabled { background: #eef0f3; color: #9aa2ae; }\n"
    "QPushButton#card { font-size: 15px; padding: 22px; text-align: left; }\n"
    "QTableWidget { background: white; border: 1px solid #d5d9e0; gridline-color: #eceef2; }\n"
    "QHeaderView::section { background: #eef0f3; border: none; padding: 5px; }\n"
    "QLineEdit { background: white; border: 1px solid #d5d9e0; border-radius: 4px; padding: 3px 6px; }\n"
    "QComboBox, QSpinBox, QDoubleSpinBox { background: white; }\n"
    "QComboBox QLineEdit, QSpinBox QLineEdit { border: none; padding: 0; }\n"
    "QListWidget { background: white; border: 1px solid #d5d9e0; }\n"
    "QCheckBox::indicator { width: 13px; height: 13px; border: 1px solid #9aa2ae; border-radius: 3px; background: white; }\n"
    "QCheckBox::indicator:checked { background: #2563eb; border-color: #2563eb; }\n"
    "QTabWidget::pane { border: 1px solid #d5d9e0; }\n"
    "QTabBar::tab { padding: 7px 18px; background: #eef0f3; }\n"
    "QTabBar::tab:selected { background: white; color: #2563eb; }\n"
    "QMenu, QMenu::item { background: white; }\n"
    "QMenu::item:selected { background: #2563eb; color: white; }\n"
    "QMenu::item:disabled { color: #9aa2ae; }\n";

// The colour of channel (or curve) number k: CURVES at k modulo 8, the remainder taken
// non-negative, so that a colour depends on the number alone.
std::string_view curve_colour(long long k);

// Reads "#RRGGBB" or "#RRGGBBAA" (alpha last, either case). Qt's own QColor("#...") reads
// eight digits as AARRGGBB, so every colour text of this program goes through here.
// Anything else gives no value.
std::optional<QColor> parse_colour(std::string_view text);

// parse_colour for texts known to be good (the constants above); an invalid QColor otherwise.
QColor to_qcolor(std::string_view text);

// The plotting layer's global options, handed to every plot widget: white background,
// axes, tick texts and default texts in TEXT, lines antialiased.
plot::Style plot_style();

// STYLE as the QString that QWidget::setStyleSheet takes.
QString style_sheet();

// FONT_FAMILY as the QString that QFont takes.
QString font_family();

}  // namespace gui
