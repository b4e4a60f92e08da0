// Drawing and fitting: the pages' set_curves / set_image, the redraw that rebuilds the plot from
// the panel's fields, the image's placement and the fit of the view to what is shown.

#include "gui/plot_panel.hpp"

#include <QPen>
#include <QRectF>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <utility>

#include "gui/axis_items.hpp"
#include "gui/theme.hpp"
#include "gui/zoom_box.hpp"
#include "plot/colour_bar.hpp"
#include "plot/curve_item.hpp"
#include "plot/image_item.hpp"
#include "plot/legend_item.hpp"
#include "plot/plot_item.hpp"

namespace gui {

namespace {

// Padding of a curve fit: each range is widened by this fraction of its span at both ends.
constexpr double FIT_PADDING = 0.03;

// The points of one curve that a logarithmic axis can show: x > 0 on a log x axis, y > 0 on a
// log y axis (NaN fails both tests). The sources are shared as they are when nothing is
// dropped, cut to one length; otherwise what is kept becomes new arrays of doubles.
bool keep_points(const CurveRecord& given, bool x_log, bool y_log, CurveRecord& kept)
{
    const std::size_t n = std::min(given.x.size(), given.y.size());
    kept = given;
    kept.x = given.x.first(n);
    kept.y = given.y.first(n);
    if (n == 0 || (!x_log && !y_log)) {
        return n > 0;
    }
    return plot::visitBoth(given.x, given.y, [&](const auto& xs, const auto& ys) {
        const auto shows = [&](std::size_t i) {
            return (!x_log || xs[i] > 0.0) && (!y_log || ys[i] > 0.0);
        };
        std::size_t first_dropped = 0;
        while (first_dropped < n && shows(first_dropped)) {
            ++first_dropped;
        }
        if (first_dropped == n) {
            return true;
        }
        std::vector<double> kx;
        std::vector<double> ky;
        for (std::size_t i = 0; i < n; ++i) {
            if (i < first_dropped || (i > first_dropped && shows(i))) {
                kx.push_back(xs[i]);
                ky.push_back(ys[i]);
            }
        }
        if (kx.empty()) {
            return false;
        }
        kept.x = plot::CurveArray::fromVector(std::move(kx));
        kept.y = plot::CurveArray::fromVector(std::move(ky));
        return true;
    });
}

// An image the panel can draw: at least two rows, at least one column and one level per cell.
bool drawable(const ImageRecord& image)
{
    return image.y.size >= 2 && image.x.size >= 1 && image.z.data != nullptr &&
           image.z.size / image.y.size == image.x.size && image.z.size % image.y.size == 0;
}

// Gives equal ends room, so that a flat curve or a single point still has a view.
plot::Span widened(double low, double high)
{
    if (low != high) {
        return {low, high};
    }
    const double half = low == 0.0 ? 0.5 : std::abs(low) * 0.05;
    return {low - half, high + half};
}

QString qtext(const std::string& text) { return QString::fromStdString(text); }

// The first and the last finite value of an ascending array, or none.
std::optional<std::pair<double, double>> finite_ends(const plot::CurveArray& xs)
{
    const std::size_t n = xs.size();
    return xs.visit([n](const auto& values) -> std::optional<std::pair<double, double>> {
        std::size_t first = 0;
        while (first < n && !std::isfinite(values[first])) {
            ++first;
        }
        if (first == n) {
            return std::nullopt;
        }
        std::size_t last = n - 1;
        while (!std::isfinite(values[last])) {
            --last;
        }
        return std::pair(values[first], values[last]);
    });
}

}  // namespace

void PlotPanel::set_curves(const std::vector<CurveRecord>& curves, const std::string& auto_x,
                           const std::string& auto_y, bool x_log, bool y_log,
                           std::optional<ViewId> view_id,
                           std::optional<std::pair<double, double>> y_limits)
{
    image_.reset();
    y_limits_ = y_limits;
    std::vector<CurveRecord> kept_curves;
    kept_curves.reserve(curves.size());
    for (const CurveRecord& given : curves) {
        CurveRecord kept;
        if (keep_points(given, x_log, y_log, kept)) {
            kept_curves.push_back(std::move(kept));
        }
    }
    curves_ = std::move(kept_curves);
    x_log_ = x_log;
    y_log_ = y_log;
    redraw(auto_x, auto_y, view_id);
}

void PlotPanel::set_image(std::shared_ptr<const ImageRecord> image, const std::string& auto_x,
                          const std::string& auto_y, const std::string& auto_z,
                          std::optional<ViewId> view_id)
{
    curves_.clear();
    // An image whose shapes do not fit together is not shown at all, so that nothing (drawing,
    // hover, labels) ever reads outside its levels.
    image_ = image && drawable(*image) ? std::move(image) : nullptr;
    x_log_ = false;
    y_log_ = false;
    auto_z_ = auto_z;
    redraw(auto_x, auto_y, view_id);
}

void PlotPanel::redraw(const std::string& auto_x, const std::string& auto_y,
                       const std::optional<ViewId>& view_id)
{
    auto_x_ = auto_x;
    auto_y_ = auto_y;
    bool new_view = view_id != view_id_ || !fitted_range_;
    // Taken before anything below moves the view.
    const bool not_zoomed = fitted_range_ && box_->viewRange() == *fitted_range_;
    view_id_ = view_id;
    hide_hover();

    // Every data item leaves the plot (the curves with their legend entries); the curve items
    // are kept aside for reuse and the image item is the panel's own.
    plot_->removeItem(image_item_);
    std::vector<plot::CurveItem*> previous;
    previous.swap(curve_items_);
    for (plot::CurveItem* item : previous) {
        plot_->removeItem(item);
    }
    plot_->clear();

    if (std::pair(x_log_, y_log_) != drawn_log_) {
        box_->setRange(plot::Span{0.0, 1.0}, plot::Span{0.0, 1.0}, 0.0);
        plot_->setLogMode(x_log_, y_log_);
        drawn_log_ = {x_log_, y_log_};
        new_view = true;
    }

    for (const CurveRecord& curve : curves_) {
        const QPen pen(to_qcolor(curve_colour(curve.channel)), fmt_.line_width);
        plot::CurveItem* item = nullptr;
        const auto same = std::find_if(previous.begin(), previous.end(), [&](plot::CurveItem* old) {
            return old != nullptr && old->xData().sameSource(curve.x) &&
                   old->yData().sameSource(curve.y);
        });
        if (same != previous.end()) {
            item = *same;
            *same = nullptr;
            item->setPen(pen);
        } else {
            item = new plot::CurveItem(curve.x, curve.y, pen);
        }
        // Our layer shows names as plain text: the legend reads exactly what the page passed.
        item->setName(qtext(curve.name));
        plot_->addItem(item);
        curve_items_.push_back(item);
    }
    for (plot::CurveItem* unused : previous) {
        delete unused;
    }
    legend_->setVisible(!curves_.empty());

    RowNames names;
    if (image_ && image_->rows) {
        for (const auto& [position, name] : *image_->rows) {
            names.emplace(position, qtext(name));
        }
    }
    left_axis_->set_row_names(std::move(names));

    if (image_) {
        draw_image(new_view);
    } else {
        // The item is out of the plot; it lets go of the levels it drew, which may be large.
        image_item_->setImage(plot::SharedArray(), 0, 0);
    }
    colour_range_->setVisible(image_ != nullptr);
    apply_format();
    draw_labels();
    draw_region();
    if (new_view || not_zoomed) {
        fit();
    }
}

void PlotPanel::draw_image(bool new_levels)
{
    const ImageRecord& image = *image_;
    const std::size_t rows = image.y.size;
    const std::size_t columns = image.x.size;
    const double dy = image.y[1] - image.y[0];
    // A single column (the spectrogram of one block) reaches from 0 to twice its centre.
    const double dx = columns > 1 ? image.x[1] - image.x[0] : 2.0 * image.x[0];

    image_item_->setImage(image.z, rows, columns);
    image_item_->setRect(QRectF(image.x[0] - dx / 2.0, image.y[0] - dy / 2.0,
                               dx * static_cast<double>(columns), dy * static_cast<double>(rows)));
    plot_->addItem(image_item_);

    if (colour_bar_ == nullptr) {
        colour_bar_ = plot_->addColourBar(image_item_);
        colour_bar_->setLookupTable(plot::viridis());
        new_levels = true;
    }
    if (new_levels) {
        full_colour_range();
    }
    colour_bar_->setLabel(qtext(auto_z_));
}

void PlotPanel::fit()
{
    if (image_) {
        box_->setRange(image_item_->rect(), 0.0);
    } else if (!curves_.empty()) {
        // Finite values only. The x ends are the first and last abscissae; the y extent comes
        // from the items, which keep it per array (on a logarithmic axis the records hold
        // positive values only, so the items see every point).
        double x1 = std::numeric_limits<double>::infinity();
        double x2 = -x1;
        double y1 = x1;
        double y2 = -x1;
        for (const CurveRecord& curve : curves_) {
            if (const auto ends = finite_ends(curve.x)) {
                x1 = std::min(x1, view_x(ends->first));
                x2 = std::max(x2, view_x(ends->second));
            }
        }
        for (const plot::CurveItem* item : curve_items_) {
            if (const std::optional<QRectF> bounds = item->dataBounds()) {
                y1 = std::min(y1, bounds->top());
                y2 = std::max(y2, bounds->bottom());
            }
        }
        if (y_limits_) {
            y1 = y_limits_->first;
            y2 = y_limits_->second;
        }
        if (x1 <= x2 && std::isfinite(x1) && std::isfinite(x2) && std::isfinite(y1) &&
            std::isfinite(y2)) {
            box_->setRange(widened(x1, x2), widened(std::min(y1, y2), std::max(y1, y2)),
                          FIT_PADDING);
        }
    }
    fitted_range_ = box_->viewRange();
}

}  // namespace gui
