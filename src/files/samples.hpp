#pragma once
// The sample array of one WAV file: one row per sample frame, one column per channel, in the
// element type it was read in (32-bit floats for most encodings, 64-bit floats for 32-bit
// integer PCM and 64-bit float files). Channels are handed out as strided views, never copied;
// a view stays valid when the Samples is moved (the array's buffer moves with it), not when
// it is destroyed or given other samples.

#include <Eigen/Core>

#include <type_traits>
#include <utility>
#include <variant>

#include "dsp/signal.hpp"

namespace files {

using Index = Eigen::Index;
using FloatMatrix = Eigen::Matrix<float, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;
using DoubleMatrix = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;

class Samples {
public:
    Samples() = default;  // an empty float array (0 x 0)
    Samples(FloatMatrix m) : m_(std::move(m)) {}
    Samples(DoubleMatrix m) : m_(std::move(m)) {}

    bool is_double() const { return std::holds_alternative<DoubleMatrix>(m_); }
    Index rows() const { return std::visit([](const auto& m) { return m.rows(); }, m_); }
    Index cols() const { return std::visit([](const auto& m) { return m.cols(); }, m_); }

    // The matrix itself; std::bad_variant_access when it holds the other element type.
    const FloatMatrix& floats() const { return std::get<FloatMatrix>(m_); }
    const DoubleMatrix& doubles() const { return std::get<DoubleMatrix>(m_); }
    FloatMatrix& floats() { return std::get<FloatMatrix>(m_); }
    DoubleMatrix& doubles() { return std::get<DoubleMatrix>(m_); }

    // f(const FloatMatrix&) or f(const DoubleMatrix&), whichever is held.
    template <class F>
    decltype(auto) visit(F&& f) const {
        return std::visit(std::forward<F>(f), m_);
    }

    // f(dsp::SignalView<float>) or f(dsp::SignalView<double>): the whole array as a 2-D view.
    template <class F>
    decltype(auto) visit_view(F&& f) const {
        return visit([&](const auto& m) -> decltype(auto) { return f(dsp::matrix_view(m)); });
    }

    // f(dsp::SignalView<T>) with one channel as a 1-D strided view into the array.
    template <class F>
    decltype(auto) visit_column(Index column, F&& f) const {
        return visit([&](const auto& m) -> decltype(auto) {
            return f(dsp::matrix_view(m).column(column));
        });
    }

    // Column `column` (valid) as the analyses read it, times `scale` in the samples' own type:
    // a view into this array, valid while the array lives and keeps its size.
    dsp::Column column_view(Index column, double scale = 1.0) const {
        return visit([&](const auto& m) {
            // An array without samples has no buffer to point into.
            dsp::Column c = dsp::column_of(m.data() ? m.data() + column : m.data(), m.cols());
            c.scale = scale;
            return c;
        });
    }

    // One element as a double (for tests and small look-ups, not for loops over a recording).
    double value(Index row, Index column) const {
        return std::visit([&](const auto& m) { return static_cast<double>(m(row, column)); },
                          m_);
    }

private:
    std::variant<FloatMatrix, DoubleMatrix> m_;
};

}  // namespace files
