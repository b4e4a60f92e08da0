#pragma once
// A read-only array of doubles shared with its owner, never copied by the plotting layer. The
// pointer may alias into any owner (a vector, a matrix) through shared_ptr's aliasing
// constructor, so the data lives as long as the last item that draws it.

#include <cstddef>
#include <memory>
#include <span>
#include <vector>

namespace plot {

struct SharedArray {
    std::shared_ptr<const double> data;
    std::size_t size = 0;

    SharedArray() = default;
    SharedArray(std::shared_ptr<const double> values, std::size_t count)
        : data(std::move(values)), size(count) {}
    // Shares a whole vector (no copy).
    SharedArray(std::shared_ptr<const std::vector<double>> values)  // NOLINT: implicit on purpose
        : data(values, values ? values->data() : nullptr), size(values ? values->size() : 0) {}
    // Takes over a vector (moved, not copied).
    static SharedArray fromVector(std::vector<double> values) {
        return SharedArray(std::make_shared<const std::vector<double>>(std::move(values)));
    }

    std::span<const double> span() const { return {data.get(), size}; }
    double operator[](std::size_t i) const { return data.get()[i]; }
    bool empty() const { return size == 0; }
};

}  // namespace plot
