// The Contributions tab of a partial coherence page against its floor: one 10-minute recording
// of 7 inputs and 1 output, 48 kHz float32 samples (920 MB), nfft 4096, overlap 0.5, "hann".
//
// BM_partial_contributions_views/M is partial_contributions alone on the calibrated views of
// the inputs and the output, made once (M = 1: less their means). BM_contribution_tab/M draws
// the tab from an empty cache through the page: roles, views, the computation, the image and
// the notes handed to the panel. Goal: at most 1.15x the views alone, in the same run, with the
// tab adding at most 100 MB to the process over the session's samples (counter added_mb: the
// peak resident growth of one such draw). BM_contribution_tab_reference_edit is the tab after
// an edit of the output's reference, drawn from the cache: at most 0.05x BM_contribution_tab.

#include <QApplication>

#include "bench_application.hpp"
#include "bench_memory.hpp"
#include "kernel_copy_label.hpp"
#include "pages_recording.hpp"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "dsp/mimo.hpp"
#include "dsp/spectral.hpp"
#include "files/roles.hpp"
#include "files/session.hpp"
#include "files/settings.hpp"
#include "pages/partial_page.hpp"

namespace {

using files::Index;

using bench_support::FS;
using bench_support::NFFT;
using bench_support::SAMPLES;

constexpr Index INPUTS = 7;
constexpr Index CHANNELS = INPUTS + 1;
constexpr int OUTPUT = 7;

files::Session recording()
{
    files::FloatMatrix x(SAMPLES, CHANNELS);
    // The inputs uniform, the output a mix of them.
    std::uint64_t state = 20240611;
    for (Index r = 0; r < SAMPLES; ++r) {
        float output = 0.0f;
        for (Index c = 0; c < INPUTS; ++c) {
            x(r, c) = bench_support::next_uniform(state);
            output += 0.1f * static_cast<float>(c + 1) * x(r, c);
        }
        x(r, INPUTS) = output;
    }
    files::Session session = bench_support::one_recording_session(
        "partial", std::move(x), [](int c) { return c < INPUTS ? "Input" : "Output"; });
    files::set_setting(session.settings, files::OUTPUT_CHANNEL, OUTPUT);
    return session;
}

// The page is the benchmarks' own, built once around the recording (which it owns).
pages::PartialPage& page()
{
    static std::unique_ptr<pages::PartialPage> p = [] {
        bench_support::application();
        return pages::make_page<pages::PartialPage>(recording());
    }();
    return *p;
}

void set_remove_mean(bool remove_mean)
{
    files::set_setting(page().session().settings, files::REMOVE_MEAN, remove_mean);
}

#ifdef __linux__
// The peak resident growth of one draw from an empty cache, in bytes; false when the kernel
// does not let the high-water mark be reset.
bool draw_growth(double& growth)
{
    return bench_support::peak_resident_growth(
        [] {
            page().cache().clear();
            page().refresh_contribution();
        },
        growth);
}
#endif

void set_counters(benchmark::State& state)
{
    bench_support::label_kernel_copy(state);
    state.counters["blocks"] = static_cast<double>(dsp::segment_starts(SAMPLES, NFFT, 0.5).size());
    state.counters["channels"] = CHANNELS;
}

void BM_partial_contributions_views(benchmark::State& state)
{
    set_remove_mean(state.range(0) != 0);
    const files::Session& s = page().session();
    const files::ChannelColumns x = files::signal_columns(s, files::channels_of_type(s, "Input"));
    const files::ChannelColumns y = files::signal_columns(s, files::channels_of_type(s, "Output"));
    for (auto _ : state) {
        dsp::Contributions r = dsp::partial_contributions(x.x, y.x, FS, NFFT, 0.5, "hann");
        benchmark::DoNotOptimize(r.sources.data());
    }
    set_counters(state);
}

void BM_contribution_tab(benchmark::State& state)
{
    set_remove_mean(state.range(0) != 0);
#ifdef __linux__
    double growth = 0.0;
    if (draw_growth(growth)) {
        state.counters["added_mb"] = growth / 1e6;
    }
#endif
    for (auto _ : state) {
        page().cache().clear();
        page().refresh_contribution();
    }
    set_counters(state);
}

void BM_contribution_tab_reference_edit(benchmark::State& state)
{
    set_remove_mean(false);
    files::ChannelRecord& output = page().session().channels[OUTPUT];
    page().refresh_contribution();
    for (auto _ : state) {
        output.ref = output.ref == 1.0 ? 2e-05 : 1.0;
        page().refresh_contribution();
    }
    output.ref = 1.0;
    state.counters["lines"] = NFFT / 2 + 1;
}

}  // namespace

BENCHMARK(BM_partial_contributions_views)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(5.0);
BENCHMARK(BM_contribution_tab)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(5.0);
BENCHMARK(BM_contribution_tab_reference_edit)->Unit(benchmark::kMillisecond);
