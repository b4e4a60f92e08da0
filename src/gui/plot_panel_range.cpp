// The selected x range: held in data units by the panel alone (never in the session), drawn as a
// movable band and measured by the page's range-table operation into the table under the plot.

#include "gui/plot_panel.hpp"

#include <QPen>
#include <QString>
#include <QStringList>
#include <QTableWidget>
#include <QTableWidgetItem>

#include <algorithm>
#include <cstddef>
#include <limits>

#include "gui/theme.hpp"
#include "gui/zoom_box.hpp"
#include "plot/linear_region_item.hpp"

namespace gui {

namespace {

QString qtext(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

void PlotPanel::start_range(double vx)
{
    // A fifth of the visible width, in view units: on a logarithmic axis a fifth of the decades.
    const plot::Span x = box_->viewRange().x;
    const double half = (x.high - x.low) / 10.0;
    set_range(data_x(vx - half), data_x(vx + half));
}

void PlotPanel::set_range(double x1, double x2)
{
    range_ = std::pair<double, double>(std::min(x1, x2), std::max(x1, x2));
    draw_region();
}

void PlotPanel::clear_range()
{
    range_.reset();
    draw_region();
}

void PlotPanel::draw_region()
{
    if (region_ != nullptr) {
        box_->removeItem(region_);
        // The band may be the item whose drag is being handled right now.
        region_->deleteLater();
        region_ = nullptr;
    }
    if (range_) {
        auto [low, high] = *range_;
        if (x_log_) {
            // Only what is drawn is bounded, so that a range reaching zero or below (chosen on a
            // linear axis) still has finite ends; the table keeps the stored range.
            double first = std::numeric_limits<double>::infinity();
            for (const CurveRecord& curve : curves_) {
                first = std::min(first, curve.x[0]);
            }
            if (curves_.empty()) {
                first = 1.0;
            }
            low = std::max(low, first);
            high = std::max(high, first);
        }
        region_ = new plot::LinearRegionItem(view_x(low), view_x(high));
        region_->setBrush(to_qcolor(REGION_FILL));
        region_->setHoverBrush(to_qcolor(REGION_HOVER_FILL));
        region_->setPen(QPen(to_qcolor(ACCENT)));
        region_->setMovable(true);
        region_->setZValue(REGION_Z);
        connect(region_, &plot::LinearRegionItem::regionChangeFinished, this,
                [this] { guarded([this] { region_moved(); }); });
        box_->addItem(region_, true);
    }
    show_metrics();
}

void PlotPanel::region_moved()
{
    if (region_ == nullptr) {
        return;
    }
    // The band stays as the user left it; no bound is applied and it is not rebuilt.
    const auto [lower, upper] = region_->region();
    range_ = std::pair<double, double>(data_x(lower), data_x(upper));
    show_metrics();
}

void PlotPanel::show_metrics()
{
    table_->setVisible(range_.has_value());
    if (!range_) {
        return;  // the hidden table keeps its last content
    }
    const RangeTable result = metric_table_(range_->first, range_->second);
    table_->setColumnCount(static_cast<int>(result.columns.size()));
    QStringList names;
    for (const std::string& name : result.columns) {
        names.append(qtext(name));
    }
    table_->setHorizontalHeaderLabels(names);
    table_->setRowCount(static_cast<int>(result.rows.size()));
    for (std::size_t i = 0; i < result.rows.size(); ++i) {
        for (std::size_t j = 0; j < result.rows[i].size(); ++j) {
            table_->setItem(static_cast<int>(i), static_cast<int>(j),
                           new QTableWidgetItem(qtext(result.rows[i][j])));
        }
    }
}

}  // namespace gui
