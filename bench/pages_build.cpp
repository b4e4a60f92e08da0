// Building a session page: the construction with its panels and left side, and the fill of
// the file lists, channel table and settings form, for sessions of 8 and 64 channels (files of
// 8 channels each). The first draw is left out: the page's plots are drawn by doubles that do
// nothing, so what is timed is the page itself. Goal: the cost grows linearly with the
// channels, /64 at most 9x /8.

#include <QApplication>

#include "bench_application.hpp"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "files/session.hpp"
#include "pages/session_page.hpp"

namespace {

constexpr int CHANNELS_PER_FILE = 8;
constexpr int FRAMES = 48000;

using bench_support::application;

files::Session make_session(int channels)
{
    files::Session session = files::new_session("spectral");
    for (int f = 0; f * CHANNELS_PER_FILE < channels; ++f) {
        files::FileRecord file;
        file.name = "take" + std::to_string(f + 1) + ".wav";
        file.path = "/recordings/" + file.name;
        file.fs = 48000.0;
        files::FloatMatrix samples = files::FloatMatrix::Zero(FRAMES, CHANNELS_PER_FILE);
        file.x = files::Samples(std::move(samples));
        session.files.push_back(std::move(file));
        for (int c = 0; c < CHANNELS_PER_FILE; ++c) {
            files::ChannelRecord channel;
            channel.file = f;
            channel.column = c;
            channel.name = "take" + std::to_string(f + 1) + " ch" + std::to_string(c + 1);
            channel.type = "Not labelled";
            session.channels.push_back(channel);
        }
    }
    return session;
}

// The shared page with plots that draw nothing.
class UndrawnPage : public pages::SessionPage {
public:
    using SessionPage::SessionPage;

    std::vector<pages::PlotEntry> plots() override
    {
        std::vector<pages::PlotEntry> entries;
        for (std::string_view key : files::session_plots(session().type)) {
            entries.push_back({std::string(key), std::string(key), [] {},
                               [](double, double) { return gui::RangeTable{}; }});
        }
        return entries;
    }
};

void BM_page_build(benchmark::State& state)
{
    application();
    const int channels = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        files::Session session = make_session(channels);
        state.ResumeTiming();
        auto page = pages::make_page<UndrawnPage>(std::move(session));
        benchmark::DoNotOptimize(page.get());
        state.PauseTiming();
        page.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["channels"] = channels;
}
BENCHMARK(BM_page_build)->Arg(8)->Arg(64)->Unit(benchmark::kMillisecond);

}  // namespace
