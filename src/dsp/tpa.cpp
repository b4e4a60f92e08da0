// Transfer path analysis from transfer functions and operational data.

#include "dsp/tpa.hpp"

#include <Eigen/SVD>

#include <limits>
#include <stdexcept>
#include <string>

#include "common/user_error.hpp"
#include "dsp/mimo.hpp"

namespace dsp {

namespace {

// Moore-Penrose pseudo-inverse of one line's M x K matrix and its singular values
// (descending), from one singular value decomposition.
class RectangularPseudoInverse {
public:
    RectangularPseudoInverse(Index rows, Index cols)
        : svd_(rows, cols, Eigen::ComputeThinU | Eigen::ComputeThinV) {}

    void compute(const Eigen::MatrixXcd& a) {
        svd_.compute(a);
        if (svd_.info() != Eigen::Success) {
            // A line holding NaN or infinity has no decomposition: it stays NaN throughout.
            failed_ = true;
            pinv_.setConstant(a.cols(), a.rows(), std::numeric_limits<double>::quiet_NaN());
            return;
        }
        failed_ = false;
        const Eigen::VectorXd& s = svd_.singularValues();
        const double limit = TPA_CUTOFF * (s.size() ? s[0] : 0.0);
        inverse_.resize(s.size());
        for (Index i = 0; i < s.size(); ++i) inverse_[i] = s[i] > limit ? 1.0 / s[i] : 0.0;
        pinv_.noalias() = svd_.matrixV() * inverse_.asDiagonal() * svd_.matrixU().adjoint();
    }

    const Eigen::MatrixXcd& pinv() const { return pinv_; }

    // Largest over smallest singular value, +inf when the smallest is 0.
    double condition() const {
        if (failed_) return std::numeric_limits<double>::quiet_NaN();
        const Eigen::VectorXd& s = svd_.singularValues();
        const double smallest = s[s.size() - 1];
        if (smallest == 0.0) return std::numeric_limits<double>::infinity();
        return s[0] / smallest;
    }

private:
    Eigen::JacobiSVD<Eigen::MatrixXcd> svd_;
    Eigen::VectorXd inverse_;
    Eigen::MatrixXcd pinv_;
    bool failed_ = false;
};

}  // namespace

TpaResult tpa_from_transfer_functions(const ComplexLinesView& H_a, const ComplexLinesView& H_y,
                                      const ColumnSet& a_op, const ColumnSet& y_op, double fs,
                                      Index nfft, double overlap, std::string_view window) {
    const Index M = H_a.rows();
    const Index K = H_a.cols();
    const Index N = H_y.cols();
    if (K < M)
        throw common::UserError("TPA needs at least as many indicators as inputs: now " +
                                std::to_string(K) + " indicators, " + std::to_string(M) +
                                " inputs.");
    if (a_op.cols() != K || y_op.cols() != N)
        throw common::UserError(
            "Test and operational data must have the same indicators and targets.");

    CrossSpectra op = cross_spectral_matrix(a_op, y_op, fs, nfft, overlap, window);
    const Index nf = op.G.lines();
    if (M == 0 || H_a.lines() != nf || H_y.lines() != nf || H_y.rows() != M)
        throw std::invalid_argument(
            "tpa_from_transfer_functions: transfer functions do not fit the operational data");

    ComplexLines Gxx(nf, M, M);
    Eigen::VectorXd condition(nf);
    RectangularPseudoInverse pinv(M, K);
    Eigen::MatrixXcd GT(K, M);
    for (Index k = 0; k < nf; ++k) {
        pinv.compute(H_a[k]);
        const Eigen::MatrixXcd& Tk = pinv.pinv();  // K x M
        GT.noalias() = op.G[k].topLeftCorner(K, K) * Tk;
        Gxx[k].noalias() = Tk.adjoint() * GT;
        condition[k] = pinv.condition();
    }

    SourceContributions parts_of = source_contributions(Gxx, H_y);

    TpaResult result;
    result.f = std::move(op.f);
    result.H_indicator = copy_lines(H_a);
    result.H_target = copy_lines(H_y);
    result.inputs.resize(nf, M);
    result.measured.resize(nf, N);
    for (Index k = 0; k < nf; ++k) {
        for (Index m = 0; m < M; ++m) result.inputs(k, m) = Gxx(k, m, m).real();
        for (Index n = 0; n < N; ++n) result.measured(k, n) = op.G(k, K + n, K + n).real();
    }
    result.total = std::move(parts_of.total);
    result.sources = std::move(parts_of.sources);
    result.condition = std::move(condition);
    result.navg_op = op.navg;
    return result;
}

TpaRunningResult tpa_contributions(const ColumnSet& x_frf, const ColumnSet& a_frf,
                                   const ColumnSet& y_frf, const ColumnSet& a_op,
                                   const ColumnSet& y_op, double fs, Index nfft, double overlap,
                                   std::string_view window) {
    const Index K = a_frf.cols();
    TransferFunctions test = running_transfer_functions(x_frf, ColumnSet::joined({&a_frf, &y_frf}),
                                                        fs, nfft, overlap, window);
    const Index outs = test.H.cols();
    TpaRunningResult result;
    static_cast<TpaResult&>(result) =
        tpa_from_transfer_functions(test.H.block(0, test.H.rows(), 0, K),
                                    test.H.block(0, test.H.rows(), K, outs - K), a_op, y_op, fs,
                                    nfft, overlap, window);
    result.navg = test.navg;
    return result;
}

}  // namespace dsp
