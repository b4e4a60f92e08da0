/*
 * Checks the cross-spectral and multi-input transfer function analyses against independent
 * answers: a Welch PSD, a direct DFT sum, stored reference values, known FIR filters and small
 * matrices worked out by hand. Most tests turn seeded noise into views, run an analysis and
 * compare its per-line matrices through relative_difference, so a run is repeatable. The spectra
 * feed the solver, and its H together with the input spectra feeds the source contributions;
 * solver and contributions are also tested alone on hand-made lines. H is indexed by line, input
 * and output throughout. Bit-exact comparisons are used where two ways must agree completely,
 * tolerances where rounding may differ.
 */
#include "dsp/mimo.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "dsp/mimo_support.hpp"
#include "dsp/spectral.hpp"
#include "support/same_bits.hpp"

namespace {

using namespace mimo_test;
using dsp::ComplexLines;
using Eigen::MatrixXd;
using test_support::same_bits;

using RowMajorF = Eigen::Matrix<float, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;

// y[n] = sum_i b[i] x[n - i], starting from rest.
Eigen::VectorXd fir(const std::vector<double>& b, const Eigen::VectorXd& x) {
    // The loops below add into y, so it has to start at zero. The bound i <= n drops the terms
    // that would read x before its first sample.
    Eigen::VectorXd y = Eigen::VectorXd::Zero(x.size());
    for (Index n = 0; n < x.size(); ++n)
        for (size_t i = 0; i < b.size() && static_cast<Index>(i) <= n; ++i)
            y[n] += b[i] * x[n - static_cast<Index>(i)];
    return y;
}

// The FIR's frequency response at f Hz.
Complex fir_response(const std::vector<double>& b, double f, double fs) {
    // Tap i delays by i samples, which is a phase of -2 pi f i / fs. For b = {0, 1.2} the
    // magnitude is 1.2 at every frequency and only the phase turns.
    Complex h = 0;
    for (size_t i = 0; i < b.size(); ++i)
        h += b[i] * std::polar(1.0, -2.0 * std::numbers::pi * f * static_cast<double>(i) / fs);
    return h;
}

// One choice of block length, overlap as a fraction of the block, and window name.
struct Settings {
    Index nfft;
    double overlap;
    const char* window;
};

// An even and an odd block length differ at the top line: 64 gives 33 lines ending at half the
// sample rate, 45 gives 23 lines with none there. The overlap of 0.25 on 45 samples is 11.25, not
// a whole number, so both analyses must round it alike to reach the same navg.
const Settings SETTINGS[] = {{64, 0.5, "hann"}, {45, 0.25, "flattop"}, {16, 0.0, "boxcar"}};

TEST(CrossSpectralMatrix, DiagonalIsWelchPsdAndEveryLineIsHermitian) {
    const MatrixXd z = noise(900, 3, 11);
    for (const Settings& s : SETTINGS) {
        SCOPED_TRACE(s.window);
        const dsp::CrossSpectra cs =
            dsp::cross_spectral_matrix(dsp::matrix_view(z), 1000.0, s.nfft, s.overlap, s.window);
        // The PSD gets the same samples and settings, so the diagonal of G must repeat it channel
        // by channel.
        const dsp::PsdResult psd =
            dsp::welch_psd(dsp::matrix_view(z), 1000.0, s.nfft, s.overlap, s.window);
        ASSERT_EQ(cs.navg, psd.navg);
        ASSERT_EQ(cs.G.lines(), s.nfft / 2 + 1);
        ASSERT_EQ(cs.G.rows(), 3);
        ASSERT_EQ(cs.G.cols(), 3);
        EXPECT_TRUE(cs.f.isApprox(psd.f));
        for (Index k = 0; k < cs.G.lines(); ++k) {
            const auto G = cs.G[k];
            for (Index c = 0; c < 3; ++c) {
                // The product conj(X) X has no imaginary part, and none may be left by rounding,
                // hence the exact comparison.
                EXPECT_EQ(G(c, c).imag(), 0.0);
                // The tolerance is relative to the largest PSD value of the result, so lines with
                // little power are not held to twelve digits of their own size.
                EXPECT_NEAR(G(c, c).real(), psd.Pxx(k, c), 1e-12 * psd.Pxx.maxCoeff());
            }
            // No tolerance here: the two triangles have to be exact conjugates of each other, not
            // just close.
            EXPECT_EQ(G, G.adjoint()) << "line " << k;
        }
    }
}

TEST(CrossSpectralMatrix, BatchesAddUpToTheMeanOfEveryBlockAlone) {
    // 33 blocks: one whole batch and a batch of one.
    const Index nfft = 16;
    // 16 + 32 * 8 = 272 samples. With the default overlap a block starts every 8 samples, so there
    // are 256 / 8 + 1 = 33 blocks, which the assertion on navg confirms.
    const MatrixXd z = noise(nfft + 32 * 8, 2, 12);
    const dsp::CrossSpectra all = dsp::cross_spectral_matrix(dsp::matrix_view(z), 100.0, nfft);
    ASSERT_EQ(all.navg, 33);
    // The sum below relies on a new ComplexLines holding zeros.
    ComplexLines mean(nfft / 2 + 1, 2, 2);
    for (Index b = 0; b < 33; ++b) {
        const MatrixXd block = z.middleRows(b * 8, nfft);
        const dsp::CrossSpectra one = dsp::cross_spectral_matrix(dsp::matrix_view(block), 100.0, nfft);
        ASSERT_EQ(one.navg, 1);
        // A result from one block has the same density scaling as the full one, so the plain mean
        // of the 33 results must equal the averaged matrix. A batch that is lost, counted twice or
        // weighted by its own size would show here.
        for (Index k = 0; k < mean.lines(); ++k) mean[k] += one.G[k] / 33.0;
    }
    EXPECT_LT(relative_difference(all.G, mean), 1e-13);
}

TEST(CrossSpectralMatrix, FloatRowMajorSamplesEqualTheSameValuesAsDoubles) {
    // The program's recordings: row-major float matrices, channels read as strided columns.
    const MatrixXd d = noise(700, 4, 13, 0.1);
    const RowMajorF f = d.cast<float>();
    // Widening the rounded float values back to double is exact, so a and b see identical samples.
    // Comparing with d instead would bring in the float rounding, far above the 1e-14 limit.
    const MatrixXd exact = f.cast<double>();
    const dsp::CrossSpectra a = dsp::cross_spectral_matrix(dsp::matrix_view(f), 48000.0, 128);
    const dsp::CrossSpectra b = dsp::cross_spectral_matrix(dsp::matrix_view(exact), 48000.0, 128);
    EXPECT_LT(relative_difference(a.G, b.G), 1e-14);
    // Two parts side by side give the matrix of their columns in order.
    const dsp::CrossSpectra parts = dsp::cross_spectral_matrix(
        dsp::matrix_view(f.leftCols(1)), dsp::matrix_view(f.rightCols(3)), 48000.0, 128);
    EXPECT_LT(relative_difference(parts.G, a.G), 1e-14);
}

TEST(CrossSpectralMatrix, BlockSettingErrorsPassUnchanged) {
    const MatrixXd z = noise(10, 2, 14);
    // Block size 1 and overlap 1.5 are both out of range; the expected message shows that the
    // block size is judged first.
    EXPECT_EQ(user_error_of([&] { dsp::cross_spectral_matrix(dsp::matrix_view(z), 1.0, 1, 1.5); }),
              "Block size must be at least 2 samples.");
    // 1.0 is the excluded end of the overlap range: blocks overlapping completely would never
    // advance.
    EXPECT_EQ(user_error_of([&] { dsp::cross_spectral_matrix(dsp::matrix_view(z), 1.0, 4, 1.0); }),
              "Overlap must be from 0 up to, but not including, 100 %.");
    // One sample short of a block, the closest length that must be refused.
    EXPECT_EQ(user_error_of([&] { dsp::cross_spectral_matrix(dsp::matrix_view(z), 1.0, 11); }),
              "Signal has 10 samples, shorter than one block of 11. Use a smaller block size.");
}

TEST(CrossSpectralMatrix, PartsOfDifferentLengthAreAProgrammingError) {
    // One sample of difference is enough to be refused. Each analysis that takes inputs and
    // outputs separately has to throw rather than cut the longer part.
    const MatrixXd x = noise(100, 2, 15);
    const MatrixXd y = noise(99, 1, 16);
    EXPECT_THROW(dsp::cross_spectral_matrix(dsp::matrix_view(x), dsp::matrix_view(y), 1.0, 16),
                 std::invalid_argument);
    EXPECT_THROW(dsp::running_transfer_functions(dsp::matrix_view(x), dsp::matrix_view(y), 1.0, 16),
                 std::invalid_argument);
    EXPECT_THROW(dsp::partial_contributions(dsp::matrix_view(x), dsp::matrix_view(y), 1.0, 16),
                 std::invalid_argument);
}

// G summed the plain way: every block of every channel windowed and transformed by a
// direct DFT, conj(X_i) X_j added over all blocks, then scaled as a one-sided density.
ComplexLines plain_cross_spectra(const MatrixXd& z, double fs, Index nfft, double overlap,
                                 const char* window) {
    // Block starts and window come from the library, so this reference checks the transform, the
    // summation and the scaling, but not where blocks lie or how a window is shaped.
    const std::vector<Index> starts = dsp::segment_starts(z.rows(), nfft, overlap);
    const Eigen::VectorXd w = dsp::make_window(window, nfft);
    const Index nf = nfft / 2 + 1;
    const Index C = z.cols();
    ComplexLines G(nf, C, C);
    Eigen::MatrixXcd X(nf, C);
    for (const Index s : starts) {
        for (Index c = 0; c < C; ++c)
            for (Index k = 0; k < nf; ++k) {
                // The phase counts n from the start of the block, not of the recording. The shift
                // is the same for all channels of a block and cancels in conj(X_i) X_j.
                Complex sum = 0.0;
                for (Index n = 0; n < nfft; ++n)
                    sum += w[n] * z(s + n, c) *
                           std::polar(1.0, -2.0 * std::numbers::pi * static_cast<double>(k * n) /
                                               static_cast<double>(nfft));
                X(k, c) = sum;
            }
        // The row's adjoint is a C x 1 column, so the product is the C x C matrix with conj(X_i)
        // X_j at (i, j). Swapping the factors would give a single number instead.
        for (Index k = 0; k < nf; ++k) G[k] += X.row(k).adjoint() * X.row(k);
    }
    // Dividing by the block count makes the sum a mean; fs and the window's sum of squares turn it
    // into a density per Hz.
    const double scale = 1.0 / (static_cast<double>(starts.size()) * fs * w.squaredNorm());
    for (Index k = 0; k < nf; ++k) {
        const bool single = k == 0 || (nfft % 2 == 0 && k == nfft / 2);
        G[k] *= single ? scale : 2.0 * scale;
    }
    return G;
}

TEST(CrossSpectralMatrix, EveryChannelCountMatchesAPlainSumInEveryLayout) {
    // Channel counts on either side of the groups in which channels are windowed and summed;
    // 35 blocks, so two batches. Row-major and column-major samples take different ways to
    // the same windowed values and must give the same bits.
    const Index nfft = 24;
    // The seed below depends on C, so each channel count has its own samples.
    for (const Index C : {1, 2, 3, 5, 8, 9, 16, 17}) {
        SCOPED_TRACE(testing::Message() << C << " channels");
        // 24 + 34 * 12 = 432 samples, and a hop of 12 at half overlap gives the 35 blocks asserted
        // below.
        const RowMajorF rows = noise(nfft + 34 * nfft / 2, C, 30 + static_cast<unsigned>(C), 0.5)
                                   .cast<float>();
        // Assigning across storage orders copies by row and column, so this holds the same values
        // laid out column by column.
        const Eigen::MatrixXf columns = rows;
        const dsp::CrossSpectra a =
            dsp::cross_spectral_matrix(dsp::matrix_view(rows), 1000.0, nfft, 0.5, "hann");
        const dsp::CrossSpectra b =
            dsp::cross_spectral_matrix(dsp::matrix_view(columns), 1000.0, nfft, 0.5, "hann");
        ASSERT_EQ(a.navg, 35);
        EXPECT_LT(relative_difference(a.G, plain_cross_spectra(rows.cast<double>(), 1000.0,
                                                               nfft, 0.5, "hann")),
                  1e-12);
        // Both layouts are compared bit for bit, which is stricter than each of them being within
        // 1e-12 of the plain sum.
        EXPECT_TRUE(same_bits(a.G, b.G));

        using RowMajorD = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;
        // The same layout check for double samples, which need not share the path of the floats.
        // They hold the float values exactly.
        const RowMajorD row_doubles = rows.cast<double>();
        const MatrixXd column_doubles = row_doubles;
        EXPECT_TRUE(same_bits(
            dsp::cross_spectral_matrix(dsp::matrix_view(row_doubles), 1000.0, nfft, 0.5, "hann").G,
            dsp::cross_spectral_matrix(dsp::matrix_view(column_doubles), 1000.0, nfft, 0.5, "hann")
                .G));
    }
}

TEST(CrossSpectralMatrix, PartsOfDifferentWidthsGiveTheMatrixOfTheirColumnsInOrder) {
    // Parts as the analyses pass them: row-major slices of a wider recording, some wide and
    // some narrow, and a column of a column-major matrix between them.
    const RowMajorF f = noise(300, 19, 31).cast<float>();
    // A column-major copy of f. It supplies column 9, so the joined set changes its stride in the
    // middle.
    const Eigen::MatrixXf g = f;
    // The widths 9, 1, 3 and 6 cover columns 0-8, 9, 10-12 and 13-18, that is all 19 of f in
    // order. A gap or a swap here would break the comparison with the whole.
    const dsp::ColumnSet parts[] = {
        dsp::matrix_view(f.leftCols(9)), dsp::matrix_view(g.middleCols(9, 1)),
        dsp::matrix_view(f.middleCols(10, 3)), dsp::matrix_view(f.rightCols(6))};
    const dsp::CrossSpectra joined = dsp::cross_spectral_matrix(
        dsp::ColumnSet::joined({&parts[0], &parts[1], &parts[2], &parts[3]}), 1000.0, 45, 0.25,
        "flattop");
    const dsp::CrossSpectra whole =
        dsp::cross_spectral_matrix(dsp::matrix_view(f), 1000.0, 45, 0.25, "flattop");
    // Splitting and layout must not alter even the last bit, so a caller may pass parts without
    // first copying them into one matrix.
    EXPECT_TRUE(same_bits(joined.G, whole.G));
    EXPECT_LT(relative_difference(whole.G, plain_cross_spectra(f.cast<double>(), 1000.0, 45,
                                                               0.25, "flattop")),
              1e-12);
}

// The parameter is the name of a case in the reference file.
class MimoGolden : public ::testing::TestWithParam<std::string> {};

TEST_P(MimoGolden, CrossSpectraTransferFunctionsAndContributionsMatchReferenceValues) {
    // Static, so the file is read once for all parameters, and the pointer taken into the vector
    // stays valid for the whole test.
    static const std::vector<golden::Case> cases = golden::read("mimo.txt");
    const golden::Case* found = nullptr;
    for (const golden::Case& c : cases)
        if (c.name == GetParam()) found = &c;
    // Has to be an ASSERT: the next line dereferences the pointer, and an unknown case name leaves
    // it null.
    ASSERT_NE(found, nullptr);
    const golden::Case& c = *found;
    const MatrixXd& z = c.array("z");
    const Index C = z.cols();
    // The first M columns of z are the inputs and the remaining N the outputs. G covers all C
    // channels, while H and the sources are M x N per line.
    const Index M = static_cast<Index>(c.scalar("inputs"));
    const Index N = C - M;
    const double fs = c.scalar("fs");
    const Index nfft = static_cast<Index>(c.scalar("nfft"));
    const double overlap = c.scalar("overlap");
    const std::string window = c.text("window");

    const dsp::CrossSpectra cs = dsp::cross_spectral_matrix(dsp::matrix_view(z), fs, nfft, overlap, window);
    EXPECT_EQ(cs.navg, static_cast<Index>(c.scalar("navg")));
    // The limits come in two sizes: G and measured, which need no solving, are held to 1e-12,
    // while H, total and sources, which depend on the solution, get 1e-11.
    EXPECT_LT(relative_difference(cs.G, complex_lines(c, "G", C, C)), 1e-12);

    const dsp::Contributions r = dsp::partial_contributions(
        dsp::matrix_view(z.leftCols(M)), dsp::matrix_view(z.rightCols(N)), fs, nfft, overlap, window);
    EXPECT_EQ(r.navg, cs.navg);
    EXPECT_TRUE(r.f.isApprox(cs.f));
    EXPECT_LT(relative_difference(r.H, complex_lines(c, "H", M, N)), 1e-11);
    EXPECT_LT(golden::relative_error(r.measured, c.array("measured"), 1e-6), 1e-12);
    EXPECT_LT(golden::relative_error(r.total, c.array("total"), 1e-6), 1e-11);
    EXPECT_LT(relative_difference(r.sources, real_lines(c.array("sources"), M, N)), 1e-11);

    const dsp::TransferFunctions t = dsp::running_transfer_functions(
        dsp::matrix_view(z.leftCols(M)), dsp::matrix_view(z.rightCols(N)), fs, nfft, overlap, window);
    EXPECT_EQ(t.navg, cs.navg);
    // Both analyses solve the same problem from the same samples, so their transfer functions have
    // to agree much more closely than either does with the reference.
    EXPECT_LT(relative_difference(t.H, r.H), 1e-15);
}

// These names must occur in mimo.txt, or the lookup in the test fails.
INSTANTIATE_TEST_SUITE_P(Cases, MimoGolden, ::testing::Values("even_hann", "odd_hamming"));

TEST(SolveTransferFunctions, OneInputIsGxyOverGxxAndZeroWithoutPower) {
    ComplexLines Gxx(3, 1, 1), Gxy(3, 1, 2);
    Gxx(0, 0, 0) = 4.0;
    Gxy(0, 0, 0) = Complex(2.0, -1.0);
    Gxy(0, 0, 1) = Complex(0.0, 8.0);
    Gxx(1, 0, 0) = 1e-30;  // tiny but positive power still divides
    Gxy(1, 0, 0) = 3e-30;
    Gxy(2, 0, 1) = 5.0;  // no input power: no transfer function
    const ComplexLines H = dsp::solve_transfer_functions(Gxx, Gxy);
    ASSERT_EQ(H.lines(), 3);
    ASSERT_EQ(H.rows(), 1);
    ASSERT_EQ(H.cols(), 2);
    EXPECT_LT(std::abs(H(0, 0, 0) - Complex(0.5, -0.25)), 1e-15);
    EXPECT_LT(std::abs(H(0, 0, 1) - Complex(0.0, 2.0)), 1e-15);
    // 3e-30 / 1e-30 = 3. An absolute threshold on the power would wrongly give zero here.
    EXPECT_NEAR(H(1, 0, 0).real(), 3.0, 1e-12);
    // Exactly zero, for both outputs: dividing by the missing power would have given NaN for 0 / 0
    // and infinity for 5 / 0.
    EXPECT_EQ(H(2, 0, 0), Complex(0.0));
    EXPECT_EQ(H(2, 0, 1), Complex(0.0));
}

TEST(SolveTransferFunctions, InputWithoutPowerGetsAZeroRowAndTheOthersAreSolved) {
    // Two inputs: at line 0 both have power, at line 1 only input 0, at line 2 neither.
    ComplexLines Gxx(3, 2, 2), Gxy(3, 2, 1);
    // The comma list fills row by row, so the two off-diagonal entries are conjugates and the
    // matrix is Hermitian. Its determinant is 6 - 0.5 = 5.5, well away from singular.
    Gxx[0] << Complex(2.0), Complex(0.5, 0.5), Complex(0.5, -0.5), Complex(3.0);
    const Eigen::Vector2cd h(Complex(1.0, 2.0), Complex(-0.5, 0.0));
    // Gxy is built from a chosen h, so the solver has to return that h.
    Gxy[0] = Gxx[0] * h;
    Gxx(1, 0, 0) = 2.0;
    Gxy(1, 0, 0) = Complex(4.0, 2.0);
    Gxy(1, 1, 0) = 7.0;  // a cross-spectrum without input power is ignored
    Gxy(2, 0, 0) = 1.0;
    const ComplexLines H = dsp::solve_transfer_functions(Gxx, Gxy);
    EXPECT_LT((H[0] - h).cwiseAbs().maxCoeff(), 1e-14);
    EXPECT_LT(std::abs(H(1, 0, 0) - Complex(2.0, 1.0)), 1e-15);
    EXPECT_EQ(H(1, 1, 0), Complex(0.0));
    EXPECT_EQ(H[2].cwiseAbs().maxCoeff(), 0.0);
}

TEST(SolveTransferFunctions, ShapesThatDoNotFitAreProgrammingErrors) {
    // In turn: a Gxx that is not square, 3 lines against 4, 2 inputs against 3 rows of Gxy, and an
    // H with 1 row for 2 inputs.
    EXPECT_THROW(dsp::solve_transfer_functions(ComplexLines(3, 2, 3), ComplexLines(3, 2, 1)),
                 std::invalid_argument);
    EXPECT_THROW(dsp::solve_transfer_functions(ComplexLines(3, 2, 2), ComplexLines(4, 2, 1)),
                 std::invalid_argument);
    EXPECT_THROW(dsp::solve_transfer_functions(ComplexLines(3, 2, 2), ComplexLines(3, 3, 1)),
                 std::invalid_argument);
    EXPECT_THROW(dsp::source_contributions(ComplexLines(3, 2, 2), ComplexLines(3, 1, 1)),
                 std::invalid_argument);
}

TEST(RunningTransferFunctions, RecoverKnownFilters) {
    // Two independent inputs through known FIR filters, without noise.
    const std::vector<double> a = {0.5, 0.3, -0.2}, b = {0.0, 1.2}, c = {1.0, 0.0, 0.0, -0.7};
    const Index nfft = 256;
    const double fs = 8000.0;
    const MatrixXd x = noise(nfft * 120, 2, 17);
    MatrixXd y(x.rows(), 2);
    // Output 0 hears both inputs through a and b, output 1 only input 0 through c. The transfer
    // function from input 1 to output 1 is therefore zero, which the last term of the maximum
    // checks.
    y.col(0) = fir(a, x.col(0)) + fir(b, x.col(1));
    y.col(1) = fir(c, x.col(0));
    const dsp::TransferFunctions t =
        dsp::running_transfer_functions(dsp::matrix_view(x), dsp::matrix_view(y), fs, nfft);
    ASSERT_EQ(t.H.rows(), 2);
    ASSERT_EQ(t.H.cols(), 2);
    double worst = 0;
    for (Index k = 0; k < t.H.lines(); ++k) {
        const double f = t.f[k];
        worst = std::max({worst, std::abs(t.H(k, 0, 0) - fir_response(a, f, fs)),
                          std::abs(t.H(k, 1, 0) - fir_response(b, f, fs)),
                          std::abs(t.H(k, 0, 1) - fir_response(c, f, fs)),
                          std::abs(t.H(k, 1, 1))});
    }
    // Only the blocks' edges, where part of a filter's memory lies outside the block, differ.
    EXPECT_LT(worst, 0.02);
}

TEST(RunningTransferFunctions, FullyCoherentInputsShareTheGain) {
    const Eigen::VectorXd s = noise(4000, 1, 18);
    MatrixXd x(s.size(), 2);
    // Two identical columns make the input matrix singular at every line, so it has no inverse and
    // any two gains adding up to 3 explain y. The test fixes the choice: the smallest such pair,
    // 1.5 each.
    x << s, s;
    const MatrixXd y = 3.0 * s;
    const dsp::TransferFunctions t =
        dsp::running_transfer_functions(dsp::matrix_view(x), dsp::matrix_view(y), 1000.0, 64);
    for (Index k = 0; k < t.H.lines(); ++k) {
        EXPECT_LT(std::abs(t.H(k, 0, 0) - 1.5), 1e-9) << "line " << k;
        EXPECT_LT(std::abs(t.H(k, 1, 0) - 1.5), 1e-9) << "line " << k;
    }
    // The same through the contributions: a quarter of the output each, all of it together.
    const dsp::Contributions r =
        dsp::partial_contributions(dsp::matrix_view(x), dsp::matrix_view(y), 1000.0, 64);
    for (Index k = 0; k < r.f.size(); ++k) {
        // Each source alone gives 1.5^2 = 2.25 times the power of s, the output has 3^2 = 9 times,
        // hence a quarter. The two sources add up to only half; the cross terms in total supply
        // the rest.
        const double measured = r.measured(k, 0);
        EXPECT_NEAR(r.sources(k, 0, 0), measured / 4, 1e-9 * measured);
        EXPECT_NEAR(r.sources(k, 1, 0), measured / 4, 1e-9 * measured);
        EXPECT_NEAR(r.total(k, 0), measured, 1e-9 * measured);
    }
}

TEST(RunningTransferFunctions, OneDimensionalOutputIsOneColumn) {
    const MatrixXd x = noise(2000, 2, 19);
    const Eigen::VectorXd y = x.col(0) - 2.0 * x.col(1);
    const dsp::TransferFunctions one_d = dsp::running_transfer_functions(
        dsp::matrix_view(x), dsp::channel_view(y), 1000.0, 32);
    // The temporary matrix lives until the end of the full expression, so the view into it is
    // valid during the call.
    const dsp::TransferFunctions two_d = dsp::running_transfer_functions(
        dsp::matrix_view(x), dsp::matrix_view(MatrixXd(y)), 1000.0, 32);
    ASSERT_EQ(one_d.H.cols(), 1);
    EXPECT_EQ(relative_difference(one_d.H, two_d.H), 0.0);
    // The gains 1 and -2 have no memory, so block edges cause no error and a single line can be
    // held to 1e-10.
    EXPECT_LT(std::abs(one_d.H(5, 0, 0) - 1.0), 1e-10);
    EXPECT_LT(std::abs(one_d.H(5, 1, 0) + 2.0), 1e-10);
}

TEST(CheckAverages, NeedsMoreBlocksThanInputs) {
    // 4 blocks for 3 inputs is the smallest count that passes; 3 for 3 below is the largest that
    // fails.
    EXPECT_NO_THROW(dsp::check_averages(4, 3, "Recording"));
    EXPECT_EQ(user_error_of([] { dsp::check_averages(3, 3, "Transfer function data"); }),
              "Transfer function data: 3 averages are too few for 3 inputs, at least 4 are "
              "needed. Use a smaller block size.");
    EXPECT_EQ(user_error_of([] { dsp::check_averages(1, 7, "Recording"); }),
              "Recording: 1 averages are too few for 7 inputs, at least 8 are needed. Use a "
              "smaller block size.");
}

TEST(CheckAverages, AnalysesPassWithInputsPlusOneBlocksAndFailWithInputs) {
    // nfft 16 without overlap: 48 samples give 3 blocks, 64 give 4.
    for (const Index ns : {48, 64}) {
        SCOPED_TRACE(ns);
        const MatrixXd x = noise(ns, 3, 20);
        const MatrixXd y = noise(ns, 1, 21);
        // The calls are lambdas so that one and the same call can be run for its error message at
        // 48 samples and for its result at 64.
        auto running = [&] {
            return dsp::running_transfer_functions(dsp::matrix_view(x), dsp::matrix_view(y), 1.0,
                                                   16, 0.0);
        };
        auto partial = [&] {
            return dsp::partial_contributions(dsp::matrix_view(x), dsp::matrix_view(y), 1.0, 16,
                                              0.0);
        };
        if (ns == 48) {
            EXPECT_EQ(user_error_of(running),
                      "Transfer function data: 3 averages are too few for 3 inputs, at least 4 "
                      "are needed. Use a smaller block size.");
            // Same limit, but each analysis puts its own name for the data in front of the
            // message.
            EXPECT_EQ(user_error_of(partial),
                      "Recording: 3 averages are too few for 3 inputs, at least 4 are needed. "
                      "Use a smaller block size.");
        } else {
            EXPECT_EQ(running().navg, 4);
            EXPECT_EQ(partial().navg, 4);
        }
    }
}

TEST(PartialContributions, NoiseFreeGainExplainsTheWholeOutput) {
    const MatrixXd x = noise(3000, 1, 22);
    const MatrixXd y = -0.25 * x;
    const dsp::Contributions r =
        dsp::partial_contributions(dsp::matrix_view(x), dsp::matrix_view(y), 500.0, 128);
    const dsp::PsdResult psd = dsp::welch_psd(dsp::matrix_view(y), 500.0, 128);
    // Errors are judged against the peak of the output spectrum, because a line with little power
    // cannot keep twelve digits relative to itself.
    const double top = psd.Pxx.maxCoeff();
    for (Index k = 0; k < r.f.size(); ++k) {
        EXPECT_NEAR(r.measured(k, 0), psd.Pxx(k, 0), 1e-12 * top);
        EXPECT_NEAR(r.total(k, 0), r.measured(k, 0), 1e-12 * top);
        // With one input there are no cross terms, so source, total and measured power all
        // coincide.
        EXPECT_NEAR(r.sources(k, 0, 0), r.total(k, 0), 1e-12 * top);
        EXPECT_LT(std::abs(r.H(k, 0, 0) + 0.25), 1e-12);
    }
}

TEST(PartialContributions, UncorrelatedInputsAddUp) {
    const MatrixXd x = noise(48000, 2, 23);
    // The filters differ in gain and delay, so the inputs contribute unequally and the cross term
    // varies from line to line.
    const MatrixXd y = fir({1.0, 0.5}, x.col(0)) + fir({0.0, 0.0, 2.0}, x.col(1));
    const dsp::Contributions r =
        dsp::partial_contributions(dsp::matrix_view(x), dsp::matrix_view(y), 1000.0, 256);
    // Only the estimate's small chance coherence between the inputs adds cross terms.
    double worst = 0, mean = 0;
    for (Index k = 0; k < r.f.size(); ++k) {
        // The plain sum leaves out the cross terms that total contains, so the difference is
        // exactly their share of the total.
        const double sum = r.sources(k, 0, 0) + r.sources(k, 1, 0);
        const double difference = std::abs(r.total(k, 0) - sum) / r.total(k, 0);
        worst = std::max(worst, difference);
        mean += difference / static_cast<double>(r.f.size());
    }
    // The mean has the tighter limit; a single line may stray further by chance.
    EXPECT_LT(mean, 0.05);
    EXPECT_LT(worst, 0.3);
}

TEST(PartialContributions, ScalingAnInputChangesOnlyItsTransferFunctions) {
    // Three inputs, the third nearly a combination of the first two, plus noise on the output.
    MatrixXd x = noise(6000, 3, 24);
    // The third input keeps a thousandth of its own noise, so the input matrix is nearly but not
    // quite singular. Reading column 2 while writing it works because each row uses only its own
    // values.
    x.col(2) = 0.6 * x.col(0) - 0.3 * x.col(1) + 1e-3 * x.col(2);
    const MatrixXd y = 2.0 * x.col(0) + fir({0.0, 1.0}, x.col(2)) + 0.1 * noise(6000, 1, 25);
    MatrixXd scaled = x;
    // A factor of 1e6 raises this input's power by 1e12. A cut-off comparing raw powers between
    // inputs would then discard the others or the weak independent part of the third.
    scaled.col(1) *= 1e6;
    const dsp::Contributions a =
        dsp::partial_contributions(dsp::matrix_view(x), dsp::matrix_view(y), 1000.0, 128);
    const dsp::Contributions b =
        dsp::partial_contributions(dsp::matrix_view(scaled), dsp::matrix_view(y), 1000.0, 128);
    ComplexLines unscaled = b.H;
    // The input is 1e6 times larger, so its gain comes out 1e6 times smaller; multiplying back
    // makes the two H comparable. Sources and total need no such correction.
    for (Index k = 0; k < unscaled.lines(); ++k) unscaled(k, 1, 0) *= 1e6;
    EXPECT_LT(relative_difference(unscaled, a.H), 1e-8);
    EXPECT_LT(relative_difference(b.sources, a.sources), 1e-8);
    EXPECT_LT(golden::relative_error(b.total, a.total), 1e-8);
    // Measured power depends on y alone, which is the same in both calls, so it has to be
    // identical.
    EXPECT_EQ(b.measured, a.measured);
}

TEST(SourceContributions, TotalHoldsTheCrossTermsAndIsNeverNegative) {
    ComplexLines Gxx(2, 2, 2), H(2, 2, 1);
    Gxx[0] << Complex(2.0), Complex(1.0, 1.0), Complex(1.0, -1.0), Complex(3.0);
    H[0] << Complex(1.0), Complex(0.0, 1.0);
    // Not a valid cross-spectral matrix: H^H Gxx H is -2, which must not show as a power.
    Gxx[1] << Complex(1.0), Complex(2.0), Complex(2.0), Complex(1.0);
    // The sources are 1 each and the cross terms -4, which gives the -2. Only the total is raised
    // to zero; the sources keep their values.
    H[1] << Complex(1.0), Complex(-1.0);
    const dsp::SourceContributions r = dsp::source_contributions(Gxx, H);
    EXPECT_DOUBLE_EQ(r.sources(0, 0, 0), 2.0);
    EXPECT_DOUBLE_EQ(r.sources(0, 1, 0), 3.0);
    EXPECT_DOUBLE_EQ(r.total(0, 0), 3.0);
    EXPECT_DOUBLE_EQ(r.sources(1, 0, 0), 1.0);
    EXPECT_DOUBLE_EQ(r.sources(1, 1, 0), 1.0);
    EXPECT_EQ(r.total(1, 0), 0.0);
}

}  // namespace
