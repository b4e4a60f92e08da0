#include "dsp/spectral.hpp"

#include <cmath>
#include <cstdint>
#include <numbers>
#include <span>
#include <stdexcept>
#include <string>

#include "common/format.hpp"
#include "common/user_error.hpp"
#include "dsp/block_rows.hpp"
#include "dsp/blocks.hpp"
#include "dsp/fft.hpp"
#include "dsp/line_buffer.hpp"
#include "common/memory.hpp"

namespace dsp {

namespace {

struct WindowCoefficients {
    std::string_view name;
    std::span<const double> a;  // a_0, a_1, ... of sum_j (-1)^j a_j cos(2 pi j n / nfft)
};

constexpr double HANN[] = {0.5, 0.5};
constexpr double HAMMING[] = {0.54, 1.0 - 0.54};
constexpr double BLACKMANHARRIS[] = {0.35875, 0.48829, 0.14128, 0.01168};
constexpr double FLATTOP[] = {0.21557895, 0.41663158, 0.277263158, 0.083578947, 0.006947368};

// "boxcar" has no coefficients: it is handled as w[n] = 1.
constexpr WindowCoefficients WINDOW_COEFFICIENTS[] = {
    {"hann", HANN},
    {"hamming", HAMMING},
    {"blackmanharris", BLACKMANHARRIS},
    {"flattop", FLATTOP},
    {"boxcar", {}},
};

}  // namespace

std::vector<Index> segment_starts(Index ns, Index nfft, double overlap) {
    if (nfft < 2) throw common::UserError("Block size must be at least 2 samples.");
    // Written so that NaN fails as well.
    if (!(overlap >= 0.0 && overlap < 1.0))
        throw common::UserError("Overlap must be from 0 up to, but not including, 100 %.");
    if (ns < nfft)
        throw common::UserError("Signal has " + std::to_string(ns) +
                                " samples, shorter than one block of " + std::to_string(nfft) +
                                ". Use a smaller block size.");
    const double shared = common::round_half_even(static_cast<double>(nfft) * overlap);
    Index hop = nfft - static_cast<Index>(shared);
    if (hop < 1) hop = 1;
    std::vector<Index> starts;
    starts.reserve(static_cast<size_t>((ns - nfft) / hop + 1));
    for (Index s = 0; s <= ns - nfft; s += hop) starts.push_back(s);
    return starts;
}

Eigen::VectorXd make_window(std::string_view name, Index nfft) {
    for (const auto& window : WINDOW_COEFFICIENTS) {
        if (window.name != name) continue;
        Eigen::VectorXd w(nfft);
        if (window.a.empty()) {
            w.setOnes();
            return w;
        }
        for (Index n = 0; n < nfft; ++n) {
            const double phase = 2.0 * std::numbers::pi * static_cast<double>(n) /
                                 static_cast<double>(nfft);
            double value = 0.0;
            double sign = 1.0;
            for (size_t j = 0; j < window.a.size(); ++j) {
                value += sign * window.a[j] * std::cos(static_cast<double>(j) * phase);
                sign = -sign;
            }
            w[n] = value;
        }
        return w;
    }
    throw common::UserError("Unknown window \"" + std::string(name) + "\".");
}

Eigen::VectorXd frequency_lines(Index nfft, double fs) {
    const Index lines = nfft / 2 + 1;
    Eigen::VectorXd f(lines);
    for (Index k = 0; k < lines; ++k)
        f[k] = static_cast<double>(k) * fs / static_cast<double>(nfft);
    return f;
}

Eigen::MatrixXd segment_psd(const Eigen::MatrixXd& segment, const Eigen::VectorXd& w,
                            double fs) {
    const Index nfft = w.size();
    if (nfft < 1 || segment.rows() != nfft)
        throw std::invalid_argument("segment_psd: the block and the window differ in length");
    RealFft fft(nfft);
    const Eigen::VectorXd scale = density_scale(w, fs);
    Eigen::MatrixXd P(fft.lines(), segment.cols());
    const ColumnSet view = matrix_view(segment);
    for (Index c = 0; c < segment.cols(); ++c) {
        window_column(view, c, 0, w.data(), nfft, fft.input());
        fft.execute();
        scaled_power(fft.output(), scale.data(), fft.lines(), P.col(c).data());
    }
    return P;
}

namespace {

// Whether the blocks of a PSD go through their transforms two at a time: once one block's
// window, windowed samples and spectrum (about 32 nfft bytes) outgrow the nearest cache, the
// window and the sums are read once for two blocks instead of once for each.
bool in_pairs(Index nfft) { return 32 * nfft > 32 * 1024; }

}  // namespace

PsdResult welch_psd(const ColumnSet& x, double fs, Index nfft, double overlap,
                    std::string_view window) {
    const std::vector<Index> starts = segment_starts(x.rows(), nfft, overlap);
    const Eigen::VectorXd w = make_window(window, nfft);

    RealFft fft(nfft, 2);
    const Index lines = fft.lines();
    // Raw sums of |X|^2, held in the kernels' order of lines; the density scale and the mean
    // over blocks are applied once at the end, which keeps the per-block work to a window, a
    // transform and one accumulation.
    Eigen::MatrixXd sums = Eigen::MatrixXd::Zero(lines, x.cols());
    const auto blocks = static_cast<Index>(starts.size());
    const int pair = in_pairs(nfft) ? 2 : 1;
    WindowedBlock windowed(pair, nfft);

    // The work goes as jobs of `pair` consecutive blocks (fewer at the end) of one channel,
    // channel after channel for each pair of blocks: every channel's sums then take its
    // blocks in order. Each job's sums are taken while the next job's blocks are windowed.
    struct Job {
        Index first;
        Index c;
    };
    const auto count = [&](const Job& job) {
        return static_cast<int>(std::min<Index>(pair, blocks - job.first));
    };
    const auto next_job = [&](const Job& job) {
        return job.c + 1 < x.cols() ? Job{job.first, job.c + 1} : Job{job.first + pair, 0};
    };
    const auto to_window = [&](const Job& job) {
        BlocksToWindow next;
        if (job.first >= blocks) return next;
        next.x = &x;
        next.c = job.c;
        next.count = count(job);
        for (int j = 0; j < next.count; ++j) {
            next.start[j] = starts[static_cast<size_t>(job.first + j)];
            next.dst[j] = windowed.row(j);
        }
        return next;
    };
    // The samples of the job after the next are asked for meanwhile: one job's transforms
    // are too short a time for them to arrive from memory.
    const auto ahead = [&](const Job& job) {
        const Index b = job.first + count(job) - 1 + pair;
        return job.first < blocks && b < blocks ? starts[static_cast<size_t>(b)] : Index{-1};
    };

    // Without channels there is nothing to transform.
    Job job{x.cols() > 0 ? Index{0} : blocks, 0};
    if (job.first < blocks) {
        const BlocksToWindow first = to_window(job);
        for (int j = 0; j < first.count; ++j)
            window_column(x, 0, first.start[j], w.data(), nfft, first.dst[j]);
    }
    while (job.first < blocks) {
        const std::complex<double>* X[2];
        for (int j = 0; j < count(job); ++j) X[j] = fft.execute_from(windowed.row(j), j);
        const Job next = next_job(job);
        add_powers_then_window(X, count(job), lines, sums.col(job.c).data(), to_window(next),
                               w.data(), nfft, ahead(next));
        job = next;
    }
    for (Index c = 0; c < x.cols(); ++c) reorder_sums(sums.col(c).data(), lines);

    PsdResult result;
    result.f = frequency_lines(nfft, fs);
    result.navg = static_cast<Index>(starts.size());
    const Eigen::VectorXd scale = density_scale(w, fs) / static_cast<double>(result.navg);
    result.Pxx = scale.asDiagonal() * sums;
    return result;
}

namespace {

// Blocks whose densities are gathered before they go into the row-major result, so that
// each row receives a run of values at once (whole cache lines of one page) rather than one
// value per block, which would touch a page for every line of every block.
constexpr Index GROUP = 32;

// The densities of groups of blocks on their way into S: while one group is filled block by
// block, the one before is copied out, a GROUP-th of its lines after each block, so that the
// copying shares the time of the transforms instead of stalling on fresh memory all at once.
// A block's lines lie a cache line further apart than their count, so that the same line of
// all blocks does not fall into one cache set.
class BlockGroups {
public:
    BlockGroups(Index lines, SpectrogramResult::Densities& S)
        : S_(S), lines_(lines), stride_((lines + 7) / 8 * 8 + 8),
          values_(static_cast<size_t>(2 * GROUP * stride_)) {}

    // Where the densities of block b go.
    double* block(Index b) { return group(b / GROUP) + (b % GROUP) * stride_; }

    // After block b: the next part of the group before it goes out; after the last block,
    // everything still held.
    void block_done(Index b) {
        const Index g = b / GROUP;
        const Index part = b % GROUP;
        if (g > 0) store(g - 1, GROUP, part, part + 1);
        if (b + 1 == S_.cols()) {
            if (g > 0) store(g - 1, GROUP, part + 1, GROUP);
            store(g, part + 1, 0, GROUP);
        }
    }

private:
    double* group(Index g) { return values_.data() + (g % 2) * GROUP * stride_; }

    // Parts from ... to - 1 (of GROUP) of the lines of the `count` blocks of group g.
    void store(Index g, Index count, Index from, Index to) {
        const Index k0 = from * lines_ / GROUP;
        const Index k1 = to * lines_ / GROUP;
        blocks_to_rows(group(g) + k0, stride_, count, k1 - k0,
                       S_.data() + k0 * S_.cols() + g * GROUP, S_.cols());
    }

    SpectrogramResult::Densities& S_;
    Index lines_;
    Index stride_;
    std::vector<double> values_;
};

}  // namespace

SpectrogramResult spectrogram(const ColumnSet& x, double fs, Index nfft, double overlap,
                              std::string_view window) {
    if (!x.one_d()) throw common::UserError("spectrogram takes one channel at a time.");
    const std::vector<Index> starts = segment_starts(x.rows(), nfft, overlap);
    const Eigen::VectorXd w = make_window(window, nfft);

    RealFft fft(nfft);
    const Index lines = fft.lines();
    const Eigen::VectorXd scale = density_scale(w, fs);
    const auto blocks = static_cast<Index>(starts.size());

    SpectrogramResult result;
    result.f = frequency_lines(nfft, fs);
    result.t.resize(blocks);
    result.S.resize(lines, blocks);
    common::prefer_huge_pages(result.S.data(),
                              sizeof(double) * static_cast<size_t>(result.S.size()));
    BlockGroups groups(lines, result.S);
    for (Index b = 0; b < blocks; ++b) {
        const Index s = starts[static_cast<size_t>(b)];
        // Samples are asked for two blocks ahead: one transform is too short a time for
        // them to arrive from memory.
        const Index next = b + 2 < blocks ? starts[static_cast<size_t>(b + 2)] : -1;
        window_column(x, 0, s, w.data(), nfft, fft.input(), next);
        fft.execute();
        scaled_power(fft.output(), scale.data(), lines, groups.block(b));
        groups.block_done(b);
        // The centre as a real half: for odd nfft the time ends in half a sample.
        result.t[b] = (static_cast<double>(s) + static_cast<double>(nfft) / 2.0) / fs;
    }
    return result;
}

}  // namespace dsp
