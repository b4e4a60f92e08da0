// Accumulation of averaged cross-spectral matrices, BATCH blocks at a time.

#include <Eigen/Core>

#include <algorithm>
#include <complex>
#include <cstring>
#include <memory>
#include <new>
#include <span>
#include <stdexcept>
#include <vector>

#include "dsp/blocks.hpp"
#include "dsp/fft.hpp"
#include "common/memory.hpp"
#include "dsp/mimo.hpp"
#include "dsp/mimo_parts.hpp"
#include "dsp/spectral.hpp"
#include "dsp/vector_clones.hpp"

namespace dsp {

namespace {

using Complex = std::complex<double>;

template <class T>
using Columns = std::vector<SignalView<T>>;

template <class T>
void append_columns(const SignalView<T>& v, Columns<T>& columns) {
    for (Index c = 0; c < v.cols; ++c) columns.push_back(v.column(c));
}

// Four doubles (two complex values, re and im side by side) worked on element by element:
// a vector register where the compiler has the notion, a plain array elsewhere.
#if defined(__GNUC__)
typedef double Four __attribute__((vector_size(4 * sizeof(double))));
#if defined(__clang__)
#define ORVANE_SWAP_PAIRS(v) __builtin_shufflevector((v), (v), 1, 0, 3, 2)
#else
typedef long long FourIndex __attribute__((vector_size(4 * sizeof(long long))));
#define ORVANE_SWAP_PAIRS(v) __builtin_shuffle((v), FourIndex{1, 0, 3, 2})
#endif
#else
struct Four {
    double v[4] = {};
    friend Four operator+(Four a, const Four& b) {
        for (int l = 0; l < 4; ++l) a.v[l] += b.v[l];
        return a;
    }
    friend Four operator*(Four a, const Four& b) {
        for (int l = 0; l < 4; ++l) a.v[l] *= b.v[l];
        return a;
    }
    Four& operator+=(const Four& b) { return *this = *this + b; }
};
#define ORVANE_SWAP_PAIRS(x) (Four{{(x).v[1], (x).v[0], (x).v[3], (x).v[2]}})
#endif

// Loads and stores through memcpy (the buffers need no particular alignment); vectors go by
// reference, since a by-value vector would take a different calling convention in each
// copy of the loop.
#define ORVANE_LOAD(v, p) std::memcpy(&(v), (p), sizeof(Four))
#define ORVANE_STORE(p, v) std::memcpy((p), &(v), sizeof(Four))

constexpr Index LINES = 4;                 // lines of a chunk, summed side by side
constexpr Index CHUNK_VALUES = 2 * LINES;  // one block's chunk: re, im of each line
constexpr Index SUM_VALUES = 4 * LINES;    // a pair's sums of a chunk: straight, crossed

// For every pair p = (i, j <= i) and every line of the chunk z (LINES lines as re, im, of
// channel i and block b at z + i * channel_step + b * block_step), adds over the blocks the
// products re_i re_j, im_i im_j ("straight") and re_i im_j, im_i re_j ("crossed"), in block
// order and each line on its own: conj(x_i) x_j = (re_i re_j + im_i im_j)
// + i (re_i im_j - im_i re_j) is formed from them at the end. sums holds
// [pair][straight, crossed][line][first, second product]. Two pairs of a row are summed
// together so that they share the loads of z_i. With `ahead` the lines of the chunk that
// follows are asked for, a channel at a time, while this one is summed.
ORVANE_WIDE_VECTOR_CLONES
void add_chunk(const double* z, Index channel_step, Index block_step, Index channels,
               Index blocks, double* sums, bool ahead) {
    Index p = 0;
    for (Index i = 0; i < channels; ++i) {
        const double* zi = z + i * channel_step;
#if defined(__GNUC__)
        if (ahead)
            for (Index b = 0; b < blocks; ++b)
                __builtin_prefetch(zi + CHUNK_VALUES + b * block_step);
#endif
        // Two pairs at a time while the row has them; a last one alone is summed twice.
        for (Index j = 0; j <= i; j += 2) {
            const bool two = j + 1 <= i;
            const double* zj = z + j * channel_step;
            const double* zk = two ? zj + channel_step : zj;
            Four sj0{}, sj1{}, cj0{}, cj1{}, sk0{}, sk1{}, ck0{}, ck1{};
            Four a0, a1, x0, x1;
            for (Index b = 0; b < blocks; ++b) {
                const Index at = b * block_step;
                ORVANE_LOAD(a0, zi + at);
                ORVANE_LOAD(a1, zi + at + 4);
                ORVANE_LOAD(x0, zj + at);
                ORVANE_LOAD(x1, zj + at + 4);
                sj0 += a0 * x0;
                sj1 += a1 * x1;
                cj0 += a0 * ORVANE_SWAP_PAIRS(x0);
                cj1 += a1 * ORVANE_SWAP_PAIRS(x1);
                ORVANE_LOAD(x0, zk + at);
                ORVANE_LOAD(x1, zk + at + 4);
                sk0 += a0 * x0;
                sk1 += a1 * x1;
                ck0 += a0 * ORVANE_SWAP_PAIRS(x0);
                ck1 += a1 * ORVANE_SWAP_PAIRS(x1);
            }
            const Four* found[2][4] = {{&sj0, &sj1, &cj0, &cj1}, {&sk0, &sk1, &ck0, &ck1}};
            for (Index n = 0; n < (two ? 2 : 1); ++n, ++p) {
                double* out = sums + p * SUM_VALUES;
                for (Index part = 0; part < 4; ++part) {
                    Four total;
                    ORVANE_LOAD(total, out + 4 * part);
                    total += *found[n][part];
                    ORVANE_STORE(out + 4 * part, total);
                }
            }
        }
    }
}

#undef ORVANE_LOAD
#undef ORVANE_STORE
#undef ORVANE_SWAP_PAIRS

// A zeroed array of doubles on cache-line boundaries. Megabytes that are read and written a
// cache line here and there: huge pages, where the system has them, spare both the page
// faults of the first touches and the address cache's misses at nearly every line. Zeroed
// after the hint, so that the pages arrive as huge ones.
class ZeroedBuffer {
public:
    explicit ZeroedBuffer(size_t values)
        : data_(static_cast<double*>(::operator new[](sizeof(double) * values, CACHE_LINE))) {
        common::prefer_huge_pages(data_.get(), sizeof(double) * values);
        std::fill(data_.get(), data_.get() + values, 0.0);
    }
    double* data() { return data_.get(); }
    const double* data() const { return data_.get(); }

private:
    static constexpr std::align_val_t CACHE_LINE{64};
    struct Delete {
        void operator()(double* p) const { ::operator delete[](p, CACHE_LINE); }
    };
    std::unique_ptr<double[], Delete> data_;
};

// Sums, for every line k and channels i, j, conj(X_i[k]) X_j[k] over the blocks of a batch.
// The transform of each block and channel writes its spectrum straight into its place in the
// batch ([channel][block][line] as re, im, every spectrum on whole cache lines); the batch is
// then summed in chunks of LINES lines, each chunk added to the sums of every channel pair
// j <= i; the other half of every line's matrix is their conjugate.
class BatchAccumulator {
public:
    BatchAccumulator(Index lines, Index channels)
        : lines_(lines), channels_(channels), pairs_(channels * (channels + 1) / 2),
          chunks_((lines + LINES - 1) / LINES),
          // Whole chunks (the last one's lines beyond nf stay zero), and a cache line more:
          // spectra a power of two apart would put the pieces of a chunk into the same few
          // cache sets.
          spectrum_stride_(chunks_ * CHUNK_VALUES + CHUNK_VALUES),
          spectra_(static_cast<size_t>(channels * BATCH * spectrum_stride_)),
          sums_(static_cast<size_t>(chunks_ * pairs_ * SUM_VALUES)) {}

    // Where the nf-line spectrum of channel c of block b of the batch goes; on a cache line.
    Complex* spectrum(Index b, Index c) {
        return reinterpret_cast<Complex*>(spectra_.data() + (c * BATCH + b) * spectrum_stride_);
    }

    // Adds the first `blocks` blocks of the batch to the sums.
    void add_batch(Index blocks) {
        for (Index q = 0; q < chunks_; ++q)
            add_chunk(spectra_.data() + q * CHUNK_VALUES, BATCH * spectrum_stride_,
                      spectrum_stride_, channels_, blocks, sums_.data() + q * pairs_ * SUM_VALUES,
                      q + 1 < chunks_);
    }

    // G[k] = scale_k x the sums of line k, with scale_k doubled on the one-sided lines.
    ComplexLines cross_spectra(double scale, Index nfft) const {
        ComplexLines G(lines_, channels_, channels_);
        for (Index k = 0; k < lines_; ++k) {
            const double s = is_doubled_line(k, nfft) ? 2.0 * scale : scale;
            const double* sums =
                sums_.data() + (k / LINES) * pairs_ * SUM_VALUES + 2 * (k % LINES);
            auto out = G[k];
            Index p = 0;
            for (Index i = 0; i < channels_; ++i) {
                for (Index j = 0; j <= i; ++j, ++p) {
                    const double* straight = sums + p * SUM_VALUES;
                    const double* crossed = straight + CHUNK_VALUES;
                    if (i == j) {
                        // A power: real by construction.
                        out(i, i) = Complex(s * (straight[0] + straight[1]), 0.0);
                        continue;
                    }
                    const Complex g(s * (straight[0] + straight[1]), s * (crossed[0] - crossed[1]));
                    out(i, j) = g;
                    out(j, i) = std::conj(g);
                }
            }
        }
        return G;
    }

private:
    Index lines_;
    Index channels_;
    Index pairs_;
    Index chunks_;
    Index spectrum_stride_;
    ZeroedBuffer spectra_;
    ZeroedBuffer sums_;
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

    for (Index first = 0; first < navg; first += BATCH) {
        const Index blocks = std::min(BATCH, navg - first);
        for (Index b = 0; b < blocks; ++b) {
            const Index s = starts[static_cast<size_t>(first + b)];
            const Index next = first + b + 1 < navg ? starts[static_cast<size_t>(first + b + 1)] : -1;
            for (Index c = 0; c < C; ++c) {
                copy_windowed_block(columns[static_cast<size_t>(c)], 0, s, w.data(), nfft, in,
                                    next);
                fft.execute_into(acc.spectrum(b, c));
            }
        }
        acc.add_batch(blocks);
    }

    CrossSpectra result;
    result.f = frequency_lines(nfft, fs);
    result.G = acc.cross_spectra(1.0 / (static_cast<double>(navg) * fs * w.squaredNorm()), nfft);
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
