// How a plot looks: the colour range of an image (computed, applied, reset and typed) and the
// plot format record applied to the plot, asked for in the format dialog and merged into the
// session's record.

#include "gui/plot_panel.hpp"

#include <QDialog>
#include <QFont>
#include <QFontMetricsF>
#include <QLineEdit>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

#include "common/format.hpp"
#include "gui/axis_items.hpp"
#include "gui/format_dialog.hpp"
#include "gui/theme.hpp"
#include "plot/colour_bar.hpp"
#include "plot/image_item.hpp"
#include "plot/plot_item.hpp"

namespace gui {

namespace {

// Room added to the widest row name of a left axis with named rows, in pixels.
constexpr double ROW_NAME_ROOM = 16.0;

// A typed level: a decimal number with a point and an optional exponent, blanks around it
// ignored, read the same way in every locale. Not-a-number and infinities count as no number.
std::optional<double> read_level(const QString& typed)
{
    std::string text = typed.trimmed().toStdString();
    if (!text.empty() && text.front() == '+') {
        text.erase(0, 1);
        if (!text.empty() && text.front() == '-') {
            return std::nullopt;
        }
    }
    if (text.empty()) {
        return std::nullopt;
    }
    double value = 0.0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || stop != end || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

QString level_text(double level) { return QString::fromStdString(common::format_g(level, 4)); }

}  // namespace

std::pair<double, double> PlotPanel::data_colour_range() const
{
    LevelRange range;
    if (image_) {
        range = image_->z_range ? *image_->z_range : widened(range, image_->z.span());
    }
    const auto [low, high] = range;
    if (!(low <= high)) {
        return {0.0, 1.0};
    }
    if (high > low) {
        return {low, high};
    }
    return {low - 0.5, high + 0.5};
}

void PlotPanel::set_colour_range(double low, double high)
{
    if (colour_bar_ != nullptr) {
        colour_bar_->setLevels(low, high);
    }
    // setText never emits editingFinished, so this does not come back to typed_colour_range.
    z_low_->setText(level_text(low));
    z_high_->setText(level_text(high));
}

void PlotPanel::full_colour_range()
{
    if (!image_) {
        return;
    }
    const auto [low, high] = data_colour_range();
    set_colour_range(low, high);
}

void PlotPanel::typed_colour_range()
{
    if (!image_ || colour_bar_ == nullptr) {
        return;
    }
    const std::optional<double> typed_low = read_level(z_low_->text());
    const std::optional<double> typed_high = read_level(z_high_->text());
    double low = 0.0;
    double high = 0.0;
    if (typed_low && typed_high) {
        low = *typed_low;
        high = *typed_high;
    }
    if (!(high > low)) {
        low = colour_bar_->lowLevel();
        high = colour_bar_->highLevel();
    }
    set_colour_range(low, high);
}

void PlotPanel::apply_format()
{
    const QColor text_colour = to_qcolor(TEXT);
    // Our layer draws plain text, so titles and names show exactly as typed (a<b stays a<b).
    plot_->setTitle(QString::fromStdString(fmt_.title), fmt_.title_size, text_colour);

    // The tick numbers and the measure of row names use this family whatever the platform has.
    const QFont tick_font(font_family(), fmt_.tick_size);
    const struct {
        plot::AxisItem::Orientation side;
        const std::string& own;
        const std::string& automatic;
    } axes[] = {
        {plot::AxisItem::Orientation::Bottom, fmt_.x_label, auto_x_},
        {plot::AxisItem::Orientation::Left, fmt_.y_label, auto_y_},
    };
    for (const auto& axis : axes) {
        // A name of blanks only is not empty and is shown as it is.
        const std::string& name = axis.own.empty() ? axis.automatic : axis.own;
        plot_->setLabel(axis.side, QString::fromStdString(name), fmt_.label_size, text_colour);
        plot_->axis(axis.side)->setTickFont(tick_font);
    }

    if (!left_axis_->row_names().empty()) {
        // Measured in the font the axis paints with.
        const QFontMetricsF metrics(left_axis_->tickFont());
        double widest = 0.0;
        for (const auto& [position, name] : left_axis_->row_names()) {
            widest = std::max(widest, metrics.horizontalAdvance(name));
        }
        left_axis_->setFixedWidth(widest + left_axis_->labelHeight() + ROW_NAME_ROOM);
    } else {
        left_axis_->setAutoWidth();
    }

    plot_->showGrid(fmt_.grid, fmt_.grid, GRID_ALPHA);
}

void PlotPanel::ask_format()
{
    FormatDialog dialog(fmt_, with_scales_, this, with_log_, hooks_);
    if (hooks_.exec_dialog(dialog) == QDialog::Accepted) {
        set_format(dialog.values());
    }
}

void PlotPanel::set_format(const files::PlotFormat& values)
{
    // In place, member by member: the session's record is this very object. Keys beyond the
    // ten stay as they were.
    fmt_.title = values.title;
    fmt_.x_label = values.x_label;
    fmt_.y_label = values.y_label;
    fmt_.title_size = values.title_size;
    fmt_.label_size = values.label_size;
    fmt_.tick_size = values.tick_size;
    fmt_.line_width = values.line_width;
    fmt_.grid = values.grid;
    fmt_.x_log = values.x_log;
    fmt_.y_scale = values.y_scale;
    on_change_();
}

}  // namespace gui
