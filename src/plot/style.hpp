#pragma once
// The global look of a plot, handed to every plot widget at construction instead of being kept
// in mutable global state.

#include <QColor>

namespace plot {

struct Style {
    QColor background{Qt::white};    // scene and plot area
    QColor foreground{0x33, 0x33, 0x33};  // axis lines, tick marks, tick texts, default texts
    bool antialias = true;           // smooth lines and markers
};

}  // namespace plot
