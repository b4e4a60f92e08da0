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

#include "dsp/block_rows.hpp"
#include "dsp/blocks.hpp"
#include "dsp/cross_sums.hpp"
#include "dsp/fft.hpp"
#include "dsp/line_buffer.hpp"
#include "dsp/mimo.hpp"
#include "dsp/spectral.hpp"
#include "dsp/vector_copy.hpp"

namespace dsp {

namespace {

using Complex = std::complex<double>;

// The chunk sums of the copy for this processor.
const CrossSums& cross_sums() {
#if ORVANE_VECTOR_COPIES
    switch (vector_copy()) {
    case VectorCopy::avx512: return AVX512_CROSS_SUMS;
    case VectorCopy::avx2: return AVX2_CROSS_SUMS;
    case VectorCopy::baseline: break;
    }
#endif
    return BASELINE_CROSS_SUMS;
}

// Sums, for every line k and channels i, j, conj(X_i[k]) X_j[k] over the blocks of a batch.
// The spectrum of each block and channel has its place in the batch ([channel][block][line]
// as re, im, every spectrum on whole cache lines); the batch is then summed in chunks of
// LINES lines, each chunk added to the sums of every channel pair j <= i; the other half of
// every line's matrix is their conjugate.
class BatchAccumulator {
public:
    BatchAccumulator(Index lines, Index channels)
        : lines_(lines), channels_(channels), pairs_(channels * (channels + 1) / 2),
          chunks_((lines + LINES - 1) / LINES),
          // Whole chunks (the last one's lines beyond nf stay zero), an odd number of them:
          // a chunk's pieces of every block and channel, one spectrum apart, then fall into
          // all cache sets in turn, where an even spacing would leave half of them unused
          // (and a power of two all but a few).
          spectrum_stride_((chunks_ | 1) * CHUNK_VALUES),
          spectra_(static_cast<size_t>(channels * BATCH * spectrum_stride_), false),
          sums_(static_cast<size_t>(chunks_ * pairs_ * SUM_VALUES)) {
        // Every spectrum is copied in before it is read; only the lines of its last chunk
        // beyond nf, summed in vain, are never written and must be numbers.
        for (Index slot = 0; slot < channels * BATCH; ++slot) {
            double* spectrum = spectra_.data() + slot * spectrum_stride_;
            std::fill(spectrum + 2 * lines, spectrum + chunks_ * CHUNK_VALUES, 0.0);
        }
    }

    // Where the nf-line spectrum of channel c of block b of the batch goes; on a cache line.
    Complex* spectrum(Index b, Index c) {
        return reinterpret_cast<Complex*>(spectra_.data() + (c * BATCH + b) * spectrum_stride_);
    }

    // Adds the first `blocks` blocks of the batch to the sums.
    void add_batch(Index blocks) {
        for (Index q = 0; q < chunks_; ++q)
            kernels_.add_chunk(spectra_.data() + q * CHUNK_VALUES, BATCH * spectrum_stride_,
                               spectrum_stride_, channels_, blocks,
                               sums_.data() + q * pairs_ * SUM_VALUES, q + 1 < chunks_);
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
    const CrossSums& kernels_ = cross_sums();
    Index lines_;
    Index channels_;
    Index pairs_;
    Index chunks_;
    Index spectrum_stride_;
    LineBuffer spectra_;
    LineBuffer sums_;
};

// Columns that are windowed together: `count` columns from `first` whose samples lie side by
// side in every row of one array (a row-major signal matrix, or a slice of one), windowed in
// one pass over the block's rows; or one column alone (count 1, `rows` false).
struct GatherRun {
    Index first;
    Index count;
    bool rows;
    bool plain;  // every column of the run reads its samples as stored
};

// How many columns from `first` lie side by side: of one floating-point type, one stride,
// each one element after the one before.
Index side_by_side(const ColumnSet& z, Index first) {
    const Column& c0 = z[first];
    if (c0.type != SampleType::float32 && c0.type != SampleType::float64) return 1;
    const Index size = c0.type == SampleType::float32 ? Index{sizeof(float)} : Index{sizeof(double)};
    const char* base = static_cast<const char*>(c0.data);
    Index count = 1;
    while (first + count < z.cols()) {
        const Column& c = z[first + count];
        if (c.type != c0.type || c.stride != c0.stride || count >= c0.stride ||
            static_cast<const char*>(c.data) != base + count * size)
            break;
        ++count;
    }
    return count;
}

// The runs of z, in column order. Runs of side-by-side columns go together from the eight
// that window_rows turns around at a time (fewer go faster as strided columns).
std::vector<GatherRun> gather_runs(const ColumnSet& z) {
    std::vector<GatherRun> runs;
    for (Index first = 0; first < z.cols();) {
        const Index together = side_by_side(z, first);
        const Index count = together >= 8 ? together : 1;
        bool plain = true;
        for (Index c = first; c < first + count; ++c) plain = plain && z[c].plain();
        runs.push_back({first, count, count > 1, plain});
        first += count;
    }
    return runs;
}

// The scales (in the samples' type) and means of the columns of a run, as window_rows reads
// them.
struct RunCalibration {
    std::vector<float> float_scales;
    std::vector<double> double_scales;
    std::vector<double> means;
};

RunCalibration calibration_of(const ColumnSet& z, const GatherRun& run) {
    RunCalibration cal;
    for (Index c = run.first; c < run.first + run.count; ++c) {
        cal.float_scales.push_back(static_cast<float>(z[c].scale));
        cal.double_scales.push_back(z[c].scale);
        cal.means.push_back(z[c].mean);
    }
    return cal;
}

// The block at sample `start` of the run's side-by-side columns of samples of type T,
// windowed into `block` in one pass over its rows.
template <class T>
void window_run(const Column& first, const GatherRun& run, const T* scales, const double* means,
                Index start, const double* w, Index nfft, WindowedBlock& block) {
    const T* src = static_cast<const T*>(first.data) + start * first.stride;
    if (run.plain)
        window_rows(src, first.stride, run.count, w, nfft, block.row(run.first), block.stride());
    else
        window_rows(src, first.stride, run.count, scales, means, w, nfft, block.row(run.first),
                    block.stride());
}

// The block at sample `start` of every column of z, windowed into `block` row by row.
// `next` as for window_column.
class BlockGather {
public:
    explicit BlockGather(const ColumnSet& z) : z_(z), runs_(gather_runs(z)) {
        for (const GatherRun& run : runs_)
            calibrations_.push_back(run.rows && !run.plain ? calibration_of(z, run)
                                                           : RunCalibration{});
    }

    void window(Index start, Index next, const double* w, Index nfft, WindowedBlock& block) const {
        for (std::size_t r = 0; r < runs_.size(); ++r) {
            const GatherRun& run = runs_[r];
            const RunCalibration& cal = calibrations_[r];
            const Column& first = z_[run.first];
            if (!run.rows)
                window_column(z_, run.first, start, w, nfft, block.row(run.first), next);
            else if (first.type == SampleType::float32)
                window_run(first, run, cal.float_scales.data(), cal.means.data(), start, w, nfft,
                           block);
            else
                window_run(first, run, cal.double_scales.data(), cal.means.data(), start, w, nfft,
                           block);
        }
    }

private:
    const ColumnSet& z_;
    std::vector<GatherRun> runs_;
    std::vector<RunCalibration> calibrations_;
};

CrossSpectra cross_spectra(const ColumnSet& z, double fs, Index nfft, double overlap,
                           std::string_view window) {
    const std::vector<Index> starts = segment_starts(z.rows(), nfft, overlap);
    const Eigen::VectorXd w = make_window(window, nfft);
    const Index nf = nfft / 2 + 1;
    const Index C = z.cols();
    const Index navg = static_cast<Index>(starts.size());

    RealFft fft(nfft);
    BatchAccumulator acc(nf, C);
    WindowedBlock block(C, nfft);
    const BlockGather gather(z);

    // Each spectrum goes into its place in the batch by a copy: on the processors with
    // AVX-512 this was tuned on, FFTW's scattered writes of its lines cost far more than one
    // sequential copy where the batch is not in cache. On the processors with AVX2 only that
    // were measured, the copy costs more than those writes, so FFTW writes into the batch.
    const bool straight_into_batch = vector_copy() == VectorCopy::avx2;
    for (Index first = 0; first < navg; first += BATCH) {
        const Index blocks = std::min(BATCH, navg - first);
        for (Index b = 0; b < blocks; ++b) {
            const Index s = starts[static_cast<size_t>(first + b)];
            const Index next = first + b + 1 < navg ? starts[static_cast<size_t>(first + b + 1)] : -1;
            gather.window(s, next, w.data(), nfft, block);
            for (Index c = 0; c < C; ++c) {
                if (straight_into_batch)
                    fft.execute_into(block.row(c), acc.spectrum(b, c));
                else
                    std::memcpy(acc.spectrum(b, c), fft.execute_from(block.row(c)),
                                sizeof(Complex) * nf);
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

CrossSpectra cross_spectral_matrix(const ColumnSet& z, double fs, Index nfft, double overlap,
                                   std::string_view window) {
    return cross_spectra(z, fs, nfft, overlap, window);
}

CrossSpectra cross_spectral_matrix(const ColumnSet& x, const ColumnSet& y, double fs,
                                   Index nfft, double overlap, std::string_view window) {
    return cross_spectra(ColumnSet::joined({&x, &y}), fs, nfft, overlap, window);
}

}  // namespace dsp
