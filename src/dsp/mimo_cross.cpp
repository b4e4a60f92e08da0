// Accumulation of averaged cross-spectral matrices, BATCH blocks at a time.

#include <Eigen/Core>

#include <algorithm>
#include <complex>
#include <span>
#include <stdexcept>
#include <vector>

#include "dsp/blocks.hpp"
#include "dsp/fft.hpp"
#include "dsp/mimo.hpp"
#include "dsp/mimo_parts.hpp"
#include "dsp/spectral.hpp"

namespace dsp {

namespace {

using Complex = std::complex<double>;

template <class T>
using Columns = std::vector<SignalView<T>>;

template <class T>
void append_columns(const SignalView<T>& v, Columns<T>& columns) {
    for (Index c = 0; c < v.cols; ++c) columns.push_back(v.column(c));
}

// Sums, for every line, U U^H over the blocks of the batch, where column b of U holds the
// spectra of block b (one row per channel). Only the lower triangle is kept up to date.
// The spectra of a batch are laid out line by line, so that each line's U is one
// contiguous C x b matrix and the whole batch enters one rank-b update per line.
class BatchAccumulator {
public:
    BatchAccumulator(Index lines, Index channels)
        : lines_(lines), channels_(channels), sums_(lines, channels, channels),
          spectra_(static_cast<size_t>(lines * channels * BATCH)) {}

    // Where the spectrum of channel c of block b of the batch goes: lines() values apart.
    Complex* slot(Index b, Index c) { return spectra_.data() + b * channels_ + c; }
    Index slot_stride() const { return channels_ * BATCH; }

    void add_batch(Index blocks) {
        for (Index k = 0; k < lines_; ++k) {
            Eigen::Map<const Eigen::MatrixXcd> U(spectra_.data() + k * slot_stride(), channels_,
                                                 blocks);
            sums_[k].template selfadjointView<Eigen::Lower>().rankUpdate(U);
        }
    }

    // sum U U^H holds sum X_i conj(X_j); the cross-spectral convention wants its conjugate.
    ComplexLines hermitian_conjugate_sums(double scale, Index nfft) const {
        ComplexLines G(lines_, channels_, channels_);
        for (Index k = 0; k < lines_; ++k) {
            const double s = is_doubled_line(k, nfft) ? 2.0 * scale : scale;
            auto A = sums_[k];
            auto out = G[k];
            for (Index j = 0; j < channels_; ++j) {
                out(j, j) = Complex(s * A(j, j).real(), 0.0);
                for (Index i = j + 1; i < channels_; ++i) {
                    out(i, j) = s * std::conj(A(i, j));
                    out(j, i) = s * A(i, j);
                }
            }
        }
        return G;
    }

private:
    Index lines_;
    Index channels_;
    ComplexLines sums_;
    std::vector<Complex> spectra_;
};

template <class T>
CrossSpectra cross_spectra(const Columns<T>& columns, Index ns, double fs,
                           Index nfft, double overlap, std::string_view window) {
    const std::vector<Index> starts = segment_starts(ns, nfft, overlap);
    const Eigen::VectorXd w = make_window(window, nfft);
    const Index nf = nfft / 2 + 1;
    const Index C = static_cast<Index>(columns.size());
    const Index navg = static_cast<Index>(starts.size());

    RealFft fft(nfft);
    BatchAccumulator acc(nf, C);
    double* in = fft.input();
    const Complex* out = fft.output();

    for (Index first = 0; first < navg; first += BATCH) {
        const Index blocks = std::min(BATCH, navg - first);
        for (Index b = 0; b < blocks; ++b) {
            const Index s = starts[static_cast<size_t>(first + b)];
            for (Index c = 0; c < C; ++c) {
                copy_windowed_block(columns[static_cast<size_t>(c)], 0, s, w.data(), nfft, in);
                fft.execute();
                Complex* dst = acc.slot(b, c);
                const Index step = acc.slot_stride();
                for (Index k = 0; k < nf; ++k) dst[k * step] = out[k];
            }
        }
        acc.add_batch(blocks);
    }

    CrossSpectra result;
    result.f = frequency_lines(nfft, fs);
    result.G = acc.hermitian_conjugate_sums(1.0 / (static_cast<double>(navg) * fs * w.squaredNorm()),
                                            nfft);
    result.navg = navg;
    return result;
}

}  // namespace

namespace detail {

template <class T>
CrossSpectra cross_spectral_matrix_of(std::span<const SignalView<T>> parts, double fs,
                                      Index nfft, double overlap, std::string_view window) {
    Columns<T> columns;
    const Index ns = parts.empty() ? 0 : parts.front().rows;
    for (const SignalView<T>& part : parts) {
        if (part.rows != ns)
            throw std::invalid_argument("cross_spectral_matrix: parts differ in their rows");
        append_columns(part, columns);
    }
    return cross_spectra(columns, ns, fs, nfft, overlap, window);
}

}  // namespace detail

template <class T>
CrossSpectra cross_spectral_matrix(const SignalView<T>& z, double fs, Index nfft,
                                   double overlap, std::string_view window) {
    return detail::cross_spectral_matrix_of(std::span<const SignalView<T>>(&z, 1), fs, nfft,
                                            overlap, window);
}

template <class T>
CrossSpectra cross_spectral_matrix(const SignalView<T>& x, const SignalView<T>& y, double fs,
                                   Index nfft, double overlap, std::string_view window) {
    const SignalView<T> parts[] = {x, y};
    return detail::cross_spectral_matrix_of(std::span<const SignalView<T>>(parts), fs, nfft,
                                            overlap, window);
}

#define ORVANE_INSTANTIATE(T)                                                                 \
    template CrossSpectra cross_spectral_matrix<T>(const SignalView<T>&, double, Index,       \
                                                   double, std::string_view);                \
    template CrossSpectra cross_spectral_matrix<T>(const SignalView<T>&, const SignalView<T>&, \
                                                   double, Index, double, std::string_view); \
    template CrossSpectra detail::cross_spectral_matrix_of<T>(                               \
        std::span<const SignalView<T>>, double, Index, double, std::string_view);

ORVANE_INSTANTIATE(float)
ORVANE_INSTANTIATE(double)
#undef ORVANE_INSTANTIATE

}  // namespace dsp
