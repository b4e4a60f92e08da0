#pragma once
// A plot panel laid out offscreen with its own format record and label list, a change callback
// that counts and hooks that never block, for the tests of drawing, fitting and formatting.

#include <QApplication>
#include <QLayout>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "files/label.hpp"
#include "files/template.hpp"
#include "gui/axis_items.hpp"
#include "gui/plot_panel.hpp"
#include "gui/zoom_box.hpp"
#include "panel_records.hpp"
#include "plot/plot_widget.hpp"

namespace panel_fixture {

using namespace panel_records;

// The view range a curve fit gives for data ends (view coordinates) with padding 0.03.
inline plot::ViewRange padded(double x1, double x2, double y1, double y2)
{
    const double px = 0.03 * (x2 - x1);
    const double py = 0.03 * (y2 - y1);
    return {{x1 - px, x2 + px}, {y1 - py, y2 + py}};
}

inline void expect_range(const plot::ViewRange& got, const plot::ViewRange& want)
{
    EXPECT_NEAR(got.x.low, want.x.low, 1e-9);
    EXPECT_NEAR(got.x.high, want.x.high, 1e-9);
    EXPECT_NEAR(got.y.low, want.y.low, 1e-9);
    EXPECT_NEAR(got.y.high, want.y.high, 1e-9);
}

class PanelFixture : public ::testing::Test {
public:
    void SetUp() override { make_panel(false, false); }

    void make_panel(bool with_scales, bool with_log)
    {
        panel = std::make_unique<gui::PlotPanel>(
            fmt, labels, [](double, double) { return gui::RangeTable{}; }, [this] { ++changes; },
            with_scales, with_log);
        panel_records::fail_on_unexpected_errors(*panel);
        panel->resize(900, 600);
        // Laid out without being shown, as the self-test renders its windows.
        panel->layout()->activate();
        panel->widget()->relayout();
        ASSERT_GT(panel->box()->size().width(), 300.0);
        ASSERT_GT(panel->box()->size().height(), 200.0);
    }

    plot::ViewRange view() const { return panel->box()->viewRange(); }

    // What a user's zoom does: a range that no fit gives.
    void zoom_to(double x1, double x2, double y1, double y2)
    {
        ASSERT_TRUE(panel->box()->setRange(plot::Span{x1, x2}, plot::Span{y1, y2}, 0.0));
    }

    void draw(std::vector<gui::CurveRecord> curves, std::optional<gui::ViewId> id,
              bool x_log = false, bool y_log = false,
              std::optional<std::pair<double, double>> y_limits = std::nullopt)
    {
        panel->set_curves(curves, "auto x", "auto y", x_log, y_log, std::move(id), y_limits);
    }

    files::PlotFormat fmt = files::new_format();
    files::LabelList labels;
    int changes = 0;
    std::unique_ptr<gui::PlotPanel> panel;
};

}  // namespace panel_fixture
