// Hit detection and hammer-test transfer functions.

#include "dsp/hammer.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <limits>
#include <stdexcept>
#include <string>

#include "common/format.hpp"
#include "common/user_error.hpp"
#include "dsp/blocks.hpp"
#include "dsp/fft.hpp"
#include "dsp/spectral.hpp"

namespace dsp {

namespace {

using Complex = std::complex<double>;

// Decay is measured in this many consecutive parts of a block.
constexpr Index PARTS = 10;

void check_one_channel(const ColumnSet& force, Index nfft) {
    if (force.cols() != 1) throw std::invalid_argument("hammer: the force is one channel");
    if (nfft < 1) throw std::invalid_argument("hammer: nfft must be positive");
}

// Median of all values; for an even count the mean of the two middle ones. `v` is reordered.
double median(std::vector<double>& v) {
    const size_t mid = v.size() / 2;
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(mid), v.end());
    const double upper = v[mid];
    if (v.size() % 2 == 1) return upper;
    const double lower = *std::max_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(mid));
    return (lower + upper) / 2.0;
}

// Which samples deviate from the force's median by more than THRESHOLD x the largest
// deviation. A force holding NaN has no median and nothing above it.
std::vector<bool> above_threshold(const ColumnSet& force) {
    const Index ns = force.rows();
    std::vector<double> v(static_cast<size_t>(ns));
    visit_column(force[0], [&](const auto& typed) {
        for (Index i = 0; i < ns; ++i) v[static_cast<size_t>(i)] = typed.value(i);
    });
    std::vector<bool> above(static_cast<size_t>(ns), false);
    if (ns == 0 || std::any_of(v.begin(), v.end(), [](double x) { return std::isnan(x); }))
        return above;
    std::vector<double> sorted = v;
    const double med = median(sorted);
    double largest = 0;
    for (double& x : v) {
        x = std::abs(x - med);
        largest = std::max(largest, x);
    }
    const double limit = THRESHOLD * largest;
    for (Index i = 0; i < ns; ++i) above[static_cast<size_t>(i)] = v[static_cast<size_t>(i)] > limit;
    return above;
}

// Adds to energy(p, n) the mean square of each of the 10 parts (longer ones first) of the
// block column after the mean of its last tenth has been taken away.
void add_decay(const Eigen::VectorXd& block, Eigen::Ref<Eigen::VectorXd> energy) {
    const Index nfft = block.size();
    const Index tenth = nfft / PARTS;
    // Blocks under 10 samples have no last tenth: nothing is subtracted then.
    const double offset = tenth > 0 ? block.tail(tenth).mean() : 0.0;
    Index from = 0;
    for (Index p = 0; p < PARTS; ++p) {
        const Index length = tenth + (p < nfft % PARTS ? 1 : 0);
        if (length > 0)
            energy[p] += (block.segment(from, length).array() - offset).square().mean();
        from += length;
    }
}

// The largest value, NaN if any value is NaN.
double nan_max(const Eigen::VectorXd& v) {
    double top = -std::numeric_limits<double>::infinity();
    for (double x : v) {
        if (std::isnan(x)) return x;
        top = std::max(top, x);
    }
    return top;
}

}  // namespace

std::vector<Index> find_hits(const ColumnSet& force, Index nfft) {
    check_one_channel(force, nfft);
    const Index ns = force.rows();
    const std::vector<bool> above = above_threshold(force);
    const Index before = std::max<Index>(2, nfft / 50);

    std::vector<Index> starts;
    Index free_from = 0;
    for (Index i = 1; i < ns; ++i) {
        if (!above[static_cast<size_t>(i)] || above[static_cast<size_t>(i - 1)]) continue;
        // Signed: an edge close to the first sample gives a start before it, which is skipped.
        const Index start = i - before;
        if (start < free_from) continue;  // inside an earlier candidate's block, or before 0
        if (start + nfft > ns) break;     // this and every later block runs past the end
        free_from = start + nfft;         // reserved whether the candidate is used or not
        bool second_hit = false;
        for (Index j = start + nfft / 2; j < start + nfft && !second_hit; ++j)
            second_hit = above[static_cast<size_t>(j)];
        if (!second_hit) starts.push_back(start);
    }
    return starts;
}

HammerTransferFunctions hammer_transfer_functions(const ColumnSet& force, const ColumnSet& y,
                                                  double fs, Index nfft) {
    check_one_channel(force, nfft);
    if (y.rows() != force.rows())
        throw std::invalid_argument("hammer_transfer_functions: force and responses differ in rows");
    const std::vector<Index> starts = find_hits(force, nfft);
    if (starts.empty())
        throw common::UserError("No usable hammer hit found. Each hit needs " +
                                std::to_string(nfft) + " samples (" +
                                common::format_g(static_cast<double>(nfft) / fs, 3) +
                                " s) without a second hit. Use a smaller block size, or check "
                                "which channel is the hammer.");

    const Index nf = nfft / 2 + 1;
    const Index N = y.cols();
    Eigen::VectorXd Gxx = Eigen::VectorXd::Zero(nf);
    Eigen::MatrixXcd Gxy = Eigen::MatrixXcd::Zero(nf, N);
    Eigen::MatrixXd energy = Eigen::MatrixXd::Zero(PARTS, N);
    Eigen::VectorXcd X(nf);
    Eigen::VectorXd block(nfft);
    RealFft fft(nfft);
    double* in = fft.input();
    const Complex* out = fft.output();
    // No window: blocks are read through a window of ones, which changes no value.
    const Eigen::VectorXd ones = Eigen::VectorXd::Ones(nfft);

    for (const Index s : starts) {
        window_column(force, 0, s, ones.data(), nfft, in);
        fft.execute();
        for (Index k = 0; k < nf; ++k) {
            X[k] = out[k];
            Gxx[k] += std::norm(out[k]);
        }
        for (Index n = 0; n < N; ++n) {
            window_column(y, n, s, ones.data(), nfft, in);
            block = Eigen::Map<const Eigen::VectorXd>(in, nfft);
            fft.execute();
            for (Index k = 0; k < nf; ++k) Gxy(k, n) += std::conj(X[k]) * out[k];
            add_decay(block, energy.col(n));
        }
    }

    HammerTransferFunctions result;
    result.f = frequency_lines(nfft, fs);
    result.H = ComplexLines(nf, 1, N);
    for (Index k = 0; k < nf; ++k)
        if (Gxx[k] > 0)
            for (Index n = 0; n < N; ++n) result.H(k, 0, n) = Gxy(k, n) / Gxx[k];
    double worst = 0;
    for (Index n = 0; n < N; ++n) {
        const double top = nan_max(energy.col(n));
        const double ratio = top > 0 ? energy(PARTS - 1, n) / top : 0.0;
        worst = std::max(worst, ratio);
    }
    result.hits = static_cast<Index>(starts.size());
    result.tail = std::sqrt(worst);
    return result;
}

}  // namespace dsp
