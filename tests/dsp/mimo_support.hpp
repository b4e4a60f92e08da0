#pragma once
// Helpers shared by the tests of the multi-input analyses: noise signals, the UserError
// message of a call, per-line arrays from the reference files, and their comparison.

#include <Eigen/Core>

#include <algorithm>
#include <cmath>
#include <complex>
#include <random>
#include <string>

#include "common/user_error.hpp"
#include "support/user_error_text.hpp"
#include "dsp/golden_data.hpp"
#include "dsp/line_array.hpp"

namespace mimo_test {

using dsp::Index;
using Complex = std::complex<double>;

// The message of the UserError that `f` raises, or a note that it raised none.
using test_support::user_error_of;

// rows x cols of independent N(0, scale^2) samples.
inline Eigen::MatrixXd noise(Index rows, Index cols, unsigned seed, double scale = 1.0) {
    std::mt19937 gen(seed);
    std::normal_distribution<double> normal(0.0, scale);
    Eigen::MatrixXd m(rows, cols);
    for (Index c = 0; c < cols; ++c)
        for (Index r = 0; r < rows; ++r) m(r, c) = normal(gen);
    return m;
}

// A reference array of nf rows, each a row-major rows x cols matrix, as per-line matrices.
inline dsp::RealLines real_lines(const Eigen::MatrixXd& a, Index rows, Index cols) {
    dsp::RealLines out(a.rows(), rows, cols);
    for (Index k = 0; k < a.rows(); ++k)
        for (Index i = 0; i < rows; ++i)
            for (Index j = 0; j < cols; ++j) out(k, i, j) = a(k, i * cols + j);
    return out;
}

inline dsp::ComplexLines complex_lines(const golden::Case& c, const std::string& name,
                                       Index rows, Index cols) {
    const Eigen::MatrixXd& re = c.array(name + "_re");
    const Eigen::MatrixXd& im = c.array(name + "_im");
    dsp::ComplexLines out(re.rows(), rows, cols);
    for (Index k = 0; k < re.rows(); ++k)
        for (Index i = 0; i < rows; ++i)
            for (Index j = 0; j < cols; ++j)
                out(k, i, j) = Complex(re(k, i * cols + j), im(k, i * cols + j));
    return out;
}

// Largest |a - b| over all elements, relative to the largest |b|; infinite if shapes differ.
template <class S>
double relative_difference(const dsp::LineView<S>& a, const dsp::LineView<S>& b) {
    if (a.lines() != b.lines() || a.rows() != b.rows() || a.cols() != b.cols()) return INFINITY;
    double worst = 0, largest = 0;
    for (Index k = 0; k < a.lines(); ++k) {
        worst = std::max(worst, (a[k] - b[k]).cwiseAbs().maxCoeff());
        largest = std::max(largest, b[k].cwiseAbs().maxCoeff());
    }
    return largest > 0 ? worst / largest : worst;
}

template <class S>
double relative_difference(const dsp::LineArray<S>& a, const dsp::LineArray<S>& b) {
    return relative_difference(a.view(), b.view());
}

}  // namespace mimo_test
