#pragma once
// The plot panel's two axes: a bottom axis that writes plain numbers (20, 50, 100, 200) at the
// 1, 2 and 5 of each decade on a logarithmic scale instead of powers of ten, and a left axis
// that does the same and, while an image with named rows is shown, writes one tick per
// visible named row instead of its own ticks.

#include "plot/axis_item.hpp"

#include <QString>
#include <QStringList>

#include <map>
#include <string>
#include <vector>

namespace gui {

// The text of a logarithmic tick at view position v (log10 of the data): the data value
// 10^v with six significant digits when v falls on the 1, 2 or 5 of a decade (within a
// mantissa tolerance of 1e-6, a position a hair below a whole number counting as that
// number), otherwise the empty text.
std::string log_tick_text(double v);

// Row position (a y in view coordinates) to the name written there.
using RowNames = std::map<double, QString>;

// The named positions that lie within low..high, both ends included, in ascending order.
std::vector<double> visible_rows(const RowNames& rows, double low, double high);

// The texts of the logarithmic ticks at the view positions `values`, in order: log_tick_text
// of each, unless fewer than two of them would be written (a view inside one decade, such as
// 25 to 45 Hz with ticks at 30 and 40): then every value is written, as its data value with six
// significant digits, so that the axis can still be read.
QStringList log_tick_texts(const std::vector<double>& values);

// The bottom axis: an ordinary axis item except for its logarithmic tick texts.
class PlainLogAxis : public plot::AxisItem {
public:
    using plot::AxisItem::AxisItem;

    // log_tick_texts of the values; scale and spacing play no part.
    QStringList logTickStrings(const std::vector<double>& values, double scale,
                               double spacing) const override;
};

// The left axis. With no row names it is a PlainLogAxis; with row names it shows exactly one
// tick per named row inside the visible range, written with the row's name, and none of its
// own ticks.
class NamedRowAxis : public PlainLogAxis {
public:
    using PlainLogAxis::PlainLogAxis;

    const RowNames& row_names() const { return row_names_; }
    // Replaces the names and makes the axis tick, size and paint itself anew at once.
    void set_row_names(RowNames names);

    plot::TickLevels tickValues(double low, double high, double sizePx) const override;
    QStringList tickStrings(const std::vector<double>& values, double scale,
                            double spacing) const override;

private:
    RowNames row_names_;
};

}  // namespace gui
