#pragma once
// The per-block steps that every averaged spectrum shares: copying one windowed block of a
// channel into the FFT's double buffer, and the scale of a one-sided density line. Kept in
// one place so the PSD, the coherence and the cross-spectral sums treat blocks alike.

#include <Eigen/Core>

#include <algorithm>
#include <complex>
#include <cstdint>

#include "dsp/signal.hpp"

namespace dsp {

// dst[i] = w[i] * src[i * stride] for i < n, as doubles: one block of one channel, windowed.
// The product with the 64-bit window is what converts the samples: only a block is ever
// converted. One overload per sample type the recordings come in.
void window_block(const float* src, Index stride, const double* w, Index n, double* dst);
void window_block(const double* src, Index stride, const double* w, Index n, double* dst);
void window_block(const std::int16_t* src, Index stride, const double* w, Index n, double* dst);
void window_block(const std::int32_t* src, Index stride, const double* w, Index n, double* dst);

// The same for a calibrated block: dst[i] = w[i] * v[i] with v[i] the value Column defines,
// double(T(src[i * stride] * scale)) - mean (for integer samples double(src) * scale - mean),
// each step rounded on its own.
void window_block(const float* src, Index stride, float scale, double mean, const double* w,
                  Index n, double* dst);
void window_block(const double* src, Index stride, double scale, double mean, const double* w,
                  Index n, double* dst);
void window_block(const std::int16_t* src, Index stride, double scale, double mean,
                  const double* w, Index n, double* dst);
void window_block(const std::int32_t* src, Index stride, double scale, double mean,
                  const double* w, Index n, double* dst);

// The block of column c of x that begins at sample `start`, windowed into dst (window_block
// of the column's type, calibrated unless the column is plain). With `next` >= 0 it also hints
// that the block beginning at `next` will be read soon, so that its samples arrive while this
// block is transformed (for columns whose samples lie side by side, where the compiler has
// such hints).
void window_column(const ColumnSet& x, Index c, Index start, const double* w, Index n,
                   double* dst, Index next = -1);

// window_column of column a of x and of column b of y, sets of as many rows, for the block
// that begins at `start` in both, into dst_a and dst_b. Where both columns' samples are of
// one type and lie side by side, the two go in one pass that reads the window once.
void window_columns(const ColumnSet& x, Index a, const ColumnSet& y, Index b, Index start,
                    const double* w, Index n, double* dst_a, double* dst_b, Index next = -1);

// acc[k] += |X[k]|^2 for k < lines.
void add_power(const std::complex<double>* X, Index lines, double* acc);

// Blocks of one column still to be windowed: `count` (0 to 2) blocks of column c of a set,
// from the samples start[j], into dst[j].
struct BlocksToWindow {
    const ColumnSet* x = nullptr;
    Index c = 0;
    int count = 0;
    Index start[2] = {0, 0};
    double* dst[2] = {nullptr, nullptr};
};

// acc[k] += |X_j[k]|^2 for the `count` (1 or 2) spectra X_0, X_1 in turn, k < lines, the sums
// held in the sum order of the processor's copy (see reorder_sums); then the blocks of `next`
// windowed with the n values of w, each exactly as window_column windows it. Where the next
// blocks are as many as the spectra and their samples lie side by side, both go in one pass:
// the window's stores and the sums' arithmetic then share the processor's time, and the
// window of the next block is made while its transform's spectrum is still near. With
// `ahead` >= 0 the samples of the block beginning there are asked for, as window_column does.
void add_powers_then_window(const std::complex<double>* const* X, int count, Index lines,
                            double* acc, const BlocksToWindow& next, const double* w, Index n,
                            Index ahead = -1);

// The most spectra that the batched sums below take at once.
inline constexpr int MAX_BATCH = 4;

// out[k] = scale[k] * |X[k]|^2 for k < lines.
void scaled_power(const std::complex<double>* X, const double* scale, Index lines, double* out);

// For the `count` (1 to MAX_BATCH) block pairs X_j, Y_j, block after block, each sum read
// and written once: xx[k] += |X_j[k]|^2 (unless xx is null), yy[k] += |Y_j[k]|^2 and
// xy[k] += conj(X_j[k]) Y_j[k], the cross sums held as their real parts xy_re[k] and
// imaginary parts xy_im[k]. The four arrays hold their lines in the sum order of the
// processor's copy (see reorder_sums), which may differ from line order: zeros are the
// same in every order; other sums go through reorder_sums before and after.
void add_auto_cross_batch(const std::complex<double>* const* X,
                          const std::complex<double>* const* Y, int count, Index lines,
                          double* xx, double* yy, double* xy_re, double* xy_im);

// Turns `lines` sums of add_auto_cross_batch from line order into its sum order, or back:
// the two orders differ at most by swaps of lines, so one call goes either way. Where a copy
// splits complex lines into their parts within halves of its registers, its sums come out
// in an order of its own, and keeping them so while the blocks are added spares a shuffle
// across the halves of every sum at every block.
void reorder_sums(double* sums, Index lines);

// How many consecutive blocks to transform before their spectra are summed: as many as
// MAX_BATCH allows while `spectra` transforms per block of `lines` lines stay near the
// processor (their sums then read them straight from its cache).
inline int batch_blocks(Index lines, int spectra) {
    const Index bytes = lines * static_cast<Index>(sizeof(std::complex<double>)) * spectra;
    const Index near = Index{256} * 1024;
    return static_cast<int>(std::clamp<Index>(near / std::max<Index>(bytes, 1), 1, MAX_BATCH));
}

// Whether line k of an nfft-point one-sided spectrum is doubled: every line but line 0 and,
// for even nfft, the Nyquist line, which have no mirror image among the negative lines.
inline bool is_doubled_line(Index k, Index nfft) {
    return k > 0 && !(nfft % 2 == 0 && k == nfft / 2);
}

// The factor that turns |FFT(w x)|^2 of line k into a one-sided density:
// 1 / (fs sum w^2), doubled as is_doubled_line says. One value per line, nfft / 2 + 1.
inline Eigen::VectorXd density_scale(const Eigen::VectorXd& w, double fs) {
    const Index nfft = w.size();
    const Index lines = nfft / 2 + 1;
    const double single = 1.0 / (fs * w.squaredNorm());
    Eigen::VectorXd scale(lines);
    for (Index k = 0; k < lines; ++k) scale[k] = is_doubled_line(k, nfft) ? 2.0 * single : single;
    return scale;
}

}  // namespace dsp
