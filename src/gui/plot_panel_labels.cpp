// Point labels: records in the session's label list that keep only where they belong (channel,
// x, and y on an image) and the note. Their points and values are found again in the data shown
// at every draw, so a label follows its curve when the data change.

#include "gui/plot_panel.hpp"

#include <QPen>
#include <QPointF>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

#include "common/format.hpp"
#include "gui/nearest_centre.hpp"
#include "gui/theme.hpp"
#include "gui/zoom_box.hpp"
#include "plot/scatter_item.hpp"
#include "plot/text_item.hpp"

namespace gui {

namespace {

// Anchors of a note: its box to the right of the point, above it, or below it when the point
// lies in the top fifth of the view.
constexpr QPointF NOTE_ABOVE{0.0, 1.15};
constexpr QPointF NOTE_BELOW{0.0, -0.15};

}  // namespace

void PlotPanel::ask_label(const PointRecord& point)
{
    const std::optional<QString> note = hooks_.text_input(
        this, QStringLiteral("Add label"),
        QStringLiteral("Note (may be empty; the values are always shown):"));
    if (!note) {
        return;
    }
    add_label(point, note->trimmed().toStdString());
}

void PlotPanel::add_label(const PointRecord& point, const std::string& text)
{
    files::Label label;
    label.channel = point.channel;
    label.x = point.x;
    label.text = text;
    // An image point needs its row as well; a curve point is found again by x alone.
    if (image_) {
        label.y = point.y;
    }
    labels_.push_back(std::move(label));
    on_change_();
}

void PlotPanel::remove_label(const files::Label& label)
{
    // `label` may be the list's own element (the menu passes what label_near found).
    const files::Label wanted = label;
    const auto found = std::find(labels_.begin(), labels_.end(), wanted);
    if (found != labels_.end()) {
        labels_.erase(found);
    }
    on_change_();
}

std::optional<PointRecord> PlotPanel::label_point(const files::Label& label) const
{
    if (image_) {
        // A label of another channel, or one without a row (only a file written elsewhere can
        // hold such a record), has no point here: it is simply not shown.
        if (label.channel != image_->channel || !label.y) {
            return std::nullopt;
        }
        const std::size_t m = nearest_centre(image_->y.span(), *label.y);
        const std::size_t k = nearest_centre(image_->x.span(), label.x);
        return image_point(m, k);
    }
    for (const CurveRecord& curve : curves_) {
        if (curve.channel == label.channel) {
            return curve_point(curve, label.x);
        }
    }
    return std::nullopt;
}

const files::Label* PlotPanel::label_near(double vx, double vy) const
{
    const QPointF pixel = box_->viewPixelSize();
    const files::Label* best = nullptr;
    double best_distance = LABEL_CLICK_DISTANCE;
    for (const files::Label& label : labels_) {
        const std::optional<PointRecord> point = label_point(label);
        if (!point) {
            continue;
        }
        // Measured in screen pixels from the label's dot; strictly nearer wins, so of two at
        // the same distance the earlier one stays.
        const double dx = (view_x(point->x) - vx) / pixel.x();
        const double dy = (view_y(point->y) - vy) / pixel.y();
        const double distance = std::hypot(dx, dy);
        if (distance < best_distance) {
            best = &label;
            best_distance = distance;
        }
    }
    return best;
}

void PlotPanel::draw_labels()
{
    // Label items take no mouse events, so none of them can be running its own event here.
    for (plot::ViewItem* item : label_items_) {
        box_->removeItem(item);
        delete item;
    }
    label_items_.clear();

    for (const files::Label& label : labels_) {
        const std::optional<PointRecord> point = label_point(label);
        if (!point) {
            continue;
        }
        std::string values;
        if (point->z && image_ && image_->rows) {
            values = point->name + ", " + common::format_g(point->x, 5) + ": " +
                     common::format_g(*point->z, 4) + " dB";
        } else if (point->z) {
            values = common::format_g(point->x, 5) + ", " + common::format_g(point->y, 5) + ": " +
                     common::format_g(*point->z, 4) + " dB";
        } else {
            // A curve label carries no name: its colour tells the curve.
            values = common::format_g(point->x, 5) + ": " + common::format_g(point->y, 4);
        }
        const std::string text = label.text.empty() ? values : label.text + "\n" + values;

        const QColor colour = to_qcolor(curve_colour(point->channel));
        const QPointF at(view_x(point->x), view_y(point->y));

        auto* dot = new plot::ScatterItem;
        dot->setSize(9);
        dot->setBrush(colour);
        dot->setPen(QPen(to_qcolor(DOT_OUTLINE), 1));
        dot->setPoints({at});

        auto* note = new plot::TextItem(QString::fromStdString(text));
        note->setColour(to_qcolor(TEXT));
        note->setFill(to_qcolor(LABEL_FILL));
        note->setBorder(QPen(colour, 1));
        note->setViewPos(at);
        note->setAnchor(NOTE_ABOVE);

        for (plot::ViewItem* item : {static_cast<plot::ViewItem*>(dot),
                                     static_cast<plot::ViewItem*>(note)}) {
            item->setZValue(LABEL_Z);
            box_->addItem(item, true);
            label_items_.push_back(item);
        }
    }
    place_labels();
}

void PlotPanel::place_labels()
{
    const plot::Span y = box_->viewRange().y;
    const double line = y.high - 0.2 * (y.high - y.low);
    // The items come in pairs (dot, note); only the notes move.
    for (std::size_t i = 1; i < label_items_.size(); i += 2) {
        auto* note = static_cast<plot::TextItem*>(label_items_[i]);
        note->setAnchor(note->viewPos().y() > line ? NOTE_BELOW : NOTE_ABOVE);
    }
}

}  // namespace gui
