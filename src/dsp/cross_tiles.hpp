#pragma once
// Inside the signal processing only: the register tiles of add_chunk (cross_sums.hpp) for
// a vector type V of whole (re, im) pairs, ROWS row channels against two columns at a time:
// the copies pick both to fit their registers. V needs V{} (zeros), +, * and += element by
// element, load(V&, const double*), store(double*, const V&) and swap_pairs(const V& in,
// V& out) (elements 1, 0, 3, 2, ...), declared before this header for a vector type.

#include <algorithm>

#include "dsp/cross_sums.hpp"

#if defined(__GNUC__)
#define ORVANE_TILE_INLINE __attribute__((always_inline)) inline
#define ORVANE_UNROLL _Pragma("GCC unroll 8")
#else
#define ORVANE_TILE_INLINE inline
#define ORVANE_UNROLL
#endif

namespace dsp::tiles {

// The doubles of a V: a whole chunk of one block and channel, or a piece of one.
template <class V>
inline constexpr Index PIECE = sizeof(V) / sizeof(double);

// out += v for the V at out.
template <class V>
ORVANE_TILE_INLINE void add_to(double* out, const V& v) {
    V total;
    load(total, out);
    total += v;
    store(out, total);
}

// Asks for the `count` pairs' sums of the chunk `ahead` doubles on (none where that is 0).
ORVANE_TILE_INLINE void ask_for_sums(double* const* out, int count, Index ahead) {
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
ORVANE_TILE_INLINE void ask_for_rows(const double* const* rows, int count, Index at) {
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
// The V at `piece` doubles into each chunk and each pair's straight and crossed sums is
// summed. Meanwhile it asks for what the chunk `ahead` doubles on will need: the sums of its
// pairs, `sums_ahead` doubles on (none where that is 0), and with `rows_too` the rows'
// lines, a block at a time so that the requests do not queue up.
template <class V, int R, int NC>
ORVANE_TILE_INLINE void add_tile(const double* const* rows, const double* const* cols,
                                 Index block_step, Index blocks, double* const* out,
                                 Index piece, Index ahead, bool rows_too, Index sums_ahead) {
    V straight[R][NC], crossed[R][NC];
    ORVANE_UNROLL
    for (int r = 0; r < R; ++r) {
        ORVANE_UNROLL
        for (int n = 0; n < NC; ++n) straight[r][n] = crossed[r][n] = V{};
    }
    ask_for_sums(out, R * NC, sums_ahead);
    for (Index b = 0; b < blocks; ++b) {
        const Index at = b * block_step;
        if (rows_too) ask_for_rows(rows, R, ahead + at);
        V x[NC], swapped[NC];
        ORVANE_UNROLL
        for (int n = 0; n < NC; ++n) {
            load(x[n], cols[n] + at + piece);
            swap_pairs(x[n], swapped[n]);
        }
        ORVANE_UNROLL
        for (int r = 0; r < R; ++r) {
            V a;
            load(a, rows[r] + at + piece);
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
            add_to(out[r * NC + n] + piece, straight[r][n]);
            add_to(out[r * NC + n] + CHUNK_VALUES + piece, crossed[r][n]);
        }
    }
}

// The diagonal block of a chunk: all pairs among H rows (j <= i), each summed once. A row
// with itself needs only its straight products.
template <class V, int H>
ORVANE_TILE_INLINE void add_diagonal(const double* const* rows, Index block_step, Index blocks,
                                     double* const* out, Index piece, Index ahead,
                                     bool rows_too, Index sums_ahead) {
    constexpr int PAIRS = H * (H + 1) / 2;  // pair (r, n <= r) at r (r + 1) / 2 + n
    V straight[PAIRS], crossed[PAIRS];
    ORVANE_UNROLL
    for (int p = 0; p < PAIRS; ++p) straight[p] = crossed[p] = V{};
    ask_for_sums(out, PAIRS, sums_ahead);
    for (Index b = 0; b < blocks; ++b) {
        const Index at = b * block_step;
        if (rows_too) ask_for_rows(rows, H, ahead + at);
        V a[H], swapped[H];
        ORVANE_UNROLL
        for (int r = 0; r < H; ++r) {
            load(a[r], rows[r] + at + piece);
            swap_pairs(a[r], swapped[r]);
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
            double* o = out[r * (r + 1) / 2 + n] + piece;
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

// The tile of `height` (at most ROWS) rows from first_row and the two columns from
// first_col, all left of the diagonal. With `rows_too` it also asks for the rows' lines of
// the next chunk.
template <class V, int ROWS>
ORVANE_TILE_INLINE void add_tile_at(const double* z, Index channel_step, Index block_step,
                                    Index blocks, double* sums, Index first_row, Index height,
                                    Index first_col, NextChunk next, bool rows_too) {
    if constexpr (ROWS > 1) {
        if (height < ROWS)
            return add_tile_at<V, ROWS - 1>(z, channel_step, block_step, blocks, sums,
                                             first_row, height, first_col, next, rows_too);
    }
    const double* rows[ROWS];
    const double* cols[2] = {z + first_col * channel_step, z + (first_col + 1) * channel_step};
    double* out[2 * ROWS];
    for (Index r = 0; r < ROWS; ++r) {
        rows[r] = z + (first_row + r) * channel_step;
        for (Index n = 0; n < 2; ++n)
            out[r * 2 + n] = sums + pair_index(first_row + r, first_col + n) * SUM_VALUES;
    }
    // One piece after the other while the tile's lines are at hand; the first asks.
    for (Index piece = 0; piece < CHUNK_VALUES; piece += PIECE<V>)
        add_tile<V, ROWS, 2>(rows, cols, block_step, blocks, out, piece,
                             piece == 0 ? next.lines : 0,
                             piece == 0 && rows_too && next.lines != 0,
                             piece == 0 ? next.sums : 0);
}

// The diagonal block of `height` (at most ROWS) rows from first_row, as add_tile_at.
template <class V, int ROWS>
ORVANE_TILE_INLINE void add_diagonal_at(const double* z, Index channel_step, Index block_step,
                                        Index blocks, double* sums, Index first_row,
                                        Index height, NextChunk next, bool rows_too) {
    if constexpr (ROWS > 1) {
        if (height < ROWS)
            return add_diagonal_at<V, ROWS - 1>(z, channel_step, block_step, blocks, sums,
                                                 first_row, height, next, rows_too);
    }
    const double* rows[ROWS];
    double* out[ROWS * (ROWS + 1) / 2];
    for (Index r = 0; r < ROWS; ++r) {
        rows[r] = z + (first_row + r) * channel_step;
        for (Index n = 0; n <= r; ++n)
            out[r * (r + 1) / 2 + n] =
                sums + pair_index(first_row + r, first_row + n) * SUM_VALUES;
    }
    for (Index piece = 0; piece < CHUNK_VALUES; piece += PIECE<V>)
        add_diagonal<V, ROWS>(rows, block_step, blocks, out, piece,
                              piece == 0 ? next.lines : 0,
                              piece == 0 && rows_too && next.lines != 0,
                              piece == 0 ? next.sums : 0);
}

// add_chunk of cross_sums.hpp: the rows ROWS at a time, their pairs with the columns before
// them in tiles of two columns, then those among themselves, each tile piece by piece where
// V holds less than a chunk. With `asks`, the next chunk's lines and sums are asked for as
// add_chunk's `ahead` says.
template <class V, int ROWS>
ORVANE_TILE_INLINE void add_chunk(const double* z, Index channel_step, Index block_step,
                                  Index channels, Index blocks, double* sums, bool asks) {
    const NextChunk next{asks ? CHUNK_VALUES : 0, asks ? pair_index(channels, 0) * SUM_VALUES : 0};
    for (Index i0 = 0; i0 < channels; i0 += ROWS) {
        const Index height = std::min<Index>(ROWS, channels - i0);
        // The first sums of the rows ask for their next lines.
        for (Index j = 0; j < i0; j += 2)
            add_tile_at<V, ROWS>(z, channel_step, block_step, blocks, sums, i0, height, j,
                                 next, j == 0);
        add_diagonal_at<V, ROWS>(z, channel_step, block_step, blocks, sums, i0, height, next,
                                 i0 == 0);
    }
}

}  // namespace dsp::tiles

#undef ORVANE_TILE_INLINE
#undef ORVANE_UNROLL
