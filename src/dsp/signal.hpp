#pragma once
// Read-only views of sample arrays. The signal processing never copies or converts a whole
// recording: it reads blocks through these views, so a channel of a file's row-major sample
// matrix is analysed in place (a strided column), calibrated and with its mean removed as it
// is read.

#include <Eigen/Core>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <type_traits>
#include <vector>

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

// The element types recordings come in.
enum class SampleType : std::uint8_t { float32, float64, int16, int32 };

template <class T>
constexpr SampleType sample_type_of() {
    if constexpr (std::is_same_v<T, float>) return SampleType::float32;
    else if constexpr (std::is_same_v<T, double>) return SampleType::float64;
    else if constexpr (std::is_same_v<T, std::int16_t>) return SampleType::int16;
    else {
        static_assert(std::is_same_v<T, std::int32_t>, "samples are float, double, int16 or int32");
        return SampleType::int32;
    }
}

// One channel as the analyses read it: sample i lies at data[i * stride] (counted in elements
// of its type). The value analysed is the sample times `scale`, the product formed and rounded
// in the sample type (a float recording is calibrated in float, as a copy of it would be),
// then converted to double, less `mean`: v[i] = double(T(x[i] * T(scale))) - mean. For integer
// samples the product is formed in double. With scale 1 and mean 0 the values are the samples
// themselves. A column never owns its samples.
struct Column {
    const void* data = nullptr;
    SampleType type = SampleType::float64;
    Index stride = 1;
    double scale = 1.0;
    double mean = 0.0;

    // Whether the values are the samples as stored: a scale of 1 changes no sample, and
    // taking away +0 changes none (taking away -0 would turn a -0 sample into +0).
    bool plain() const { return scale == 1.0 && mean == 0.0 && !std::signbit(mean); }
};

// A column of samples of type T, plain (scale 1, mean 0).
template <class T>
Column column_of(const T* data, Index stride = 1) {
    return {data, sample_type_of<T>(), stride, 1.0, 0.0};
}

// The channels an analysis reads, each a Column of its own type, all with the same number of
// samples: the columns of several files side by side, some float and some double, without
// joining them into a new matrix. `one_d` as for SignalView. Cheap to copy (the columns'
// descriptions, never their samples).
class ColumnSet {
public:
    ColumnSet() = default;
    // std::invalid_argument when rows < 0, or one_d with other than one column.
    ColumnSet(Index rows, std::vector<Column> columns, bool one_d = false);
    // Every column of a view, plain, in order; implicit, so that every function taking a
    // ColumnSet takes a SignalView as well.
    template <class T>
    ColumnSet(const SignalView<T>& v) : rows_(v.rows), one_d_(v.one_d) {  // NOLINT: implicit
        columns_.reserve(static_cast<std::size_t>(v.cols));
        // An empty array may have no buffer to point into.
        for (Index c = 0; c < v.cols; ++c)
            columns_.push_back(column_of(v.data ? v.data + c * v.col_stride : v.data, v.row_stride));
    }

    Index rows() const { return rows_; }
    Index cols() const { return static_cast<Index>(columns_.size()); }
    bool one_d() const { return one_d_; }
    const Column& operator[](Index c) const { return columns_[static_cast<std::size_t>(c)]; }
    std::span<const Column> columns() const { return columns_; }

    // Column c alone, as a 1-D set.
    ColumnSet column(Index c) const;

    // The columns of every set in turn (a 2-D set); std::invalid_argument when their rows
    // differ.
    static ColumnSet joined(std::initializer_list<const ColumnSet*> sets);

private:
    Index rows_ = 0;
    std::vector<Column> columns_;
    bool one_d_ = false;
};

// The samples of one column with their type known, for loops that read them one by one
// (value(i) as the Column describes it).
template <class T>
struct TypedColumn {
    const T* data;
    Index stride;
    double scale;
    double mean;

    double value(Index i) const {
        const T x = data[i * stride];
        if constexpr (std::is_floating_point_v<T>) {
            // Two statements, so that no compiler fuses the product and the difference.
            const double product = static_cast<double>(static_cast<T>(x * static_cast<T>(scale)));
            return product - mean;
        } else {
            const double product = static_cast<double>(x) * scale;
            return product - mean;
        }
    }
};

// f(TypedColumn<T>) for the column's sample type T.
template <class F>
decltype(auto) visit_column(const Column& c, F&& f) {
    auto typed = [&](auto* tag) -> decltype(auto) {
        using T = std::remove_pointer_t<decltype(tag)>;
        return f(TypedColumn<T>{static_cast<const T*>(c.data), c.stride, c.scale, c.mean});
    };
    switch (c.type) {
        case SampleType::float32: return typed(static_cast<float*>(nullptr));
        case SampleType::int16: return typed(static_cast<std::int16_t*>(nullptr));
        case SampleType::int32: return typed(static_cast<std::int32_t*>(nullptr));
        case SampleType::float64: break;
    }
    return typed(static_cast<double*>(nullptr));
}

// The mean of every column's values as read with its own mean left at 0 (the scale applied),
// each summed in double in sample order and divided by the number of samples: exactly the
// mean that taking it away from a calibrated copy of the column takes. Columns are summed a
// few at a time in one pass over the samples, so the columns of one array are read once.
// No samples give means of 0.
std::vector<double> column_means(const ColumnSet& x);

// x with each column's mean set to what column_means gives: its values then have their
// mean removed.
ColumnSet without_means(ColumnSet x);

}  // namespace dsp
