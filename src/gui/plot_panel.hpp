#pragma once
// One plot of a session page with its toolbar: curves or one image, zoom modes, fitting, the
// colour range of an image, the applied plot format, hover readout, point labels and a range
// with its metrics table.
//
// The panel holds the session's plot format record and label list of its plot by reference and
// edits them in place only; after each edit it calls `on_change` (the page's change operation)
// once and relies on the page's refresh to redraw it: it never redraws itself after an edit.
// Records crossing its interface hold data values; inside it draws in view coordinates
// (log10 of the data on a logarithmic axis). GUI thread only.

#include <QPoint>
#include <QPointF>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "files/label.hpp"
#include "files/template.hpp"
#include "gui/dialog_hooks.hpp"
#include "gui/guard.hpp"
#include "gui/plot_records.hpp"
#include "plot/view_range.hpp"

class QHBoxLayout;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableWidget;

namespace plot {
class ClickEvent;
class ColourBar;
class CurveItem;
class ImageItem;
class LegendItem;
class LinearRegionItem;
class PlotItem;
class PlotWidget;
class ScatterItem;
class TextItem;
class ViewItem;
}  // namespace plot

namespace gui {

class NamedRowAxis;
class ZoomBox;

// Zoom mode -> toolbar button text, left to right.
inline constexpr std::array<std::pair<std::string_view, std::string_view>, 4> ZOOM_MODES = {{
    {"free", "Zoom box"},
    {"horizontal", "Zoom ↔"},
    {"vertical", "Zoom ↕"},
    {"pan", "Pan"},
}};

// A label counts as being at a click only when its point lies strictly nearer than this many
// screen pixels.
inline constexpr double LABEL_CLICK_DISTANCE = 20.0;

// One point of the plot as found under the pointer or for a label; made afresh for each use.
struct PointRecord {
    int channel = 0;
    std::string name;
    double x = 0.0;  // data units
    double y = 0.0;
    std::optional<double> z;  // image points only: the cell's level in dB

    bool operator==(const PointRecord&) const = default;
};

// The sample of `curve` (at least one sample, x ascending) nearest to the data abscissa `x`,
// measured in data units also on a logarithmic axis; of two equally near samples the lower
// index wins.
PointRecord curve_point(const CurveRecord& curve, double x);

class PlotPanel : public QWidget {
public:
    // `hooks`: the modal steps and error reports of the panel and its format dialog; a page
    // hands its own, so that its messages all end in one place.
    PlotPanel(files::PlotFormat& fmt, files::LabelList& labels, RangeTableOperation metric_table,
              std::function<void()> on_change, bool with_scales = false, bool with_log = false,
              DialogHooks hooks = qt_dialog_hooks());
    ~PlotPanel() override;

    // --- data (the pages' calls) ------------------------------------------------------------
    // Shows curves (an empty list clears the plot). On a logarithmic axis the points at or
    // below zero (and NaN) are dropped from the panel's copies; a curve left without a point is
    // left out. The caller's records are not changed; arrays are shared when nothing is dropped.
    void set_curves(const std::vector<CurveRecord>& curves, const std::string& auto_x,
                    const std::string& auto_y, bool x_log = false, bool y_log = false,
                    std::optional<ViewId> view_id = std::nullopt,
                    std::optional<std::pair<double, double>> y_limits = std::nullopt);
    // Shows one image (kept as given, not copied) on linear axes; `auto_z` names the colour bar.
    // An image whose shapes do not fit together (fewer than two rows, no column, not one level
    // per cell) is not shown: the panel then shows nothing and `image` is null.
    void set_image(std::shared_ptr<const ImageRecord> image, const std::string& auto_x,
                   const std::string& auto_y, const std::string& auto_z,
                   std::optional<ViewId> view_id = std::nullopt);
    // Fits the view to what is shown (finite values only; equal ends are widened).
    void fit();

    // The curve records as drawn (the panel's copies) and the image shown, or null.
    const std::vector<CurveRecord>& curves() const { return curves_; }
    const ImageRecord* image() const { return image_.get(); }

    // --- view coordinates -------------------------------------------------------------------
    double view_x(double x) const;
    double data_x(double vx) const;
    double view_y(double y) const;

    // --- colour range and format ------------------------------------------------------------
    // The range of the shown image's finite levels: (0, 1) with none, one unit wide around
    // them when all are equal. Only while an image is shown.
    std::pair<double, double> data_colour_range() const;
    void set_colour_range(double low, double high);
    void full_colour_range();
    void typed_colour_range();
    void apply_format();
    void ask_format();
    // Merges the ten keys of `values` into the panel's record in place, then calls on_change.
    void set_format(const files::PlotFormat& values);

    // --- state, read by the pages and tests -------------------------------------------------
    bool x_log() const { return x_log_; }
    bool y_log() const { return y_log_; }
    std::pair<bool, bool> drawn_log() const { return drawn_log_; }
    const std::optional<ViewId>& view_id() const { return view_id_; }
    const std::optional<plot::ViewRange>& fitted_range() const { return fitted_range_; }
    const std::optional<std::pair<double, double>>& y_limits() const { return y_limits_; }
    const std::string& auto_x() const { return auto_x_; }
    const std::string& auto_y() const { return auto_y_; }
    const std::string& auto_z() const { return auto_z_; }
    bool with_scales() const { return with_scales_; }
    bool with_log() const { return with_log_; }
    plot::ColourBar* colour_bar() const { return colour_bar_; }

    // --- parts, made once by the constructor and owned through Qt's parent chain ------------
    // For the pages' and tests' reading and driving; the panel never hands out ownership.
    ZoomBox* box() const { return box_; }
    NamedRowAxis* left_axis() const { return left_axis_; }
    plot::PlotWidget* widget() const { return widget_; }
    plot::PlotItem* plot() const { return plot_; }
    plot::LegendItem* legend() const { return legend_; }
    plot::ImageItem* image_item() const { return image_item_; }
    plot::ScatterItem* hover_dot() const { return hover_dot_; }
    plot::TextItem* hover_text() const { return hover_text_; }
    QTableWidget* table() const { return table_; }
    // In ZOOM_MODES order.
    const std::vector<std::pair<std::string_view, QPushButton*>>& zoom_buttons() const
    {
        return zoom_buttons_;
    }
    QPushButton* fit_button() const { return fit_button_; }
    QWidget* colour_range() const { return colour_range_; }
    QLineEdit* z_low() const { return z_low_; }
    QLineEdit* z_high() const { return z_high_; }
    QPushButton* full_range_button() const { return full_range_button_; }
    QPushButton* format_button() const { return format_button_; }

    // Modal steps (format dialog, label note, menu) and error reports; replaceable one by one.
    DialogHooks& hooks() { return hooks_; }
    const DialogHooks& hooks() const { return hooks_; }

private:
    QHBoxLayout* make_toolbar();
    void redraw(const std::string& auto_x, const std::string& auto_y,
                const std::optional<ViewId>& view_id);
    void draw_image(bool new_levels);
    // Runs a handler's body inside the slot guard, reporting to the panel's hooks.
    template <class Body>
    void guarded(Body&& body)
    {
        gui::guarded(this, hooks_, std::forward<Body>(body));
    }

    ZoomBox* box_ = nullptr;
    NamedRowAxis* left_axis_ = nullptr;
    plot::PlotWidget* widget_ = nullptr;
    plot::PlotItem* plot_ = nullptr;
    plot::LegendItem* legend_ = nullptr;
    plot::ImageItem* image_item_ = nullptr;
    plot::ScatterItem* hover_dot_ = nullptr;
    plot::TextItem* hover_text_ = nullptr;
    QTableWidget* table_ = nullptr;
    std::vector<std::pair<std::string_view, QPushButton*>> zoom_buttons_;
    QPushButton* fit_button_ = nullptr;
    QWidget* colour_range_ = nullptr;
    QLineEdit* z_low_ = nullptr;
    QLineEdit* z_high_ = nullptr;
    QPushButton* full_range_button_ = nullptr;
    QPushButton* format_button_ = nullptr;
    DialogHooks hooks_;

    files::PlotFormat& fmt_;
    files::LabelList& labels_;
    RangeTableOperation metric_table_;
    std::function<void()> on_change_;
    bool with_scales_ = false;
    bool with_log_ = false;

    std::optional<std::pair<double, double>> y_limits_;
    std::vector<CurveRecord> curves_;
    std::shared_ptr<const ImageRecord> image_;
    bool x_log_ = false;
    bool y_log_ = false;
    std::string auto_x_;
    std::string auto_y_;
    std::string auto_z_;
    std::optional<ViewId> view_id_;
    std::pair<bool, bool> drawn_log_{false, false};
    std::optional<plot::ViewRange> fitted_range_;
    plot::ColourBar* colour_bar_ = nullptr;
    // The curve items of the last redraw, in curve order. A redraw that hands the same arrays
    // again reuses an item, so that what it keeps per array (extent, breaks, min/max pyramid)
    // is not computed again on every refresh.
    std::vector<plot::CurveItem*> curve_items_;

    // -- hover, menu, labels, range --
public:
    // --- hover readout ----------------------------------------------------------------------
    std::optional<PointRecord> nearest_point(double vx, double vy) const;
    PointRecord image_point(std::size_t m, std::size_t k) const;
    std::string describe(const PointRecord& point) const;
    void mouse_moved(QPointF scene_pos);
    void hide_hover();

    // --- context menu -----------------------------------------------------------------------
    void mouse_clicked(plot::ClickEvent& event);
    // A new menu for the point and label at (vx, vy), owned by the caller. It is the panel's
    // child, so the window's style sheet reaches it, and must be gone before the panel is.
    std::unique_ptr<QMenu> make_menu(double vx, double vy);
    // Runs the menu once and destroys it.
    void open_menu(std::unique_ptr<QMenu> menu, QPoint screen_pos);

    // --- point labels -----------------------------------------------------------------------
    void ask_label(const PointRecord& point);
    void add_label(const PointRecord& point, const std::string& text = std::string());
    void remove_label(const files::Label& label);
    std::optional<PointRecord> label_point(const files::Label& label) const;
    // The label itself (in the session's list), or null.
    const files::Label* label_near(double vx, double vy) const;
    void draw_labels();
    void place_labels();

    // --- range and metrics table ------------------------------------------------------------
    void start_range(double vx);
    void set_range(double x1, double x2);
    void clear_range();
    void draw_region();
    void region_moved();
    void show_metrics();

    const std::optional<std::pair<double, double>>& range() const { return range_; }
    plot::LinearRegionItem* region() const { return region_; }
    const std::vector<plot::ViewItem*>& label_items() const { return label_items_; }

private:
    std::optional<std::pair<double, double>> range_;
    plot::LinearRegionItem* region_ = nullptr;
    std::vector<plot::ViewItem*> label_items_;
    // -- end hover, menu, labels, range --
};

}  // namespace gui
