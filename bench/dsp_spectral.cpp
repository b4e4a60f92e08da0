// Speed of the averaged spectra against their floor: the bare FFTW transforms of as many
// blocks as welch_psd uses. One channel of 2^22 float32 samples of 0.1 N(0, 1) at 48 kHz,
// overlap 0.5, "hann"; the coherence pairs it with a correlated response. Every row is
// labelled with the copy of the kernels that ran.

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "dsp/coherence.hpp"
#include "dsp/fft.hpp"
#include "dsp/spectral.hpp"
#include "kernel_copy_label.hpp"

namespace {

// Times four operations on one shared recording at the same three block lengths, so rows of equal
// nfft can be compared directly. Each benchmark takes its views of the recording before the timed
// loop, repeats the operation inside it, and calls set_blocks afterwards to report the block count
// and the time per block.
constexpr dsp::Index SAMPLES = dsp::Index{1} << 22;
constexpr double FS = 48000.0;
constexpr double OVERLAP = 0.5;

struct Recording {
    std::vector<float> x;  // reference
    std::vector<float> y;  // response: 0.7 x plus independent noise
};

// Built on the first call and kept until exit, so pointers into its vectors stay valid. The fixed
// seed repeats the same data on each run.
const Recording& recording() {
    static const Recording data = [] {
        std::mt19937_64 gen(20261231);
        std::normal_distribution<float> normal(0.0f, 0.1f);
        Recording r;
        r.x.resize(SAMPLES);
        r.y.resize(SAMPLES);
        for (dsp::Index i = 0; i < SAMPLES; ++i) {
            r.x[static_cast<size_t>(i)] = normal(gen);
            // x has deviation 0.1 and the added noise 0.03, so the expected coherence is 0.49 /
            // (0.49 + 0.09), about 0.84 at every frequency: neither 0 nor 1.
            r.y[static_cast<size_t>(i)] = 0.7f * r.x[static_cast<size_t>(i)] + 0.3f * normal(gen);
        }
        return r;
    }();
    return data;
}

dsp::SignalView<float> reference() { return dsp::channel_view(recording().x.data(), SAMPLES); }
dsp::SignalView<float> response() { return dsp::channel_view(recording().y.data(), SAMPLES); }

void set_blocks(benchmark::State& state, dsp::Index nfft) {
    bench_support::label_kernel_copy(state);
    const auto blocks =
        static_cast<double>(dsp::segment_starts(SAMPLES, nfft, OVERLAP).size());
    state.counters["blocks"] = blocks;
    // The rate flag multiplies by the iterations and divides by the time; kInvert turns that into
    // seconds per block. With 2000 blocks and 10 ms per iteration it shows 5 us.
    state.counters["per_block"] = benchmark::Counter(
        blocks, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_fft_only(benchmark::State& state) {
    const dsp::Index nfft = state.range(0);
    const auto blocks = dsp::segment_starts(SAMPLES, nfft, OVERLAP).size();
    dsp::RealFft fft(nfft);
    const auto x = reference();
    // Filled once, outside the timing: the loop transforms this first block again and again, so
    // copying and windowing samples add nothing to the floor.
    for (dsp::Index i = 0; i < nfft; ++i) fft.input()[i] = x(i);
    for (auto _ : state) {
        for (size_t b = 0; b < blocks; ++b) {
            fft.execute();
            benchmark::DoNotOptimize(fft.output());
        }
        benchmark::ClobberMemory();
    }
    set_blocks(state, nfft);
}

void BM_welch_psd(benchmark::State& state) {
    const dsp::Index nfft = state.range(0);
    const auto x = reference();
    for (auto _ : state) {
        // The result is made and destroyed within the iteration, so its allocation counts in the
        // time.
        auto r = dsp::welch_psd(x, FS, nfft, OVERLAP, "hann");
        benchmark::DoNotOptimize(r.Pxx.data());
    }
    set_blocks(state, nfft);
}

void BM_spectrogram(benchmark::State& state) {
    const dsp::Index nfft = state.range(0);
    const auto x = reference();
    for (auto _ : state) {
        auto r = dsp::spectrogram(x, FS, nfft, OVERLAP, "hann");
        benchmark::DoNotOptimize(r.S.data());
    }
    set_blocks(state, nfft);
}

void BM_coherence(benchmark::State& state) {
    const dsp::Index nfft = state.range(0);
    const auto x = reference();
    const auto y = response();
    for (auto _ : state) {
        auto r = dsp::coherence(x, y, FS, nfft, OVERLAP, "hann");
        benchmark::DoNotOptimize(r.C.data());
    }
    set_blocks(state, nfft);
}

// Every benchmark here reads nfft from range(0), so each must be registered with an argument.
void sizes(benchmark::internal::Benchmark* b) {
    b->Arg(1024)->Arg(4096)->Arg(16384)->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(BM_fft_only)->Apply(sizes);
BENCHMARK(BM_welch_psd)->Apply(sizes);
BENCHMARK(BM_spectrogram)->Apply(sizes);
BENCHMARK(BM_coherence)->Apply(sizes);
