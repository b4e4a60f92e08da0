#pragma once
// Arrays of one small matrix per frequency line: cross-spectral matrices (line x channel x
// channel), transfer functions (line x input x output) and per-source contributions.
// Element [k, i, j] is row i, column j of line k's matrix. All lines live in one contiguous
// buffer (each line column-major, lines one after another), and a line is handed out as an
// Eigen::Map into it, never as a copy.

#include <Eigen/Core>

#include <complex>
#include <memory>
#include <stdexcept>
#include <vector>

#include "common/memory.hpp"
#include "dsp/signal.hpp"

namespace dsp {

// A read-only window onto the lines of a LineArray, possibly a block of rows and columns of
// every line (G[:, inputs, outputs]). The array it looks into must outlive it.
template <class S>
class LineView {
public:
    using Matrix = Eigen::Matrix<S, Eigen::Dynamic, Eigen::Dynamic>;
    using Map = Eigen::Map<const Matrix, 0, Eigen::OuterStride<>>;

    LineView() = default;
    LineView(const S* data, Index lines, Index rows, Index cols, Index line_stride,
             Index outer_stride)
        : data_(data), lines_(lines), rows_(rows), cols_(cols), line_stride_(line_stride),
          outer_stride_(outer_stride) {}

    Index lines() const { return lines_; }
    Index rows() const { return rows_; }
    Index cols() const { return cols_; }

    Map operator[](Index k) const {
        return Map(data_ + k * line_stride_, rows_, cols_, Eigen::OuterStride<>(outer_stride_));
    }
    const S& operator()(Index k, Index i, Index j) const {
        return data_[k * line_stride_ + j * outer_stride_ + i];
    }

    // Rows i0 ... i0 + ni - 1 and columns j0 ... j0 + nj - 1 of every line.
    LineView block(Index i0, Index ni, Index j0, Index nj) const {
        if (i0 < 0 || ni < 0 || j0 < 0 || nj < 0 || i0 + ni > rows_ || j0 + nj > cols_)
            throw std::invalid_argument("LineView::block outside the matrix");
        return LineView(data_ + j0 * outer_stride_ + i0, lines_, ni, nj, line_stride_,
                        outer_stride_);
    }

private:
    const S* data_ = nullptr;
    Index lines_ = 0;
    Index rows_ = 0;
    Index cols_ = 0;
    Index line_stride_ = 0;
    Index outer_stride_ = 0;
};

// The allocator of the arrays' buffers: the standard one, with the hint that a large buffer
// be backed by huge pages given before the buffer is first written (a cross-spectral
// matrix of 16 channels is megabytes, which would otherwise be faulted in page by page).
template <class S>
struct LineAllocator {
    using value_type = S;
    LineAllocator() = default;
    template <class U>
    LineAllocator(const LineAllocator<U>&) {}
    S* allocate(size_t n) {
        S* p = std::allocator<S>().allocate(n);
        common::prefer_huge_pages(p, n * sizeof(S));
        return p;
    }
    void deallocate(S* p, size_t n) { std::allocator<S>().deallocate(p, n); }
    template <class U>
    bool operator==(const LineAllocator<U>&) const { return true; }
};

// Owning array of `lines` matrices of rows x cols, zero when made.
template <class S>
class LineArray {
public:
    using Matrix = Eigen::Matrix<S, Eigen::Dynamic, Eigen::Dynamic>;
    using Map = Eigen::Map<Matrix>;
    using ConstMap = Eigen::Map<const Matrix>;

    LineArray() = default;
    LineArray(Index lines, Index rows, Index cols)
        : lines_(checked(lines)), rows_(checked(rows)), cols_(checked(cols)),
          data_(static_cast<size_t>(lines * rows * cols), S(0)) {}

    Index lines() const { return lines_; }
    Index rows() const { return rows_; }
    Index cols() const { return cols_; }

    Map operator[](Index k) { return Map(data() + k * rows_ * cols_, rows_, cols_); }
    ConstMap operator[](Index k) const {
        return ConstMap(data() + k * rows_ * cols_, rows_, cols_);
    }
    S& operator()(Index k, Index i, Index j) { return data_[index(k, i, j)]; }
    const S& operator()(Index k, Index i, Index j) const { return data_[index(k, i, j)]; }

    S* data() { return data_.data(); }
    const S* data() const { return data_.data(); }

    LineView<S> view() const { return LineView<S>(data(), lines_, rows_, cols_, rows_ * cols_, rows_); }
    operator LineView<S>() const { return view(); }
    LineView<S> block(Index i0, Index ni, Index j0, Index nj) const {
        return view().block(i0, ni, j0, nj);
    }

private:
    static Index checked(Index n) {
        if (n < 0) throw std::invalid_argument("LineArray with a negative size");
        return n;
    }
    size_t index(Index k, Index i, Index j) const {
        return static_cast<size_t>((k * cols_ + j) * rows_ + i);
    }

    Index lines_ = 0;
    Index rows_ = 0;
    Index cols_ = 0;
    std::vector<S, LineAllocator<S>> data_;
};

// An owning copy of what a view shows.
template <class S>
LineArray<S> copy_lines(const LineView<S>& v) {
    LineArray<S> out(v.lines(), v.rows(), v.cols());
    for (Index k = 0; k < v.lines(); ++k) out[k] = v[k];
    return out;
}

using ComplexLines = LineArray<std::complex<double>>;
using ComplexLinesView = LineView<std::complex<double>>;
using RealLines = LineArray<double>;

}  // namespace dsp
