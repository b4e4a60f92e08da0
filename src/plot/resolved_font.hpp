#pragma once
// Every text of the plot is measured and painted in one and the same font. A QFont leaves
// the fields it was not given open, and a painter fills those from whatever it paints on (a
// widget's font, which a style sheet sets, or an image's default), so a box measured with the
// font alone would not fit the text painted into it. The items therefore keep their fonts
// resolved: the given fields stay, the others come from the application font, and all are
// marked as set, so that no painter changes any of them. A plot then reads the same on screen,
// grabbed or rendered into an image, whatever style sheet lies over its widget.

#include <QFont>

namespace plot {

QFont resolvedFont(const QFont& font);

// The application font at the given size in points, resolved.
QFont resolvedFont(double pointSize);

}  // namespace plot
