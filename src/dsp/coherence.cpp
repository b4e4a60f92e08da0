#include "dsp/coherence.hpp"

#include <complex>
#include <vector>

#include "common/user_error.hpp"
#include "dsp/blocks.hpp"
#include "dsp/fft.hpp"
#include "dsp/spectral.hpp"

namespace dsp {

template <class T, class U>
CoherenceResult coherence(const SignalView<T>& x, const SignalView<U>& y, double fs,
                          Index nfft, double overlap, std::string_view window) {
    if (!x.one_d) throw common::UserError("Coherence takes one reference channel.");
    if (x.rows != y.rows)
        throw common::UserError("Reference and response must have the same number of samples.");
    const std::vector<Index> starts = segment_starts(x.rows, nfft, overlap);
    if (starts.size() < 2)
        throw common::UserError(
            "Coherence needs at least 2 averages: with 1 it is always 1. Use a smaller block "
            "size.");
    const Eigen::VectorXd w = make_window(window, nfft);

    // Slot 0 holds the reference's spectrum while slot 1 takes each response in turn.
    RealFft fft(nfft, 2);
    const Index lines = fft.lines();
    const Index responses = y.cols;
    Eigen::VectorXd Gxx = Eigen::VectorXd::Zero(lines);
    Eigen::MatrixXd Gyy = Eigen::MatrixXd::Zero(lines, responses);
    Eigen::MatrixXcd Gxy = Eigen::MatrixXcd::Zero(lines, responses);

    const auto blocks = static_cast<Index>(starts.size());
    for (Index b = 0; b < blocks; ++b) {
        const Index s = starts[static_cast<size_t>(b)];
        // Samples are asked for two blocks ahead: one transform is too short a time for
        // them to arrive from memory.
        const Index next = b + 2 < blocks ? starts[static_cast<size_t>(b + 2)] : -1;
        copy_windowed_block(x, 0, s, w.data(), nfft, fft.input(), next);
        fft.execute(0);
        // The reference's power is summed with the first response, in the same pass.
        if (responses == 0) add_power(fft.output(0), lines, Gxx.data());
        for (Index n = 0; n < responses; ++n) {
            copy_windowed_block(y, n, s, w.data(), nfft, fft.input(), next);
            fft.execute(1);
            if (n == 0)
                add_auto_cross(fft.output(0), fft.output(1), lines, Gxx.data(), Gyy.col(n).data(),
                               Gxy.col(n).data());
            else
                add_cross(fft.output(0), fft.output(1), lines, Gyy.col(n).data(),
                          Gxy.col(n).data());
        }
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
                c = std::norm(Gxy(k, n)) / power;
                if (c > 1.0) c = 1.0;
            }
            result.C(k, n) = c;
        }
    }
    return result;
}

#define ORVANE_COHERENCE_INSTANTIATE(T, U)                                                   \
    template CoherenceResult coherence<T, U>(const SignalView<T>&, const SignalView<U>&,     \
                                             double, Index, double, std::string_view);
#define ORVANE_COHERENCE_INSTANTIATE_ALL(T)                                                  \
    ORVANE_COHERENCE_INSTANTIATE(T, float)                                                   \
    ORVANE_COHERENCE_INSTANTIATE(T, double)                                                  \
    ORVANE_COHERENCE_INSTANTIATE(T, std::int16_t)                                            \
    ORVANE_COHERENCE_INSTANTIATE(T, std::int32_t)

ORVANE_COHERENCE_INSTANTIATE_ALL(float)
ORVANE_COHERENCE_INSTANTIATE_ALL(double)
ORVANE_COHERENCE_INSTANTIATE_ALL(std::int16_t)
ORVANE_COHERENCE_INSTANTIATE_ALL(std::int32_t)

#undef ORVANE_COHERENCE_INSTANTIATE_ALL
#undef ORVANE_COHERENCE_INSTANTIATE

}  // namespace dsp
