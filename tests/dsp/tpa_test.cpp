/*
 * Checks transfer path analysis: operational inputs are estimated from indicator signals through
 * the pseudo-inverse of H_a, then carried to the targets through H_y. Most tests feed made-up
 * transfer functions, constant over frequency, so that the inputs, sources, totals and condition
 * numbers can be worked out by hand or from the spectra of known signals. Others compare with
 * stored reference values, fix which check speaks first, and run the whole chain from a test
 * measurement to the operational result. In the matrices rows are inputs and columns are
 * indicators or targets, so signals with samples in rows are multiplied from the right, as in a =
 * x A.
 */
#include "dsp/tpa.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <stdexcept>
#include <string>

#include "dsp/mimo.hpp"
#include "dsp/mimo_support.hpp"
#include "dsp/spectral.hpp"

namespace {

using namespace mimo_test;
using dsp::ComplexLines;
using Eigen::MatrixXd;

// The condition number expected on a line where H_a is all zero.
constexpr double INF = std::numeric_limits<double>::infinity();

// The same complex matrix at every one of `lines` lines.
ComplexLines constant_lines(Index lines, const Eigen::MatrixXcd& m) {
    // Lines come first, then the matrix shape, so that out[k] has the size of m when it is
    // assigned.
    ComplexLines out(lines, m.rows(), m.cols());
    for (Index k = 0; k < lines; ++k) out[k] = m;
    return out;
}

// The sampling rate is fixed at 1000 here, so tests that compute spectra for comparison must pass
// 1000.0 as well.
dsp::TpaResult tpa(const ComplexLines& H_a, const ComplexLines& H_y, const MatrixXd& a_op,
                   const MatrixXd& y_op, Index nfft, double overlap = 0.5) {
    return dsp::tpa_from_transfer_functions(H_a, H_y, dsp::matrix_view(a_op),
                                            dsp::matrix_view(y_op), 1000.0, nfft, overlap);
}

// Against reference values computed independently of this code (golden/make_mimo_golden.py):
// a pseudo-inverse that drops singular values below 1e-15 times the largest, including a line
// where H_a is zero and one where its rows are linearly dependent.
TEST(TpaFromTransferFunctions, MatchesReferenceValues) {
    const golden::Case* found = nullptr;
    static const std::vector<golden::Case> cases = golden::read("mimo.txt");
    for (const golden::Case& c : cases)
        if (c.name == "tpa") found = &c;
    // Stops before the pointer is dereferenced if the file has no case named "tpa".
    ASSERT_NE(found, nullptr);
    const golden::Case& c = *found;
    const Index M = static_cast<Index>(c.scalar("inputs"));
    const Index K = static_cast<Index>(c.scalar("indicators"));
    const MatrixXd& op = c.array("op");
    // The operational recording holds the K indicator columns first and the targets after them, so
    // N is what remains.
    const Index N = op.cols() - K;
    const ComplexLines H_a = complex_lines(c, "H_a", M, K);
    const ComplexLines H_y = complex_lines(c, "H_y", M, N);
    const dsp::TpaResult r = dsp::tpa_from_transfer_functions(
        H_a, H_y, dsp::matrix_view(op.leftCols(K)), dsp::matrix_view(op.rightCols(N)),
        c.scalar("fs"), static_cast<Index>(c.scalar("nfft")), c.scalar("overlap"),
        c.text("window"));

    EXPECT_EQ(r.navg_op, static_cast<Index>(c.scalar("navg_op")));
    EXPECT_EQ(r.f.size(), H_a.lines());
    // An exact zero: the transfer functions must come back in the result unchanged.
    EXPECT_EQ(relative_difference(r.H_indicator, H_a), 0.0);
    EXPECT_EQ(relative_difference(r.H_target, H_y), 0.0);
    EXPECT_LT(golden::relative_error(r.inputs, c.array("inputs"), 1e-6), 1e-10);
    // The measured PSDs do not pass through the pseudo-inverse, so they get a tighter limit than
    // the inputs, totals and sources.
    EXPECT_LT(golden::relative_error(r.measured, c.array("measured"), 1e-6), 1e-12);
    EXPECT_LT(golden::relative_error(r.total, c.array("total"), 1e-6), 1e-10);
    EXPECT_LT(relative_difference(r.sources, real_lines(c.array("sources"), M, N)), 1e-10);
    const MatrixXd& condition = c.array("condition");
    ASSERT_EQ(r.condition.size(), condition.rows());
    for (Index k = 0; k < condition.rows(); ++k) {
        // A negative entry in the reference marks an infinite condition, since a true condition
        // number is at least 1.
        if (condition(k, 0) < 0)
            EXPECT_EQ(r.condition[k], INF) << "line " << k;
        else if (condition(k, 0) > 1e12)  // dependent rows: the smallest value is rounding
            EXPECT_GT(r.condition[k], 1e12) << "line " << k;
        else
            EXPECT_NEAR(r.condition[k], condition(k, 0), 1e-9 * condition(k, 0)) << "line " << k;
    }
}

TEST(TpaFromTransferFunctions, ChecksComeFirstWithTheirMessages) {
    // Only the sizes matter here: 64 samples with one, two or three columns to match or contradict
    // M, K and N.
    const MatrixXd two = noise(64, 2, 31), one = noise(64, 1, 32), three = noise(64, 3, 33);
    const std::string indicators_3_inputs_2 =
        "TPA needs at least as many indicators as inputs: now 2 indicators, 3 inputs.";
    const std::string mismatch =
        "Test and operational data must have the same indicators and targets.";
    // Holds references to the recordings above, which must therefore outlive the table.
    struct Case {
        const char* what;
        Index M, K, N;
        const MatrixXd& a_op;
        const MatrixXd& y_op;
        Index nfft;
        std::string message;
    };
    // The rows fix the order: enough indicators, then matching column counts, then the block
    // settings. In the third row the data disagree with K and N as well, yet the indicator message
    // has to come first.
    const Case cases[] = {
        {"fewer indicators than inputs", 3, 2, 1, two, one, 16, indicators_3_inputs_2},
        // The checks come before the block settings are looked at.
        {"before a bad block size", 3, 2, 1, two, one, 1, indicators_3_inputs_2},
        {"before mismatched data", 3, 2, 1, one, three, 16, indicators_3_inputs_2},
        {"an indicator too few", 2, 2, 1, one, one, 16, mismatch},
        {"an indicator too many", 2, 2, 1, three, one, 16, mismatch},
        {"a target too many", 2, 2, 1, two, two, 16, mismatch},
        {"mismatch before a bad block size", 2, 2, 1, two, two, 1, mismatch},
        {"block size", 2, 2, 1, two, one, 1, "Block size must be at least 2 samples."},
        {"shorter than a block", 2, 2, 1, two, one, 128,
         "Signal has 64 samples, shorter than one block of 128. Use a smaller block size."},
    };
    for (const Case& c : cases) {
        // The line count follows each case's nfft, 9 for 16 and 65 for 128, so the transfer
        // functions always fit and the error can come only from what the row is about.
        const Index nf = c.nfft / 2 + 1;
        const ComplexLines H_a(nf, c.M, c.K), H_y(nf, c.M, c.N);
        EXPECT_EQ(user_error_of([&] { tpa(H_a, H_y, c.a_op, c.y_op, c.nfft); }), c.message)
            << c.what;
    }
}

TEST(TpaFromTransferFunctions, DiagonalTestGivesConditionTwoAndHalvesTheFirstInput) {
    // H_a = diag(2, 1): T = diag(0.5, 1), so the inputs' cross-spectra are those of the
    // indicators with the first scaled by 0.5.
    const Index nfft = 32, nf = nfft / 2 + 1;
    // The singular values are 2 and 1, hence a condition number of 2 on every line.
    const ComplexLines H_a = constant_lines(nf, Eigen::Vector2cd(2.0, 1.0).asDiagonal());
    const ComplexLines H_y = constant_lines(nf, Eigen::MatrixXcd::Ones(2, 1));
    const MatrixXd a_op = noise(1000, 2, 34);
    const MatrixXd y_op = noise(1000, 1, 35);
    const dsp::TpaResult r = tpa(H_a, H_y, a_op, y_op, nfft);
    const dsp::CrossSpectra G = dsp::cross_spectral_matrix(dsp::matrix_view(a_op), 1000.0, nfft);
    const double top = G.G.view()[1].cwiseAbs().maxCoeff();
    for (Index k = 0; k < nf; ++k) {
        EXPECT_DOUBLE_EQ(r.condition[k], 2.0) << "line " << k;
        // Power goes with the square of the gain: half the amplitude is 0.5 * 0.5 = 0.25 of the
        // indicator's spectrum.
        EXPECT_NEAR(r.inputs(k, 0), 0.25 * G.G(k, 0, 0).real(), 1e-14 * top) << "line " << k;
        EXPECT_NEAR(r.inputs(k, 1), G.G(k, 1, 1).real(), 1e-14 * top) << "line " << k;
        // With unit paths the total holds the cross term 2 Re(0.5 G_01) as well.
        const double total = 0.25 * G.G(k, 0, 0).real() + G.G(k, 1, 1).real() +
                             G.G(k, 0, 1).real();
        // Exactly, the total cannot be negative, but with a negative cross term the sum can round
        // to just below zero, so the expected value is limited to 0.
        EXPECT_NEAR(r.total(k, 0), std::max(0.0, total), 1e-13 * top) << "line " << k;
        // The path has gain 1, so the contribution of the first input equals the input itself.
        EXPECT_NEAR(r.sources(k, 0, 0), r.inputs(k, 0), 1e-14 * top) << "line " << k;
    }
}

TEST(TpaFromTransferFunctions, ZeroLineGivesNothingAndAnInfiniteCondition) {
    const Index nfft = 16, nf = nfft / 2 + 1;
    Eigen::MatrixXcd A(2, 3);
    A << 1.0, Complex(0.5, 0.5), -0.3, Complex(0.0, 0.2), 2.0, 0.7;
    ComplexLines H_a = constant_lines(nf, A);
    // Just two of the nine lines are altered, 3 and 6, so their neighbours can show that the
    // special treatment stays on its own line.
    H_a[3].setZero();
    // Rows linearly dependent: the second input point looks like three times the first.
    H_a[6].row(1) = 3.0 * H_a[6].row(0);
    const ComplexLines H_y = constant_lines(nf, Eigen::MatrixXcd::Constant(2, 2, Complex(1, -1)));
    const MatrixXd a_op = noise(500, 3, 36), y_op = noise(500, 2, 37);
    const dsp::TpaResult r = tpa(H_a, H_y, a_op, y_op, nfft);
    EXPECT_EQ(r.condition[3], INF);
    // Exact zeros, not small numbers: without a usable transfer function the line gives no
    // estimate at all, and no division by zero may leave a NaN.
    EXPECT_EQ(r.inputs.row(3).cwiseAbs().maxCoeff(), 0.0);
    EXPECT_EQ(r.total.row(3).cwiseAbs().maxCoeff(), 0.0);
    EXPECT_EQ(r.sources.view()[3].cwiseAbs().maxCoeff(), 0.0);
    // The dependent line: a singular value of (nearly) 0, dropped by the pseudo-inverse,
    // which leaves finite estimates.
    EXPECT_GT(r.condition[6], 1e12);
    EXPECT_TRUE(r.inputs.row(6).allFinite());
    // The untouched lines keep the modest condition number of A.
    for (Index k : {0, 1, 2, 4, 5, 7, 8}) {
        EXPECT_GT(r.condition[k], 1.0) << "line " << k;
        EXPECT_LT(r.condition[k], 100.0) << "line " << k;
    }
    // The targets' operational PSDs, whatever the transfer functions.
    const dsp::PsdResult psd = dsp::welch_psd(dsp::matrix_view(y_op), 1000.0, nfft);
    EXPECT_LT(golden::relative_error(r.measured, psd.Pxx), 1e-13);
}

// Operational indicators that are exactly the inputs through H_a, as A = X H_a with real
// gains, give back the inputs' own cross-spectra, also with more indicators than inputs.
TEST(TpaFromTransferFunctions, KnownInputsThroughTheIndicatorsAreRecovered) {
    // The gains are real and the same at all frequencies, so mixing the samples and mixing the
    // block spectra give the same result, with no leakage error. That is why the limits can be
    // near rounding level.
    const Index nfft = 64, nf = nfft / 2 + 1;
    const MatrixXd x_op = noise(3000, 2, 38);
    MatrixXd B(2, 1);
    B << 0.5, -2.0;
    const MatrixXd y_op = x_op * B;
    const dsp::CrossSpectra Gx = dsp::cross_spectral_matrix(dsp::matrix_view(x_op), 1000.0, nfft);
    // The square matrix has determinant 0.8 + 0.08 = 0.88 and can be inverted. The tall one has
    // two independent rows, so its pseudo-inverse still undoes it from the right: A times pinv(A)
    // is the identity, and x A pinv(A) gives x back.
    MatrixXd square(2, 2), tall(2, 3);
    square << 1.0, 0.4, -0.2, 0.8;
    tall << 1.0, 0.4, 0.3, -0.2, 0.8, 1.5;
    for (const MatrixXd* A : {&square, &tall}) {
        SCOPED_TRACE(A->cols());
        const MatrixXd a_op = x_op * *A;
        const dsp::TpaResult r =
            tpa(constant_lines(nf, A->cast<Complex>()), constant_lines(nf, B.cast<Complex>()),
                a_op, y_op, nfft);
        const double top = Gx.G(1, 0, 0).real();
        for (Index k = 0; k < nf; ++k) {
            EXPECT_NEAR(r.inputs(k, 0), Gx.G(k, 0, 0).real(), 1e-12 * top) << "line " << k;
            EXPECT_NEAR(r.inputs(k, 1), Gx.G(k, 1, 1).real(), 1e-12 * top) << "line " << k;
            // Noise-free paths explain the whole target.
            EXPECT_NEAR(r.total(k, 0), r.measured(k, 0), 1e-11 * top) << "line " << k;
        }
    }
}

// Sixteen samples make a single block, so the cross-spectra have rank 1 for three inputs. That is
// allowed because H_a is what gets inverted, not the operational spectra; the test run below, in
// contrast, needs more averages than inputs.
TEST(TpaFromTransferFunctions, FewerOperationalBlocksThanInputsAreAccepted) {
    const Index nfft = 16, nf = 9;
    const ComplexLines H_a = constant_lines(nf, Eigen::MatrixXcd::Identity(3, 3));
    const ComplexLines H_y = constant_lines(nf, Eigen::MatrixXcd::Ones(3, 1));
    const MatrixXd a_op = noise(nfft, 3, 39), y_op = noise(nfft, 1, 40);
    const dsp::TpaResult r = tpa(H_a, H_y, a_op, y_op, nfft);
    EXPECT_EQ(r.navg_op, 1);
    EXPECT_TRUE(r.total.allFinite());
}

// In the first call 5 lines do not fit nfft 16, which has 9. In the second H_y has one input where
// H_a has two. Both are the caller's mistake, hence std::invalid_argument and not a UserError.
TEST(TpaFromTransferFunctions, TransferFunctionsThatDoNotFitAreProgrammingErrors) {
    const MatrixXd a_op = noise(64, 2, 41), y_op = noise(64, 1, 42);
    // Lines of another nfft, and targets' transfer functions from another number of inputs.
    EXPECT_THROW(tpa(ComplexLines(5, 2, 2), ComplexLines(5, 2, 1), a_op, y_op, 16),
                 std::invalid_argument);
    EXPECT_THROW(tpa(ComplexLines(9, 2, 2), ComplexLines(9, 1, 1), a_op, y_op, 16),
                 std::invalid_argument);
}

TEST(TpaContributions, RunningTestThenOperationalAnalysis) {
    const Index nfft = 64;
    MatrixXd A(2, 2), B(2, 1);
    A << 1.0, 0.3, -0.5, 0.9;
    B << 2.0, 1.0;
    // The test run and the operational run use different noise of different length, but the same A
    // and B. The transfer functions found in the first must therefore explain the second.
    const MatrixXd x_frf = noise(2000, 2, 43);
    const MatrixXd a_frf = x_frf * A, y_frf = x_frf * B;
    const MatrixXd x_op = noise(4000, 2, 44);
    const MatrixXd a_op = x_op * A, y_op = x_op * B;
    const dsp::TpaRunningResult r = dsp::tpa_contributions(
        dsp::matrix_view(x_frf), dsp::matrix_view(a_frf), dsp::matrix_view(y_frf),
        dsp::matrix_view(a_op), dsp::matrix_view(y_op), 1000.0, nfft);
    // With hop 32 the test run has (2000 - 64) / 32 = 60 full hops and so 61 blocks, the
    // operational run 3936 / 32 + 1 = 124. Unequal counts would reveal navg and navg_op being
    // exchanged.
    EXPECT_EQ(r.navg, static_cast<Index>(dsp::segment_starts(2000, nfft, 0.5).size()));
    EXPECT_EQ(r.navg_op, static_cast<Index>(dsp::segment_starts(4000, nfft, 0.5).size()));
    ASSERT_EQ(r.H_indicator.rows(), 2);
    ASSERT_EQ(r.H_indicator.cols(), 2);
    ASSERT_EQ(r.H_target.cols(), 1);
    for (Index k = 0; k < r.f.size(); ++k) {
        // Without noise the estimated transfer functions are the gains themselves, up to rounding.
        EXPECT_LT((r.H_indicator[k] - A.cast<Complex>()).cwiseAbs().maxCoeff(), 1e-10);
        EXPECT_LT((r.H_target[k] - B.cast<Complex>()).cwiseAbs().maxCoeff(), 1e-10);
        EXPECT_NEAR(r.total(k, 0), r.measured(k, 0), 1e-9 * r.measured(k, 0)) << "line " << k;
    }
    // The test's blocks are checked against its inputs: 2 blocks for 2 inputs are too few.
    const MatrixXd short_x = x_frf.topRows(96);
    // The products are evaluated into MatrixXd objects because a view needs samples stored in
    // memory. These temporaries live until the call returns, which is as long as the views are
    // used.
    EXPECT_EQ(user_error_of([&] {
                  dsp::tpa_contributions(dsp::matrix_view(short_x),
                                         dsp::matrix_view(MatrixXd(short_x * A)),
                                         dsp::matrix_view(MatrixXd(short_x * B)),
                                         dsp::matrix_view(a_op), dsp::matrix_view(y_op), 1000.0,
                                         nfft);
              }),
              "Transfer function data: 2 averages are too few for 2 inputs, at least 3 are "
              "needed. Use a smaller block size.");
}

}  // namespace
