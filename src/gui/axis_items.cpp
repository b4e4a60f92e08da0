#include "gui/axis_items.hpp"

#include "common/format.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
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

QStringList log_tick_texts(const std::vector<double>& values)
{
    QStringList texts;
    texts.reserve(static_cast<qsizetype>(values.size()));
    qsizetype written = 0;
    for (double v : values) {
        texts.append(QString::fromStdString(log_tick_text(v)));
        written += texts.back().isEmpty() ? 0 : 1;
    }
    if (written >= 2) {
        return texts;
    }
    // An axis with one number or none cannot be read: every tick gets its value.
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const double v = values[static_cast<std::size_t>(i)];
        if (std::isfinite(v)) {
            texts[i] = QString::fromStdString(common::format_g(std::pow(10.0, v), 6));
        }
    }
    return texts;
}

QStringList PlainLogAxis::logTickStrings(const std::vector<double>& values, double /*scale*/,
                                         double /*spacing*/) const
{
    return log_tick_texts(values);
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
