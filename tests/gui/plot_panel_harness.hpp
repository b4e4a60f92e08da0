#pragma once
// A plot panel shown offscreen with its session records, a range-table operation that records
// every call, a change callback that counts, and hooks that never block: the menu hook records
// the entries and can choose one, the text input answers from a queue.

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPoint>
#include <QPointF>
#include <QString>
#include <QTest>

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "files/label.hpp"
#include "files/template.hpp"
#include "gui/plot_panel.hpp"
#include "gui/zoom_box.hpp"
#include "plot/plot_widget.hpp"
#include "panel_records.hpp"

namespace panel_test {

using panel_records::make_curve;
using panel_records::values;

inline std::shared_ptr<const gui::ImageRecord> image(
    int channel, std::string name, std::vector<double> x, std::vector<double> y,
    std::vector<double> z, std::optional<gui::RowNameMap> rows = std::nullopt)
{
    return panel_records::make_image(std::move(x), std::move(y), std::move(z), std::move(rows),
                                     channel, std::move(name));
}

// One entry of a menu as the user sees it.
struct Entry {
    std::string text;  // empty for a separator
    bool separator = false;
    bool enabled = false;
    bool operator==(const Entry&) const = default;
};

class PanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        panel = std::make_unique<gui::PlotPanel>(
            fmt, labels,
            [this](double low, double high) {
                table_calls.emplace_back(low, high);
                return table_answer;
            },
            [this] { ++changes; });
        panel->hooks().text_input = [this](QWidget*, const QString& title,
                                           const QString& prompt) -> std::optional<QString> {
            asked.emplace_back(title.toStdString(), prompt.toStdString());
            // An empty queue or a queued no value is a cancel.
            if (answers.empty()) {
                return std::nullopt;
            }
            const bool confirmed = answers.front().has_value();
            const QString text = answers.front().value_or(QString());
            answers.pop_front();
            if (!confirmed) {
                return std::nullopt;
            }
            return text;
        };
        panel->hooks().exec_menu = [this](QMenu& menu, QPoint at) -> QAction* {
            ++menus_opened;
            menu_at = at;
            menu_entries.clear();
            QAction* chosen = nullptr;
            for (QAction* action : menu.actions()) {
                menu_entries.push_back(
                    {action->text().toStdString(), action->isSeparator(), action->isEnabled()});
                if (choose && action->text().toStdString() == *choose && action->isEnabled()) {
                    chosen = action;
                }
            }
            if (chosen != nullptr) {
                chosen->trigger();
            }
            return chosen;
        };
        panel_records::fail_on_unexpected_errors(*panel);
        panel->resize(800, 600);
        panel->show();
        QApplication::processEvents();
        ASSERT_GT(panel->box()->size().width(), 200.0);
        ASSERT_GT(panel->box()->size().height(), 200.0);
    }

    void TearDown() override { panel.reset(); }

    void set_view(double x1, double x2, double y1, double y2)
    {
        ASSERT_TRUE(panel->box()->setRange(plot::Span{x1, x2}, plot::Span{y1, y2}, 0.0));
    }

    // Scene and viewport positions of a view point.
    QPointF scene(QPointF view) const { return panel->box()->mapViewToScene(view); }
    QPoint pixel(QPointF view) const
    {
        return panel->widget()->mapFromScene(scene(view));
    }
    QWidget* viewport() const { return panel->widget()->viewport(); }

    files::PlotFormat fmt = files::new_format();
    files::LabelList labels;
    int changes = 0;
    std::vector<std::pair<double, double>> table_calls;
    gui::RangeTable table_answer;
    std::deque<std::optional<QString>> answers;
    std::vector<std::pair<std::string, std::string>> asked;
    int menus_opened = 0;
    QPoint menu_at;
    std::vector<Entry> menu_entries;
    std::optional<std::string> choose;
    std::unique_ptr<gui::PlotPanel> panel;
};

}  // namespace panel_test
