#pragma once
// Arrays of results handed to the plotting layer: shared with the value that owns them (the
// plot keeps that value alive while it draws them; nothing is copied), or copied, where
// holding the owner would keep far more memory alive than the array itself.

#include <Eigen/Core>

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "plot/shared_array.hpp"

namespace pages {

// `count` doubles from `values` on, which `owner` owns.
template <class Owner>
plot::SharedArray shared_values(std::shared_ptr<const Owner> owner, const double* values,
                                Eigen::Index count) {
    return plot::SharedArray(std::shared_ptr<const double>(std::move(owner), values),
                             static_cast<std::size_t>(count));
}

// A whole vector that `owner` owns.
template <class Owner>
plot::SharedArray shared_values(std::shared_ptr<const Owner> owner, const Eigen::VectorXd& v) {
    return shared_values(std::move(owner), v.data(), v.size());
}

inline plot::SharedArray copied_values(const Eigen::VectorXd& v) {
    return plot::SharedArray::fromVector(std::vector<double>(v.data(), v.data() + v.size()));
}

}  // namespace pages
