#pragma once
// Read-only views of sample arrays. The signal processing never copies or converts a whole
// recording: it reads blocks through these views, so a channel of a file's row-major sample
// matrix is analysed in place (a strided column).

#include <Eigen/Core>

#include <cstddef>

namespace dsp {

using Index = Eigen::Index;

// Samples as rows, channels as columns, element (r, c) at data[r * row_stride + c * col_stride].
// `one_d` says the caller gave a single channel as a 1-D array, as opposed to a 2-D array
// that happens to have one column: some functions accept only the former.
// The view never owns its data; the array it points into must outlive it.
template <class T>
struct SignalView {
    const T* data = nullptr;
    Index rows = 0;
    Index cols = 0;
    Index row_stride = 0;
    Index col_stride = 0;
    bool one_d = false;

    T operator()(Index r, Index c = 0) const { return data[r * row_stride + c * col_stride]; }

    // One channel of this view, as a 1-D view.
    SignalView column(Index c) const {
        return {data + c * col_stride, rows, 1, row_stride, 0, true};
    }

    // The same elements as an Eigen expression (rows x cols, any strides).
    using Map = Eigen::Map<const Eigen::Matrix<T, Eigen::Dynamic, Eigen::Dynamic>, 0,
                           Eigen::Stride<Eigen::Dynamic, Eigen::Dynamic>>;
    Map map() const {
        return Map(data, rows, cols,
                   Eigen::Stride<Eigen::Dynamic, Eigen::Dynamic>(col_stride, row_stride));
    }
};

// A 1-D view of n samples spaced `stride` elements apart.
template <class T>
SignalView<T> channel_view(const T* data, Index n, Index stride = 1) {
    return {data, n, 1, stride, 0, true};
}

// A 1-D view of an Eigen vector (or any expression with direct access and one column or row).
template <class Derived>
SignalView<typename Derived::Scalar> channel_view(const Eigen::DenseBase<Derived>& v) {
    const auto& d = v.derived();
    return {d.data(), d.size(), 1, d.innerStride(), 0, true};
}

// A 2-D view of an Eigen matrix with direct access, whatever its storage order.
template <class Derived>
SignalView<typename Derived::Scalar> matrix_view(const Eigen::DenseBase<Derived>& m) {
    const auto& d = m.derived();
    const Index row_stride = Derived::IsRowMajor ? d.outerStride() : d.innerStride();
    const Index col_stride = Derived::IsRowMajor ? d.innerStride() : d.outerStride();
    return {d.data(), d.rows(), d.cols(), row_stride, col_stride, false};
}

}  // namespace dsp
