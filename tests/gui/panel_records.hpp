#pragma once
// Curve and image records for the plot panel's tests, and the hook that turns an error escaping
// a slot into a test failure.

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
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

// Every value of a curve array, as doubles.
inline std::vector<double> values_of(const plot::CurveArray& array)
{
    std::vector<double> all(array.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
        all[i] = array[i];
    }
    return all;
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

// The samples of a float recording, row-major with `columns` channels: a slow tone in noise.
inline std::shared_ptr<const std::vector<float>> float_recording(std::size_t rows,
                                                                 std::size_t columns)
{
    auto samples = std::make_shared<std::vector<float>>(rows * columns);
    for (std::size_t i = 0; i < samples->size(); ++i) {
        const double t = static_cast<double>(i / columns);
        (*samples)[i] = static_cast<float>(std::sin(t * 0.01 + static_cast<double>(i % columns)) +
                                           0.1 * std::cos(t * 1.7));
    }
    return samples;
}

// A time curve as the time plot hands it: one channel of a recording times its calibration,
// read in place, over the file's sample times.
inline gui::CurveRecord make_time_curve(int channel, std::string name,
                                        const std::shared_ptr<const std::vector<float>>& recording,
                                        std::size_t column, std::size_t columns, double fs,
                                        double cal)
{
    const std::size_t rows = recording->size() / columns;
    gui::CurveRecord record;
    record.channel = channel;
    record.name = std::move(name);
    record.x = plot::CurveArray::sampleTimes(fs, rows);
    record.y = plot::CurveArray::samples(recording, recording->data() + column, rows,
                                         static_cast<std::ptrdiff_t>(columns), cal);
    return record;
}

// The same curve with its values as doubles: the sample numbers divided by fs, and each sample
// times the calibration, the product formed in float.
inline gui::CurveRecord time_curve_as_doubles(int channel, std::string name,
                                              const std::vector<float>& recording,
                                              std::size_t column, std::size_t columns, double fs,
                                              double cal)
{
    const std::size_t rows = recording.size() / columns;
    std::vector<double> x(rows);
    std::vector<double> y(rows);
    const float factor = static_cast<float>(cal);
    for (std::size_t i = 0; i < rows; ++i) {
        x[i] = static_cast<double>(i) / fs;
        y[i] = static_cast<double>(recording[i * columns + column] * factor);
    }
    return make_curve(channel, std::move(name), std::move(x), std::move(y));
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
