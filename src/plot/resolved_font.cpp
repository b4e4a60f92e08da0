#include "plot/resolved_font.hpp"

namespace plot {

QFont resolvedFont(const QFont& font) {
    // A default QFont holds the application font's values in every field.
    QFont resolved = font.resolve(QFont());
    resolved.setResolveMask(QFont::AllPropertiesResolved);
    return resolved;
}

QFont resolvedFont(double pointSize) {
    QFont font;
    font.setPointSizeF(pointSize);
    return resolvedFont(font);
}

}  // namespace plot
