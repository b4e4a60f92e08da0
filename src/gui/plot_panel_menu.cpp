// The plot's context menu: built anew for every right click inside the plot area from the point
// and the label under the pointer, run once and destroyed.

#include "gui/plot_panel.hpp"

#include <QAction>
#include <QMenu>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include "gui/zoom_box.hpp"
#include "plot/plot_scene.hpp"

namespace gui {

void PlotPanel::mouse_clicked(plot::ClickEvent& event)
{
    if (event.button() != Qt::RightButton) {
        return;
    }
    // Axes, title and margins open nothing.
    if (!box_->sceneBoundingRect().contains(event.scenePos())) {
        return;
    }
    event.accept();
    const QPointF pos = box_->mapSceneToView(event.scenePos());
    open_menu(make_menu(pos.x(), pos.y()), event.screenPos().toPoint());
}

std::unique_ptr<QMenu> PlotPanel::make_menu(double vx, double vy)
{
    auto menu = std::make_unique<QMenu>(this);
    // The entries act on what was found when the menu was built, not on a new search when one
    // is chosen. A disabled entry is shown greyed, never left out, so the menu keeps its shape.
    const std::optional<PointRecord> point = nearest_point(vx, vy);
    const files::Label* found = label_near(vx, vy);
    const std::optional<files::Label> near = found ? std::optional<files::Label>(*found) : std::nullopt;

    const auto add = [this, &menu](const QString& text, std::function<void()> action,
                                  bool enabled = true) {
        QAction* entry = menu->addAction(text);
        connect(entry, &QAction::triggered, this,
                [this, action = std::move(action)] { guarded(action); });
        entry->setEnabled(enabled);
    };

    add(QStringLiteral("Add label here…"), [this, point] { ask_label(*point); }, point.has_value());
    add(QStringLiteral("Remove this label"), [this, near] { remove_label(*near); },
        near.has_value());
    menu->addSeparator();
    add(QStringLiteral("Select range for metrics"), [this, vx] { start_range(vx); },
        point.has_value());
    add(QStringLiteral("Remove range"), [this] { clear_range(); }, range_.has_value());
    menu->addSeparator();
    add(QStringLiteral("Fit all"), [this] { fit(); });
    return menu;
}

void PlotPanel::open_menu(std::unique_ptr<QMenu> menu, QPoint screen_pos)
{
    // One menu per click: it is gone once it closes, so none piles up under the panel. The
    // chosen entry has run inside the modal loop, before it returns.
    hooks_.exec_menu(*menu, screen_pos);
}

}  // namespace gui
