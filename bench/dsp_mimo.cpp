// Speed of the multi-input analyses. Recordings as the program holds them: row-major float32
// signal matrices (one row per sample) of 2^20 samples of 0.1 N(0, 1) at 48 kHz, read as
// strided channels; nfft 4096, overlap 0.5, "hann".
//
// BM_fft_only/C is the floor of BM_cross_spectral_matrix/C: only the FFTW transforms of the
// same blocks of C channels, so their ratio is what the accumulation of G costs on top. Every
// row is labelled with the copy of the kernels that ran.

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "dsp/fft.hpp"
#include "dsp/hammer.hpp"
#include "dsp/mimo.hpp"
#include "dsp/spectral.hpp"
#include "dsp/tpa.hpp"
#include "kernel_copy_label.hpp"

namespace {

using dsp::Index;
using Matrix = Eigen::Matrix<float, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;

constexpr Index SAMPLES = Index{1} << 20;
constexpr double FS = 48000.0;
constexpr Index NFFT = 4096;
constexpr double OVERLAP = 0.5;

Matrix noise(Index cols, unsigned seed) {
    std::mt19937_64 gen(seed);
    std::normal_distribution<float> normal(0.0f, 0.1f);
    Matrix m(SAMPLES, cols);
    for (Index r = 0; r < SAMPLES; ++r)
        for (Index c = 0; c < cols; ++c) m(r, c) = normal(gen);
    return m;
}

// Channels mixed into one another, so that the inputs are partly coherent and the outputs
// depend on them (the speed does not depend on it, but the results stay meaningful).
Matrix mixed(Index cols, unsigned seed) {
    Matrix m = noise(cols, seed);
    for (Index c = 1; c < cols; ++c) m.col(c) += 0.5f * m.col(c - 1);
    return m;
}

const Matrix& recording16() {
    static const Matrix m = mixed(16, 1231);
    return m;
}

void set_blocks(benchmark::State& state, Index channels) {
    bench_support::label_kernel_copy(state);
    const auto blocks = static_cast<double>(dsp::segment_starts(SAMPLES, NFFT, OVERLAP).size());
    state.counters["blocks"] = blocks;
    state.counters["transforms"] = blocks * static_cast<double>(channels);
}

void BM_fft_only(benchmark::State& state) {
    const Index C = state.range(0);
    const auto transforms = dsp::segment_starts(SAMPLES, NFFT, OVERLAP).size() *
                            static_cast<size_t>(C);
    dsp::RealFft fft(NFFT);
    for (Index i = 0; i < NFFT; ++i) fft.input()[i] = recording16()(i, 0);
    for (auto _ : state) {
        for (size_t b = 0; b < transforms; ++b) {
            fft.execute();
            benchmark::DoNotOptimize(fft.output());
        }
        benchmark::ClobberMemory();
    }
    set_blocks(state, C);
}

void BM_cross_spectral_matrix(benchmark::State& state) {
    const Index C = state.range(0);
    const auto z = dsp::matrix_view(recording16().leftCols(C));
    for (auto _ : state) {
        auto r = dsp::cross_spectral_matrix(z, FS, NFFT, OVERLAP, "hann");
        benchmark::DoNotOptimize(r.G.data());
    }
    set_blocks(state, C);
}

void BM_partial_contributions(benchmark::State& state) {
    const Index C = state.range(0);
    const auto x = dsp::matrix_view(recording16().leftCols(C - 1));
    const auto y = dsp::matrix_view(recording16().middleCols(C - 1, 1));
    for (auto _ : state) {
        auto r = dsp::partial_contributions(x, y, FS, NFFT, OVERLAP, "hann");
        benchmark::DoNotOptimize(r.total.data());
    }
    set_blocks(state, C);
}

// A test recording (2 inputs, 4 indicators, 2 targets) and an operational one (4 indicators,
// 2 targets), both of SAMPLES samples.
struct TpaData {
    Matrix test;         // x (2), a (4), y (2)
    Matrix operational;  // a (4), y (2)
};

const TpaData& tpa_data() {
    static const TpaData data = [] {
        TpaData d;
        const Matrix x = noise(2, 7);
        const Matrix x_op = noise(2, 8);
        Eigen::MatrixXf A(2, 4), B(2, 2);
        A << 1.0f, 0.4f, -0.3f, 0.8f, 0.2f, 1.1f, 0.6f, -0.5f;
        B << 0.7f, -1.2f, 0.9f, 0.3f;
        d.test.resize(SAMPLES, 8);
        d.test << x, x * A, x * B;
        d.test.rightCols(6) += 0.01f * noise(6, 9);
        d.operational.resize(SAMPLES, 6);
        d.operational << x_op * A, x_op * B;
        return d;
    }();
    return data;
}

void BM_tpa_contributions(benchmark::State& state) {
    const TpaData& d = tpa_data();
    const auto x = dsp::matrix_view(d.test.leftCols(2));
    const auto a = dsp::matrix_view(d.test.middleCols(2, 4));
    const auto y = dsp::matrix_view(d.test.rightCols(2));
    const auto a_op = dsp::matrix_view(d.operational.leftCols(4));
    const auto y_op = dsp::matrix_view(d.operational.rightCols(2));
    for (auto _ : state) {
        auto r = dsp::tpa_contributions(x, a, y, a_op, y_op, FS, NFFT, OVERLAP, "hann");
        benchmark::DoNotOptimize(r.total.data());
    }
    set_blocks(state, 8 + 6);
}

constexpr Index HITS = 40;

// A force of 40 short hits, evenly spaced, and 4 responses that ring down after each hit.
struct HammerData {
    std::vector<float> force;
    Matrix responses;
};

const HammerData& hammer_data() {
    static const HammerData data = [] {
        HammerData d;
        d.force.assign(static_cast<size_t>(SAMPLES), 0.0f);
        d.responses = 0.001f * noise(4, 10);
        const Index spacing = SAMPLES / HITS;
        for (Index h = 0; h < HITS; ++h) {
            const Index at = h * spacing + spacing / 4;
            for (Index i = 0; i < 6; ++i)
                d.force[static_cast<size_t>(at + i)] =
                    static_cast<float>(std::sin(3.14159265 * static_cast<double>(i + 1) / 7.0));
            for (Index c = 0; c < 4; ++c) {
                const double decay = 200.0 * static_cast<double>(c + 1);
                const double omega = 0.05 * static_cast<double>(c + 1);
                for (Index n = 0; n < 3 * NFFT / 4; ++n)
                    d.responses(at + n, c) += static_cast<float>(
                        std::exp(-static_cast<double>(n) / decay) *
                        std::sin(omega * static_cast<double>(n)));
            }
        }
        return d;
    }();
    return data;
}

void BM_hammer_transfer_functions(benchmark::State& state) {
    const HammerData& d = hammer_data();
    const auto force = dsp::channel_view(d.force.data(), SAMPLES);
    const auto y = dsp::matrix_view(d.responses);
    if (dsp::find_hits(force, NFFT).size() != static_cast<size_t>(HITS)) {
        state.SkipWithError("the force does not hold 40 usable hits");
        return;
    }
    for (auto _ : state) {
        auto r = dsp::hammer_transfer_functions(force, y, FS, NFFT);
        benchmark::DoNotOptimize(r.H.data());
    }
    state.counters["hits"] = static_cast<double>(HITS);
    bench_support::label_kernel_copy(state);
}

}  // namespace

BENCHMARK(BM_fft_only)->Arg(2)->Arg(8)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_cross_spectral_matrix)->Arg(2)->Arg(8)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_partial_contributions)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_tpa_contributions)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_hammer_transfer_functions)->Unit(benchmark::kMillisecond);
