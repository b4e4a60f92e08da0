#include "dsp/spectral.hpp"

#include <cmath>
#include <cstdint>
#include <numbers>
#include <span>
#include <stdexcept>
#include <string>

#include "common/format.hpp"
#include "common/user_error.hpp"
#include "dsp/blocks.hpp"
#include "dsp/fft.hpp"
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
    const SignalView<double> view = matrix_view(segment);
    for (Index c = 0; c < segment.cols(); ++c) {
        copy_windowed_block(view, c, 0, w.data(), nfft, fft.input());
        fft.execute();
        scaled_power(fft.output(), scale.data(), fft.lines(), P.col(c).data());
    }
    return P;
}

template <class T>
PsdResult welch_psd(const SignalView<T>& x, double fs, Index nfft, double overlap,
                    std::string_view window) {
    const std::vector<Index> starts = segment_starts(x.rows, nfft, overlap);
    const Eigen::VectorXd w = make_window(window, nfft);

    RealFft fft(nfft);
    const Index lines = fft.lines();
    // Raw sums of |X|^2; the density scale and the mean over blocks are applied once at the
    // end, which keeps the per-block work to a copy, a transform and one accumulation.
    Eigen::MatrixXd sums = Eigen::MatrixXd::Zero(lines, x.cols);
    const auto blocks = static_cast<Index>(starts.size());
    for (Index b = 0; b < blocks; ++b) {
        const Index s = starts[static_cast<size_t>(b)];
        // Samples are asked for two blocks ahead: one transform is too short a time for
        // them to arrive from memory.
        const Index next = b + 2 < blocks ? starts[static_cast<size_t>(b + 2)] : -1;
        for (Index c = 0; c < x.cols; ++c) {
            copy_windowed_block(x, c, s, w.data(), nfft, fft.input(), next);
            fft.execute();
            add_power(fft.output(), lines, sums.col(c).data());
        }
    }

    PsdResult result;
    result.f = frequency_lines(nfft, fs);
    result.navg = static_cast<Index>(starts.size());
    const Eigen::VectorXd scale = density_scale(w, fs) / static_cast<double>(result.navg);
    result.Pxx = scale.asDiagonal() * sums;
    return result;
}

template <class T>
SpectrogramResult spectrogram(const SignalView<T>& x, double fs, Index nfft, double overlap,
                              std::string_view window) {
    if (!x.one_d) throw common::UserError("spectrogram takes one channel at a time.");
    const std::vector<Index> starts = segment_starts(x.rows, nfft, overlap);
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
    for (Index b = 0; b < blocks; ++b) {
        const Index s = starts[static_cast<size_t>(b)];
        // Samples are asked for two blocks ahead: one transform is too short a time for
        // them to arrive from memory.
        const Index next = b + 2 < blocks ? starts[static_cast<size_t>(b + 2)] : -1;
        copy_windowed_block(x, 0, s, w.data(), nfft, fft.input(), next);
#if defined(__GNUC__)
        // The result's column two blocks on, asked for while this block is transformed:
        // fresh memory, which would otherwise be fetched line by line as it is written.
        if (b + 2 < blocks) {
            const char* column = reinterpret_cast<const char*>(result.S.col(b + 2).data());
            const auto bytes = static_cast<Index>(sizeof(double)) * lines;
            for (Index at = 0; at < bytes; at += 64) __builtin_prefetch(column + at, 1, 2);
        }
#endif
        fft.execute();
        scaled_power(fft.output(), scale.data(), lines, result.S.col(b).data());
        // The centre as a real half: for odd nfft the time ends in half a sample.
        result.t[b] = (static_cast<double>(s) + static_cast<double>(nfft) / 2.0) / fs;
    }
    return result;
}

#define ORVANE_SPECTRAL_INSTANTIATE(T)                                                       \
    template PsdResult welch_psd<T>(const SignalView<T>&, double, Index, double,             \
                                    std::string_view);                                       \
    template SpectrogramResult spectrogram<T>(const SignalView<T>&, double, Index, double,   \
                                              std::string_view);

ORVANE_SPECTRAL_INSTANTIATE(float)
ORVANE_SPECTRAL_INSTANTIATE(double)
ORVANE_SPECTRAL_INSTANTIATE(std::int16_t)
ORVANE_SPECTRAL_INSTANTIATE(std::int32_t)

#undef ORVANE_SPECTRAL_INSTANTIATE

}  // namespace dsp
