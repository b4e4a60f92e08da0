#include "dsp/coherence.hpp"

#include <algorithm>
#include <complex>
#include <vector>

#include "common/user_error.hpp"
#include "dsp/blocks.hpp"
#include "dsp/fft.hpp"
#include "dsp/line_buffer.hpp"
#include "dsp/spectral.hpp"

namespace dsp {

CoherenceResult coherence(const ColumnSet& x, const ColumnSet& y, double fs, Index nfft,
                          double overlap, std::string_view window) {
    if (!x.one_d()) throw common::UserError("Coherence takes one reference channel.");
    if (x.rows() != y.rows())
        throw common::UserError("Reference and response must have the same number of samples.");
    const std::vector<Index> starts = segment_starts(x.rows(), nfft, overlap);
    if (starts.size() < 2)
        throw common::UserError(
            "Coherence needs at least 2 averages: with 1 it is always 1. Use a smaller block "
            "size.");
    const Eigen::VectorXd w = make_window(window, nfft);

    // A few consecutive blocks are transformed before their sums are taken, so that the
    // sums are read and written once per few blocks: the reference's spectra stay in the
    // first `batch` slots while the next `batch` take each response's in turn.
    const Index lines = nfft / 2 + 1;
    const int batch = batch_blocks(lines, 2);
    RealFft fft(nfft, 2 * batch);
    const std::complex<double>* X[MAX_BATCH];
    const std::complex<double>* Y[MAX_BATCH];
    for (int j = 0; j < batch; ++j) {
        X[j] = fft.output(j);
        Y[j] = fft.output(batch + j);
    }
    const Index responses = y.cols();
    Eigen::VectorXd Gxx = Eigen::VectorXd::Zero(lines);
    Eigen::MatrixXd Gyy = Eigen::MatrixXd::Zero(lines, responses);
    // The cross sums as their real and imaginary parts, which the sums take apart anyway.
    Eigen::MatrixXd Gxy_re = Eigen::MatrixXd::Zero(lines, responses);
    Eigen::MatrixXd Gxy_im = Eigen::MatrixXd::Zero(lines, responses);

    const auto blocks = static_cast<Index>(starts.size());
    // Samples are asked for two blocks ahead: one transform is too short a time for them to
    // arrive from memory.
    auto next_start = [&](Index b) {
        return b + 2 < blocks ? starts[static_cast<size_t>(b + 2)] : Index{-1};
    };
    // The reference's block and the first response's are windowed together, which reads
    // the window once for both.
    WindowedBlock windowed(2, nfft);
    for (Index first = 0; first < blocks; first += batch) {
        const int count = static_cast<int>(std::min<Index>(batch, blocks - first));
        for (int j = 0; j < count; ++j) {
            const Index b = first + j;
            const Index s = starts[static_cast<size_t>(b)];
            if (responses > 0) {
                window_columns(x, 0, y, 0, s, w.data(), nfft, windowed.row(0), windowed.row(1),
                               next_start(b));
                fft.execute_from(windowed.row(1), batch + j);
            } else {
                window_column(x, 0, s, w.data(), nfft, windowed.row(0), next_start(b));
            }
            fft.execute_from(windowed.row(0), j);
        }
        // The reference's power is summed with the first response, in the same pass.
        if (responses == 0)
            for (int j = 0; j < count; ++j) add_power(X[j], lines, Gxx.data());
        for (Index n = 0; n < responses; ++n) {
            // The first response's blocks were transformed with the reference's.
            for (int j = 0; n > 0 && j < count; ++j) {
                const Index b = first + j;
                window_column(y, n, starts[static_cast<size_t>(b)], w.data(), nfft,
                              windowed.row(1), next_start(b));
                fft.execute_from(windowed.row(1), batch + j);
            }
            add_auto_cross_batch(X, Y, count, lines, n == 0 ? Gxx.data() : nullptr,
                                 Gyy.col(n).data(), Gxy_re.col(n).data(), Gxy_im.col(n).data());
        }
    }

    // The sums were kept in the order the kernels add them in (Gxx's too, where it was
    // summed with the first response).
    if (responses > 0) reorder_sums(Gxx.data(), lines);
    for (Index n = 0; n < responses; ++n) {
        reorder_sums(Gyy.col(n).data(), lines);
        reorder_sums(Gxy_re.col(n).data(), lines);
        reorder_sums(Gxy_im.col(n).data(), lines);
    }

    CoherenceResult result;
    result.f = frequency_lines(nfft, fs);
    result.navg = static_cast<Index>(starts.size());
    result.C.resize(lines, responses);
    for (Index n = 0; n < responses; ++n) {
        for (Index k = 0; k < lines; ++k) {
            const double power = Gxx[k] * Gyy(k, n);
            double c = 0.0;
            if (power > 0.0) {
                c = std::norm(std::complex<double>(Gxy_re(k, n), Gxy_im(k, n))) / power;
                if (c > 1.0) c = 1.0;
            }
            result.C(k, n) = c;
        }
    }
    return result;
}

}  // namespace dsp
