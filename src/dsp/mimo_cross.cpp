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
#include "dsp/eight.hpp"
#include "dsp/fft.hpp"
#include "common/memory.hpp"
#include "dsp/mimo.hpp"
#include "dsp/spectral.hpp"
#include "dsp/vector_clones.hpp"

namespace dsp {

namespace {

using Complex = std::complex<double>;

// Eight doubles (four complex values, re and im side by side: one chunk of one block and
// channel) worked on element by element: a vector register where the compiler has the
// notion, a plain array elsewhere.
#if ORVANE_HAVE_EIGHT
#define ORVANE_SWAP_PAIRS(v) ORVANE_SHUFFLE((v), (v), 1, 0, 3, 2, 5, 4, 7, 6)
#define ORVANE_INLINE __attribute__((always_inline)) inline
#define ORVANE_UNROLL _Pragma("GCC unroll 8")
#else
struct Eight {
    double v[8];  // Eight{} is all zeros
    friend Eight operator+(Eight a, const Eight& b) {
        for (int l = 0; l < 8; ++l) a.v[l] += b.v[l];
        return a;
    }
    friend Eight operator*(Eight a, const Eight& b) {
        for (int l = 0; l < 8; ++l) a.v[l] *= b.v[l];
        return a;
    }
    Eight& operator+=(const Eight& b) { return *this = *this + b; }
};
inline void load_eight(Eight& v, const double* p) { std::memcpy(&v, p, sizeof v); }
inline void store_eight(double* p, const Eight& v) { std::memcpy(p, &v, sizeof v); }
inline Eight swap_pairs(const Eight& x) {
    Eight s;
    for (int l = 0; l < 8; l += 2) {
        s.v[l] = x.v[l + 1];
        s.v[l + 1] = x.v[l];
    }
    return s;
}
#define ORVANE_SWAP_PAIRS(x) swap_pairs(x)
#define ORVANE_INLINE inline
#define ORVANE_UNROLL
#endif


constexpr Index LINES = 4;                 // lines of a chunk, summed side by side
constexpr Index CHUNK_VALUES = 2 * LINES;  // one block's chunk: re, im of each line
constexpr Index SUM_VALUES = 4 * LINES;    // a pair's sums of a chunk: straight, crossed
constexpr Index TILE_ROWS = 4;             // row channels summed against the same columns

// The index of channel pair (i, j <= i) among the pairs of a chunk.
constexpr Index pair_index(Index i, Index j) { return i * (i + 1) / 2 + j; }

// out += v for the Eight at out.
ORVANE_INLINE void add_to(double* out, const Eight& v) {
    Eight total;
    load_eight(total, out);
    total += v;
    store_eight(out, total);
}

// Asks for the `count` pairs' sums of the chunk `ahead` doubles on (none where that is 0).
ORVANE_INLINE void ask_for_sums(double* const* out, int count, Index ahead) {
#if defined(__GNUC__)
    if (ahead)
        for (int p = 0; p < count; ++p) {
            __builtin_prefetch(out[p] + ahead, 1, 2);
            __builtin_prefetch(out[p] + ahead + CHUNK_VALUES, 1, 2);
        }
#else
    (void)out, (void)count, (void)ahead;
#endif
}

// Asks for the lines `at` doubles on of `count` rows.
ORVANE_INLINE void ask_for_rows(const double* const* rows, int count, Index at) {
#if defined(__GNUC__)
    for (int r = 0; r < count; ++r) __builtin_prefetch(rows[r] + at, 0, 2);
#else
    (void)rows, (void)count, (void)at;
#endif
}

// The sums of a chunk over the blocks for R row channels against NC column channels at
// once: every chunk of a row or column is loaded (and a column's swapped) once per block for
// all R x NC pairs, which keeps the multipliers busy rather than the loads. out[r * NC + n]
// is where the sums of row r with column n go.
// Meanwhile it asks for what the chunk `ahead` doubles on will need: the sums of its pairs,
// `sums_ahead` doubles on (none where that is 0), and with `rows_too` the rows' lines, a
// block at a time so that the requests do not queue up.
template <int R, int NC>
ORVANE_INLINE void add_tile(const double* const* rows, const double* const* cols,
                            Index block_step, Index blocks, double* const* out, Index ahead,
                            bool rows_too, Index sums_ahead) {
    Eight straight[R][NC], crossed[R][NC];
    ORVANE_UNROLL
    for (int r = 0; r < R; ++r) {
        ORVANE_UNROLL
        for (int n = 0; n < NC; ++n) straight[r][n] = crossed[r][n] = Eight{};
    }
    ask_for_sums(out, R * NC, sums_ahead);
    for (Index b = 0; b < blocks; ++b) {
        const Index at = b * block_step;
        if (rows_too) ask_for_rows(rows, R, ahead + at);
        Eight x[NC], swapped[NC];
        ORVANE_UNROLL
        for (int n = 0; n < NC; ++n) {
            load_eight(x[n], cols[n] + at);
            swapped[n] = ORVANE_SWAP_PAIRS(x[n]);
        }
        ORVANE_UNROLL
        for (int r = 0; r < R; ++r) {
            Eight a;
            load_eight(a, rows[r] + at);
            ORVANE_UNROLL
            for (int n = 0; n < NC; ++n) {
                straight[r][n] += a * x[n];
                crossed[r][n] += a * swapped[n];
            }
        }
    }
    ORVANE_UNROLL
    for (int r = 0; r < R; ++r) {
        ORVANE_UNROLL
        for (int n = 0; n < NC; ++n) {
            add_to(out[r * NC + n], straight[r][n]);
            add_to(out[r * NC + n] + CHUNK_VALUES, crossed[r][n]);
        }
    }
}

// The diagonal block of a chunk: all pairs among H rows (j <= i), each summed once. A row
// with itself needs only its straight products: its crossed ones, re im and im re, cancel
// in every power and are never read.
template <int H>
ORVANE_INLINE void add_diagonal(const double* const* rows, Index block_step, Index blocks,
                                double* const* out, Index ahead, bool rows_too,
                                Index sums_ahead) {
    constexpr int PAIRS = H * (H + 1) / 2;  // pair (r, n <= r) at r (r + 1) / 2 + n
    Eight straight[PAIRS], crossed[PAIRS];
    ORVANE_UNROLL
    for (int p = 0; p < PAIRS; ++p) straight[p] = crossed[p] = Eight{};
    ask_for_sums(out, PAIRS, sums_ahead);
    for (Index b = 0; b < blocks; ++b) {
        const Index at = b * block_step;
        if (rows_too) ask_for_rows(rows, H, ahead + at);
        Eight a[H], swapped[H];
        ORVANE_UNROLL
        for (int r = 0; r < H; ++r) {
            load_eight(a[r], rows[r] + at);
            swapped[r] = ORVANE_SWAP_PAIRS(a[r]);
        }
        ORVANE_UNROLL
        for (int r = 0; r < H; ++r) {
            ORVANE_UNROLL
            for (int n = 0; n < r; ++n) {
                straight[r * (r + 1) / 2 + n] += a[r] * a[n];
                crossed[r * (r + 1) / 2 + n] += a[r] * swapped[n];
            }
            straight[r * (r + 1) / 2 + r] += a[r] * a[r];
        }
    }
    ORVANE_UNROLL
    for (int r = 0; r < H; ++r) {
        ORVANE_UNROLL
        for (int n = 0; n <= r; ++n) {
            double* o = out[r * (r + 1) / 2 + n];
            add_to(o, straight[r * (r + 1) / 2 + n]);
            if (n < r) add_to(o + CHUNK_VALUES, crossed[r * (r + 1) / 2 + n]);
        }
    }
}

// Where the chunk that follows lies, for the hints while summing: its lines `lines` doubles
// on and its sums `sums` doubles on (both 0 for the last chunk).
struct NextChunk {
    Index lines;
    Index sums;
};

// The tile of `height` (at most TILE_ROWS) rows from first_row and the two columns from
// first_col, all left of the diagonal. With `rows_too` it also asks for the rows' lines of
// the next chunk.
ORVANE_INLINE void add_tile_at(const double* z, Index channel_step, Index block_step,
                               Index blocks, double* sums, Index first_row, Index height,
                               Index first_col, NextChunk next, bool rows_too) {
    const double* rows[TILE_ROWS];
    const double* cols[2] = {z + first_col * channel_step, z + (first_col + 1) * channel_step};
    double* out[2 * TILE_ROWS];
    for (Index r = 0; r < height; ++r) {
        rows[r] = z + (first_row + r) * channel_step;
        for (Index n = 0; n < 2; ++n)
            out[r * 2 + n] = sums + pair_index(first_row + r, first_col + n) * SUM_VALUES;
    }
    rows_too = rows_too && next.lines != 0;
#define ORVANE_TILE(R) \
    return add_tile<R, 2>(rows, cols, block_step, blocks, out, next.lines, rows_too, next.sums)
    switch (height) {
        case 4: ORVANE_TILE(4);
        case 3: ORVANE_TILE(3);
        case 2: ORVANE_TILE(2);
        default: ORVANE_TILE(1);
    }
#undef ORVANE_TILE
}

// The diagonal block of `height` rows from first_row, as add_tile_at.
ORVANE_INLINE void add_diagonal_at(const double* z, Index channel_step, Index block_step,
                                   Index blocks, double* sums, Index first_row, Index height,
                                   NextChunk next, bool rows_too) {
    const double* rows[TILE_ROWS];
    double* out[TILE_ROWS * (TILE_ROWS + 1) / 2];
    for (Index r = 0; r < height; ++r) {
        rows[r] = z + (first_row + r) * channel_step;
        for (Index n = 0; n <= r; ++n)
            out[r * (r + 1) / 2 + n] =
                sums + pair_index(first_row + r, first_row + n) * SUM_VALUES;
    }
    rows_too = rows_too && next.lines != 0;
#define ORVANE_DIAGONAL(H) \
    return add_diagonal<H>(rows, block_step, blocks, out, next.lines, rows_too, next.sums)
    switch (height) {
        case 4: ORVANE_DIAGONAL(4);
        case 3: ORVANE_DIAGONAL(3);
        case 2: ORVANE_DIAGONAL(2);
        default: ORVANE_DIAGONAL(1);
    }
#undef ORVANE_DIAGONAL
}

// For every pair p = (i, j <= i) and every line of the chunk z (LINES lines as re, im, of
// channel i and block b at z + i * channel_step + b * block_step), adds over the blocks the
// products re_i re_j, im_i im_j ("straight") and re_i im_j, im_i re_j ("crossed"), in block
// order and each line on its own: conj(x_i) x_j = (re_i re_j + im_i im_j)
// + i (re_i im_j - im_i re_j) is formed from them at the end. sums holds
// [pair][straight, crossed][line][first, second product]. The rows are taken TILE_ROWS at a
// time: their pairs with the columns before them in tiles of two columns, then those among
// themselves. With `ahead` the lines and sums of the chunk that follows are asked for while
// this one is summed.
ORVANE_WIDE_VECTOR_CLONES
void add_chunk(const double* z, Index channel_step, Index block_step, Index channels,
               Index blocks, double* sums, bool ahead) {
    const NextChunk next{ahead ? CHUNK_VALUES : 0,
                         ahead ? pair_index(channels, 0) * SUM_VALUES : 0};
    for (Index i0 = 0; i0 < channels; i0 += TILE_ROWS) {
        const Index height = std::min(TILE_ROWS, channels - i0);
        // The first sums of the rows ask for their next lines.
        for (Index j = 0; j < i0; j += 2)
            add_tile_at(z, channel_step, block_step, blocks, sums, i0, height, j, next, j == 0);
        add_diagonal_at(z, channel_step, block_step, blocks, sums, i0, height, next, i0 == 0);
    }
}

#undef ORVANE_SWAP_PAIRS
#undef ORVANE_INLINE
#undef ORVANE_UNROLL

// An array of doubles on cache-line boundaries, zeroed unless asked not to be. Megabytes
// that are read and written a cache line here and there: huge pages, where the system has
// them, spare both the page faults of the first touches and the address cache's misses at
// nearly every line. Zeroed after the hint, so that the pages arrive as huge ones.
class LineBuffer {
public:
    explicit LineBuffer(size_t values, bool zeroed = true)
        : data_(static_cast<double*>(::operator new[](sizeof(double) * values, CACHE_LINE))) {
        common::prefer_huge_pages(data_.get(), sizeof(double) * values);
        if (zeroed) std::fill(data_.get(), data_.get() + values, 0.0);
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
    LineBuffer spectra_;
    LineBuffer sums_;
};

// One block of every channel, windowed, each channel on its own cache-line-aligned row: the
// input of the channels' transforms (each row written whole before it is read). The rows are a cache line longer than needed, so that
// blocks a power of two long do not all fall into the same cache sets.
class WindowedBlock {
public:
    WindowedBlock(Index channels, Index n)
        : stride_((n + LINE_DOUBLES - 1) / LINE_DOUBLES * LINE_DOUBLES + LINE_DOUBLES),
          rows_(static_cast<size_t>(channels * stride_), false) {}
    Index stride() const { return stride_; }
    double* row(Index c) { return rows_.data() + c * stride_; }

private:
    static constexpr Index LINE_DOUBLES = 8;  // doubles of a cache line
    Index stride_;
    LineBuffer rows_;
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

    for (Index first = 0; first < navg; first += BATCH) {
        const Index blocks = std::min(BATCH, navg - first);
        for (Index b = 0; b < blocks; ++b) {
            const Index s = starts[static_cast<size_t>(first + b)];
            const Index next = first + b + 1 < navg ? starts[static_cast<size_t>(first + b + 1)] : -1;
            gather.window(s, next, w.data(), nfft, block);
            // Into place by a copy: FFTW writes its lines in an order that costs far more
            // than one sequential copy does where the batch is not in cache.
            for (Index c = 0; c < C; ++c)
                std::memcpy(acc.spectrum(b, c), fft.execute_from(block.row(c)), sizeof(Complex) * nf);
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
