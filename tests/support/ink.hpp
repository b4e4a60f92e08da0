#pragma once
// Where a colour was painted in an image: the bounding rectangle of the pixels near it. Used to
// compare the text a painter really drew with the box that was measured for it.

#include <QColor>
#include <QImage>
#include <QRect>

#include <algorithm>
#include <cstdlib>

namespace test_support {

// The smallest rectangle holding every pixel of `region` whose channels all lie within
// `tolerance` of `ink`; an empty rectangle when there is none. Only the solid strokes of a text
// count: its antialiased edges, blended with the background, fall outside the tolerance.
inline QRect ink_bounds(const QImage& image, const QRect& region, QColor ink, int tolerance = 60)
{
    const QRect inside = region.intersected(image.rect());
    int left = inside.right() + 1;
    int right = inside.left() - 1;
    int top = inside.bottom() + 1;
    int bottom = inside.top() - 1;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - ink.red()) <= tolerance &&
                std::abs(c.green() - ink.green()) <= tolerance &&
                std::abs(c.blue() - ink.blue()) <= tolerance) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    if (right < left) return QRect();
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

}  // namespace test_support
