#include <gtest/gtest.h>

#include <complex>
#include <cstring>
#include <random>
#include <vector>

#include "dsp/blocks.hpp"
#include "dsp/fft.hpp"
#include "dsp/mimo.hpp"
#include "dsp/spectral.hpp"

namespace {

using dsp::Index;
using Complex = std::complex<double>;
using RowMajorF = Eigen::Matrix<float, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;

bool same_bits(const Complex& a, const Complex& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Every product rounded on its own: a volatile keeps the compiler from fusing it into the
// addition that follows, as the sums must never do on any processor.
double rounded_product(double a, double b) {
    volatile double p = a * b;
    return p;
}

// The four sums of one channel pair at one line: re_i re_j, im_i im_j, re_i im_j, im_i re_j.
struct PairSums {
    double rr = 0, ii = 0, ri = 0, ir = 0;
};

// G the plain way, in the order the sums are defined in: each block windowed and transformed
// on its own, each product of a pair's line summed over the blocks of a batch from zero in
// block order, the batch's sum added to the total, and the total scaled at the end.
dsp::ComplexLines plain_rounded_cross_spectra(const RowMajorF& z, double fs, Index nfft,
                                              double overlap) {
    const std::vector<Index> starts = dsp::segment_starts(z.rows(), nfft, overlap);
    const Eigen::VectorXd w = dsp::make_window("hann", nfft);
    const Index nf = nfft / 2 + 1;
    const Index C = z.cols();
    const auto blocks = static_cast<Index>(starts.size());
    dsp::RealFft fft(nfft);
    std::vector<PairSums> total(static_cast<size_t>(nf * C * C));
    for (Index first = 0; first < blocks; first += dsp::BATCH) {
        std::vector<PairSums> batch(total.size());
        for (Index b = first; b < std::min(first + dsp::BATCH, blocks); ++b) {
            std::vector<Complex> X(static_cast<size_t>(C * nf));
            for (Index c = 0; c < C; ++c) {
                const float* column = z.data() + starts[static_cast<size_t>(b)] * C + c;
                dsp::window_block(column, C, w.data(), nfft, fft.input());
                fft.execute();
                std::memcpy(X.data() + c * nf, fft.output(),
                            sizeof(Complex) * static_cast<size_t>(nf));
            }
            for (Index k = 0; k < nf; ++k)
                for (Index i = 0; i < C; ++i)
                    for (Index j = 0; j <= i; ++j) {
                        const Complex xi = X[static_cast<size_t>(i * nf + k)];
                        const Complex xj = X[static_cast<size_t>(j * nf + k)];
                        PairSums& s = batch[static_cast<size_t>((k * C + i) * C + j)];
                        s.rr += rounded_product(xi.real(), xj.real());
                        s.ii += rounded_product(xi.imag(), xj.imag());
                        s.ri += rounded_product(xi.real(), xj.imag());
                        s.ir += rounded_product(xi.imag(), xj.real());
                    }
        }
        for (size_t p = 0; p < total.size(); ++p) {
            total[p].rr += batch[p].rr;
            total[p].ii += batch[p].ii;
            total[p].ri += batch[p].ri;
            total[p].ir += batch[p].ir;
        }
    }
    const double scale = 1.0 / (static_cast<double>(blocks) * fs * w.squaredNorm());
    dsp::ComplexLines G(nf, C, C);
    for (Index k = 0; k < nf; ++k) {
        const double s = dsp::is_doubled_line(k, nfft) ? 2.0 * scale : scale;
        for (Index i = 0; i < C; ++i)
            for (Index j = 0; j <= i; ++j) {
                const PairSums& t = total[static_cast<size_t>((k * C + i) * C + j)];
                const Complex g(s * (t.rr + t.ii), i == j ? 0.0 : s * (t.ri - t.ir));
                G(k, i, j) = g;
                if (i != j) G(k, j, i) = std::conj(g);
            }
    }
    return G;
}

// Whichever copy of the tiles the processor runs, G is the plain rounded sums to the last
// bit: channel counts on either side of the tiles' widths and of the eights that row-major
// channels are windowed in, lines that fill whole chunks and one more, two batches.
TEST(CrossSpectralSums, AreThePlainRoundedProductsBatchAfterBatchOnEveryProcessor) {
    const Index nfft = 24;  // 13 lines: three chunks of four and one line
    std::mt19937 gen(40);
    std::normal_distribution<float> normal(0.0f, 0.5f);
    for (const Index C : {1, 2, 3, 4, 5, 7, 8, 9, 16, 17}) {
        SCOPED_TRACE(testing::Message() << C << " channels");
        RowMajorF z(nfft + 34 * nfft / 2, C);  // 35 blocks
        for (Index i = 0; i < z.size(); ++i) z.data()[i] = normal(gen);
        const dsp::CrossSpectra cs =
            dsp::cross_spectral_matrix(dsp::matrix_view(z), 1000.0, nfft, 0.5, "hann");
        ASSERT_EQ(cs.navg, 35);
        const dsp::ComplexLines expected = plain_rounded_cross_spectra(z, 1000.0, nfft, 0.5);
        for (Index k = 0; k < expected.lines(); ++k)
            for (Index i = 0; i < C; ++i)
                for (Index j = 0; j < C; ++j)
                    ASSERT_TRUE(same_bits(cs.G(k, i, j), expected(k, i, j)))
                        << cs.G(k, i, j) << " against " << expected(k, i, j) << " at line " << k
                        << ", channels " << i << " and " << j;
    }
}

}  // namespace
