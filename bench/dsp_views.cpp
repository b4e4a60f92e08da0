// What the pages' way of reading recordings costs: one 10-minute channel of 48 kHz float32
// samples of 0.1 N(0, 1), nfft 4096, overlap 0.5, "hann".
//
// BM_spectrogram_levels is the spectrogram tab's conversion: the dB levels, in image layout,
// of BM_spectrogram's result, written into an array the tab already holds.
// BM_welch_psd_view/0 reads the channel as stored, /1 calibrated and less its mean (the view
// made beforehand; BM_mean_removed_view is what making it costs: one pass for the mean).
// BM_cross_spectral_matrix_view/0 and /1 do the same for 8 channels of a row-major recording
// of 2^20 samples. Every row that runs the kernels is labelled with the copy that ran.

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "dsp/levels.hpp"
#include "dsp/mimo.hpp"
#include "dsp/spectral.hpp"
#include "kernel_copy_label.hpp"

namespace {

using dsp::Index;

constexpr double FS = 48000.0;
constexpr Index SAMPLES = 600 * 48000;
constexpr Index NFFT = 4096;
constexpr double OVERLAP = 0.5;
constexpr double CAL = 0.37;  // a calibration factor that changes every sample's bits
constexpr double REF = 2e-05;

const std::vector<float>& recording() {
    static const std::vector<float> x = [] {
        std::mt19937_64 gen(20240601);
        std::normal_distribution<float> normal(0.0f, 0.1f);
        std::vector<float> v(static_cast<size_t>(SAMPLES));
        for (float& s : v) s = normal(gen);
        return v;
    }();
    return x;
}

dsp::ColumnSet plain_channel() { return dsp::channel_view(recording().data(), SAMPLES); }

dsp::ColumnSet calibrated_channel() {
    dsp::Column c = dsp::column_of(recording().data());
    c.scale = CAL;
    return dsp::without_means(dsp::ColumnSet(SAMPLES, {c}, true));
}

void set_blocks(benchmark::State& state, Index rows) {
    bench_support::label_kernel_copy(state);
    state.counters["blocks"] = static_cast<double>(dsp::segment_starts(rows, NFFT, OVERLAP).size());
}

void BM_spectrogram(benchmark::State& state) {
    const dsp::ColumnSet x = plain_channel();
    for (auto _ : state) {
        auto r = dsp::spectrogram(x, FS, NFFT, OVERLAP, "hann");
        benchmark::DoNotOptimize(r.S.data());
    }
    set_blocks(state, SAMPLES);
}

void BM_spectrogram_levels(benchmark::State& state) {
    const dsp::SpectrogramResult s = dsp::spectrogram(plain_channel(), FS, NFFT, OVERLAP, "hann");
    const std::span<const double> densities(s.S.data(), static_cast<size_t>(s.S.size()));
    const auto z = std::make_unique<double[]>(densities.size());
    const std::span<double> levels(z.get(), densities.size());
    const double gain = (CAL * CAL) / (REF * REF);
    for (auto _ : state) {
        dsp::power_levels(densities, gain, levels);
        benchmark::DoNotOptimize(z.get());
        benchmark::ClobberMemory();
    }
    state.counters["levels"] = static_cast<double>(densities.size());
    bench_support::label_kernel_copy(state);
}

void BM_welch_psd_view(benchmark::State& state) {
    const dsp::ColumnSet x = state.range(0) == 0 ? plain_channel() : calibrated_channel();
    for (auto _ : state) {
        auto r = dsp::welch_psd(x, FS, NFFT, OVERLAP, "hann");
        benchmark::DoNotOptimize(r.Pxx.data());
    }
    set_blocks(state, SAMPLES);
}

void BM_mean_removed_view(benchmark::State& state) {
    for (auto _ : state) {
        const dsp::ColumnSet x = calibrated_channel();
        benchmark::DoNotOptimize(x[0].mean);
    }
}

using RowMajor = Eigen::Matrix<float, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;

const RowMajor& recording8() {
    static const RowMajor m = [] {
        std::mt19937_64 gen(20240602);
        std::normal_distribution<float> normal(0.0f, 0.1f);
        RowMajor r(Index{1} << 20, 8);
        for (Index i = 0; i < r.rows(); ++i)
            for (Index c = 0; c < 8; ++c) r(i, c) = normal(gen);
        return r;
    }();
    return m;
}

void BM_cross_spectral_matrix_view(benchmark::State& state) {
    const RowMajor& m = recording8();
    dsp::ColumnSet z = dsp::matrix_view(m);
    if (state.range(0) == 1) {
        std::vector<dsp::Column> columns(z.columns().begin(), z.columns().end());
        for (Index c = 0; c < 8; ++c) columns[static_cast<size_t>(c)].scale = CAL + 0.1 * c;
        z = dsp::without_means(dsp::ColumnSet(m.rows(), columns));
    }
    for (auto _ : state) {
        auto r = dsp::cross_spectral_matrix(z, FS, NFFT, OVERLAP, "hann");
        benchmark::DoNotOptimize(r.G.data());
    }
    set_blocks(state, m.rows());
}

}  // namespace

BENCHMARK(BM_spectrogram)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_spectrogram_levels)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_welch_psd_view)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_mean_removed_view)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_cross_spectral_matrix_view)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
