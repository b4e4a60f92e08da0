// The PSD tab's computation against its floor: one 10-minute recording of 8 channels of 48 kHz
// float32 samples, nfft 4096, overlap 0.5, "hann".
//
// BM_welch_psd_columns is one welch_psd call over the 8 columns of the recording, read in
// place. BM_psd_results_from_empty gets the PSDs of the 8 shown channels through an empty
// result cache (one call for the file, then stored per channel); BM_psd_tab_from_empty makes
// the whole tab's content from an empty cache (curves in dB, notes, axis names, view id). Both
// should stay at about the floor. BM_psd_tab_recalibrate is the tab after a calibration edit,
// from the cache.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "dsp/spectral.hpp"
#include "files/session.hpp"
#include "files/settings.hpp"
#include "pages/channel_signals.hpp"
#include "pages/psd_tab.hpp"
#include "pages/result_cache.hpp"
#include "pages/spectral_results.hpp"
#include "kernel_copy_label.hpp"

namespace {

using files::Index;

constexpr double FS = 48000.0;
constexpr Index SAMPLES = 600 * 48000;
constexpr Index CHANNELS = 8;
constexpr int NFFT = 4096;

// The session is the benchmark's own and is built once: 920 MB of samples.
files::Session& session() {
    static files::Session s = [] {
        files::FloatMatrix x(SAMPLES, CHANNELS);
        // Uniform values in (-0.5, 0.5) from a plain linear congruential sequence: what the
        // samples are does not change what a PSD costs, and making them stays quick.
        std::uint64_t state = 20240611;
        float* data = x.data();
        for (Index i = 0; i < x.size(); ++i) {
            state = state * 6364136223846793005ULL + 1442695040888963407ULL;
            data[i] = static_cast<float>(static_cast<double>(state >> 11) * 0x1.0p-53 - 0.5);
        }
        files::Session session = files::new_session("spectral");
        session.files.push_back(
            {"rec.wav", "/recordings/rec.wav", FS, files::Samples(std::move(x)), ""});
        for (int c = 0; c < CHANNELS; ++c) {
            files::ChannelRecord ch;
            ch.file = 0;
            ch.column = c;
            ch.name = "rec ch" + std::to_string(c + 1);
            ch.type = "Not labelled";
            session.channels.push_back(ch);
        }
        files::set_setting(session.settings, files::NFFT, NFFT);
        return session;
    }();
    return s;
}

void set_blocks(benchmark::State& state) {
    bench_support::label_kernel_copy(state);
    state.counters["blocks"] =
        static_cast<double>(dsp::segment_starts(SAMPLES, NFFT, 0.5).size());
    state.counters["channels"] = CHANNELS;
}

void BM_welch_psd_columns(benchmark::State& state) {
    const files::Session& s = session();
    const dsp::ColumnSet x =
        s.files[0].x.visit_view([](const auto& v) { return dsp::ColumnSet(v); });
    for (auto _ : state) {
        auto r = dsp::welch_psd(x, FS, NFFT, 0.5, "hann");
        benchmark::DoNotOptimize(r.Pxx.data());
    }
    set_blocks(state);
}

void BM_psd_results_from_empty(benchmark::State& state) {
    const files::Session& s = session();
    const std::vector<int> channels = pages::shown(s);
    for (auto _ : state) {
        pages::ResultCache cache;
        auto outcomes = pages::psd_results(s, cache, channels);
        benchmark::DoNotOptimize(outcomes.data());
    }
    set_blocks(state);
}

void BM_psd_tab_from_empty(benchmark::State& state) {
    const files::Session& s = session();
    for (auto _ : state) {
        pages::ResultCache cache;
        auto tab = pages::psd_tab(s, cache);
        benchmark::DoNotOptimize(tab.curves.data());
    }
    set_blocks(state);
}

void BM_psd_tab_recalibrate(benchmark::State& state) {
    files::Session& s = session();
    pages::ResultCache cache;
    pages::psd_tab(s, cache);
    double cal = 1.0;
    for (auto _ : state) {
        cal = cal == 1.0 ? 2.0 : 1.0;
        s.channels[3].cal = cal;
        auto tab = pages::psd_tab(s, cache);
        benchmark::DoNotOptimize(tab.curves.data());
    }
    s.channels[3].cal = 1.0;
    state.counters["lines"] = NFFT / 2 + 1;
}

}  // namespace

BENCHMARK(BM_welch_psd_columns)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_psd_results_from_empty)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_psd_tab_from_empty)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_psd_tab_recalibrate)->Unit(benchmark::kMillisecond);
