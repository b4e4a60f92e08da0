#pragma once
// Curve and image records for the plot panel's tests, and the hook that turns an error escaping
// a slot into a test failure.

#include <gtest/gtest.h>

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gui/plot_panel.hpp"
#include "support/failing_hooks.hpp"

namespace panel_records {

inline plot::SharedArray values(std::vector<double> v)
{
    return plot::SharedArray::fromVector(std::move(v));
}

inline gui::CurveRecord make_curve(int channel, std::string name, std::vector<double> x,
                                   std::vector<double> y)
{
    gui::CurveRecord record;
    record.channel = channel;
    record.name = std::move(name);
    record.x = values(std::move(x));
    record.y = values(std::move(y));
    return record;
}

inline std::shared_ptr<const gui::ImageRecord> make_image(
    std::vector<double> x, std::vector<double> y, std::vector<double> z,
    std::optional<gui::RowNameMap> rows = std::nullopt, int channel = 0,
    std::string name = "image")
{
    auto record = std::make_shared<gui::ImageRecord>();
    record->channel = channel;
    record->name = std::move(name);
    record->x = values(std::move(x));
    record->y = values(std::move(y));
    record->z = values(std::move(z));
    record->rows = std::move(rows);
    return record;
}

// Tests never expect an error to reach the panel's guard: one that does fails the test.
inline void fail_on_unexpected_errors(gui::PlotPanel& panel)
{
    panel.hooks().unexpected = test_support::fail_on_unexpected;
}

}  // namespace panel_records
