#pragma once
// The program's fixed look: text and accent colours, the curve colours, the application style
// sheet and the plotting layer's global options. Nothing here changes while the program runs.

#include "plot/style.hpp"

#include <QColor>
#include <QString>

#include <array>
#include <optional>
#include <string_view>

namespace gui {

// Colour texts are "#" and six hexadecimal digits (red, green, blue), lower case.
inline constexpr std::string_view TEXT = "#1f2733";
inline constexpr std::string_view ACCENT = "#2563eb";

// The first equals ACCENT, the last the style sheet's muted text colour.
inline constexpr std::array<std::string_view, 8> CURVES = {
    "#2563eb", "#e4572e", "#17956b", "#9b4dca", "#d99a00", "#0e9fb5", "#c2255c", "#5b6472",
};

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

}  // namespace gui
