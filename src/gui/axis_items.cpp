#include "gui/axis_items.hpp"

#include "common/format.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace gui {

std::string log_tick_text(double v)
{
    const double mantissa = std::pow(10.0, v - std::floor(v + 1e-9));
    const double off = std::min({std::abs(mantissa - 1.0), std::abs(mantissa - 2.0),
                                 std::abs(mantissa - 5.0)});
    // A NaN mantissa (non-finite v) fails the comparison and gets no text.
    if (!(off < 1e-6)) {
        return {};
    }
    return common::format_g(std::pow(10.0, v), 6);
}

std::vector<double> visible_rows(const RowNames& rows, double low, double high)
{
    std::vector<double> positions;
    // Both comparisons written out, so that a NaN end gives no tick.
    for (const auto& [position, name] : rows) {
        if (low <= position && position <= high) {
            positions.push_back(position);
        }
    }
    return positions;
}

QStringList PlainLogAxis::logTickStrings(const std::vector<double>& values, double /*scale*/,
                                         double /*spacing*/) const
{
    QStringList texts;
    texts.reserve(static_cast<qsizetype>(values.size()));
    for (double v : values) {
        texts.append(QString::fromStdString(log_tick_text(v)));
    }
    return texts;
}

void NamedRowAxis::set_row_names(RowNames names)
{
    row_names_ = std::move(names);
    invalidate();
}

plot::TickLevels NamedRowAxis::tickValues(double low, double high, double sizePx) const
{
    if (row_names_.empty()) {
        return PlainLogAxis::tickValues(low, high, sizePx);
    }
    // One level of named rows only: the axis's own ticks would put numbers between names.
    return {plot::TickLevel{1.0, visible_rows(row_names_, low, high)}};
}

QStringList NamedRowAxis::tickStrings(const std::vector<double>& values, double scale,
                                      double spacing) const
{
    if (row_names_.empty()) {
        return PlainLogAxis::tickStrings(values, scale, spacing);
    }
    QStringList texts;
    texts.reserve(static_cast<qsizetype>(values.size()));
    for (double v : values) {
        const auto it = row_names_.find(v);
        texts.append(it != row_names_.end() ? it->second : QString());
    }
    return texts;
}

}  // namespace gui
