#pragma once
// Plain value types for view ranges (view coordinates: data values, or their log10 on a
// logarithmic axis).

namespace plot {

struct Span {
    double low = 0.0;
    double high = 1.0;
    double size() const { return high - low; }
    bool operator==(const Span&) const = default;
};

struct ViewRange {
    Span x;
    Span y;
    bool operator==(const ViewRange&) const = default;
};

// Maps view coordinates to the view box's pixel coordinates (origin top left, y down) and
// back, in double precision.
struct ViewTransform {
    double x0 = 0.0;     // view x at pixel 0
    double y1 = 1.0;     // view y at pixel 0 (the top)
    double sx = 1.0;     // pixels per view unit in x
    double sy = 1.0;     // pixels per view unit in y (positive; pixel y grows downwards)

    double px(double x) const { return (x - x0) * sx; }
    double py(double y) const { return (y1 - y) * sy; }
    double vx(double px) const { return x0 + px / sx; }
    double vy(double py) const { return y1 - py / sy; }
};

}  // namespace plot
