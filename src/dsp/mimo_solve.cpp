// Least-squares transfer functions from cross-spectral matrices, and the contributions of
// the inputs to the outputs' spectra.

#include <Eigen/Core>
#include <Eigen/Eigenvalues>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/user_error.hpp"
#include "dsp/mimo.hpp"

namespace dsp {

namespace {

// Pseudo-inverse of a Hermitian matrix through its eigendecomposition: the singular values
// are the eigenvalues' magnitudes, and those not above `cutoff` x the largest count as zero.
// Only the lower triangle of `a` is read. An all-zero matrix gives an all-zero result.
class HermitianPseudoInverse {
public:
    explicit HermitianPseudoInverse(Index n) : solver_(n), inverse_(n) {}

    const Eigen::MatrixXcd& operator()(const Eigen::MatrixXcd& a, double cutoff) {
        solver_.compute(a, Eigen::ComputeEigenvectors);
        if (solver_.info() != Eigen::Success) {
            // Only a line holding NaN or infinity fails to converge: it stays NaN.
            result_.setConstant(a.rows(), a.cols(), std::numeric_limits<double>::quiet_NaN());
            return result_;
        }
        const Eigen::VectorXd& lambda = solver_.eigenvalues();
        const double limit = cutoff * lambda.cwiseAbs().maxCoeff();
        for (Index i = 0; i < lambda.size(); ++i)
            inverse_[i] = std::abs(lambda[i]) > limit ? 1.0 / lambda[i] : 0.0;
        const Eigen::MatrixXcd& V = solver_.eigenvectors();
        result_.noalias() = V * inverse_.asDiagonal() * V.adjoint();
        return result_;
    }

private:
    Eigen::SelfAdjointEigenSolver<Eigen::MatrixXcd> solver_;
    Eigen::VectorXd inverse_;
    Eigen::MatrixXcd result_;
};

void check_square(const ComplexLinesView& Gxx, const char* what) {
    if (Gxx.rows() != Gxx.cols())
        throw std::invalid_argument(std::string(what) + ": Gxx is not square at every line");
}

}  // namespace

ComplexLines solve_transfer_functions(const ComplexLinesView& Gxx, const ComplexLinesView& Gxy) {
    check_square(Gxx, "solve_transfer_functions");
    if (Gxy.lines() != Gxx.lines() || Gxy.rows() != Gxx.rows())
        throw std::invalid_argument("solve_transfer_functions: Gxy does not match Gxx");
    const Index nf = Gxx.lines();
    const Index M = Gxx.rows();
    const Index N = Gxy.cols();
    ComplexLines H(nf, M, N);
    if (M == 0) return H;

    HermitianPseudoInverse pinv(M);
    Eigen::VectorXd d(M);
    Eigen::MatrixXcd scaled(M, M);
    for (Index k = 0; k < nf; ++k) {
        const auto gxx = Gxx[k];
        for (Index m = 0; m < M; ++m) {
            const double power = gxx(m, m).real();
            // Also false for NaN: an input whose power is not a positive number is left out.
            d[m] = power > 0 ? 1.0 / std::sqrt(power) : 0.0;
        }
        // Normalised to unit power the matrix is the inputs' complex coherence, so the
        // cut-off does not depend on the inputs' units or levels.
        scaled.noalias() = d.asDiagonal() * gxx * d.asDiagonal();
        const Eigen::MatrixXcd& P = pinv(scaled, CUTOFF);
        H[k].noalias() = d.asDiagonal() * P * (d.asDiagonal() * Gxy[k]);
    }
    return H;
}

void check_averages(Index navg, Index M, std::string_view what) {
    if (navg > M) return;
    throw common::UserError(std::string(what) + ": " + std::to_string(navg) +
                            " averages are too few for " + std::to_string(M) +
                            " inputs, at least " + std::to_string(M + 1) +
                            " are needed. Use a smaller block size.");
}

TransferFunctions running_transfer_functions(const ColumnSet& x, const ColumnSet& y, double fs,
                                             Index nfft, double overlap,
                                             std::string_view window) {
    CrossSpectra cs = cross_spectral_matrix(x, y, fs, nfft, overlap, window);
    const Index M = x.cols();
    const Index N = cs.G.rows() - M;
    check_averages(cs.navg, M, "Transfer function data");
    TransferFunctions result;
    result.H = solve_transfer_functions(cs.G.block(0, M, 0, M), cs.G.block(0, M, M, N));
    result.f = std::move(cs.f);
    result.navg = cs.navg;
    return result;
}

SourceContributions source_contributions(const ComplexLinesView& Gxx, const ComplexLinesView& H) {
    check_square(Gxx, "source_contributions");
    if (H.lines() != Gxx.lines() || H.rows() != Gxx.rows())
        throw std::invalid_argument("source_contributions: H does not match Gxx");
    const Index nf = Gxx.lines();
    const Index M = Gxx.rows();
    const Index N = H.cols();
    SourceContributions result;
    result.total.setZero(nf, N);
    result.sources = RealLines(nf, M, N);
    Eigen::MatrixXcd GH(M, N);
    for (Index k = 0; k < nf; ++k) {
        const auto gxx = Gxx[k];
        const auto h = H[k];
        auto sources = result.sources[k];
        for (Index n = 0; n < N; ++n)
            for (Index m = 0; m < M; ++m) sources(m, n) = std::norm(h(m, n)) * gxx(m, m).real();
        GH.noalias() = gxx * h;
        for (Index n = 0; n < N; ++n) {
            const double explained = (h.col(n).adjoint() * GH.col(n)).value().real();
            // Rounding can leave a tiny negative power; a NaN stays visible as NaN.
            result.total(k, n) = explained < 0 ? 0.0 : explained;
        }
    }
    return result;
}

Contributions partial_contributions(const ColumnSet& x, const ColumnSet& y, double fs,
                                    Index nfft, double overlap, std::string_view window) {
    const Index M = x.cols();
    const Index N = y.cols();
    CrossSpectra cs = cross_spectral_matrix(x, y, fs, nfft, overlap, window);
    check_averages(cs.navg, M, "Recording");
    const ComplexLinesView Gxx = cs.G.block(0, M, 0, M);

    Contributions result;
    result.H = solve_transfer_functions(Gxx, cs.G.block(0, M, M, N));
    SourceContributions parts = source_contributions(Gxx, result.H);
    result.measured.resize(cs.G.lines(), N);
    for (Index k = 0; k < cs.G.lines(); ++k)
        for (Index n = 0; n < N; ++n) result.measured(k, n) = cs.G(k, M + n, M + n).real();
    result.f = std::move(cs.f);
    result.total = std::move(parts.total);
    result.sources = std::move(parts.sources);
    result.navg = cs.navg;
    return result;
}

}  // namespace dsp
