#pragma once
// The recording the page benchmarks measure: one 10-minute file of 8 channels of 48 kHz float32
// samples (920 MB), analysed with nfft 4096, overlap 0.5 and "hann", shown on a session page
// laid out at the main window's size. Built once per program. The other page benchmarks make
// their recordings of the same length and rate with the same pieces.

#include <QImage>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "bench_application.hpp"
#include "files/session.hpp"
#include "files/settings.hpp"
#include "gui/plot_panel.hpp"
#include "pages/session_page.hpp"
#include "plot/plot_widget.hpp"

namespace bench_support {

inline constexpr double FS = 48000.0;
inline constexpr files::Index SAMPLES = 600 * 48000;
inline constexpr files::Index CHANNELS = 8;
inline constexpr int NFFT = 4096;

// The next value of a plain linear congruential sequence, uniform in (-0.5, 0.5): what the
// samples are does not change what an analysis or a curve costs, and making them stays quick.
inline float next_uniform(std::uint64_t& state)
{
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<float>(static_cast<double>(state >> 11) * 0x1.0p-53 - 0.5);
}

// SAMPLES rows of `channels` such values, the sequence started at `seed`, in storage order.
inline files::FloatMatrix uniform_samples(files::Index channels, std::uint64_t seed)
{
    files::FloatMatrix x(SAMPLES, channels);
    float* data = x.data();
    for (files::Index i = 0; i < x.size(); ++i) data[i] = next_uniform(seed);
    return x;
}

// A session of `type` whose one file "rec.wav" at FS holds `x`, its channels "rec ch1", ...
// typed by `type_of` (given the column), with nfft NFFT.
inline files::Session one_recording_session(const std::string& type, files::FloatMatrix x,
                                            const std::function<std::string(int)>& type_of)
{
    const auto channels = static_cast<int>(x.cols());
    files::Session session = files::new_session(type);
    session.files.push_back(
        {"rec.wav", "/recordings/rec.wav", FS, files::Samples(std::move(x)), ""});
    for (int c = 0; c < channels; ++c) {
        files::ChannelRecord ch;
        ch.file = 0;
        ch.column = c;
        ch.name = "rec ch" + std::to_string(c + 1);
        ch.type = type_of(c);
        session.channels.push_back(ch);
    }
    files::set_setting(session.settings, files::NFFT, NFFT);
    return session;
}

inline files::Session recording_session()
{
    return one_recording_session("spectral", uniform_samples(CHANNELS, 20240611),
                                 [](int) { return "Not labelled"; });
}

// The page of that session, built (its PSD tab drawn once) and laid out as the main window
// shows it; messages of the page would end the benchmark.
inline pages::SessionPage& recording_page()
{
    // Never destroyed, like the application: the process ends right after the benchmarks.
    static pages::SessionPage* page = [] {
        application();
        gui::DialogHooks hooks = gui::qt_dialog_hooks();
        hooks.show_error = [](QWidget*, const QString& message) {
            qFatal("benchmark page message: %s", qPrintable(message));
        };
        hooks.unexpected = [](QWidget*, std::exception_ptr error) {
            qFatal("benchmark page error: %s", qPrintable(gui::describe_unexpected(error)));
        };
        auto built = pages::make_page<pages::SessionPage>(recording_session(), {}, hooks);
        built->resize(1360, 820);
        built->show();
        return built.release();
    }();
    return *page;
}

// The panel painted as the screen would show it.
inline void paint(gui::PlotPanel& panel)
{
    const QImage image = panel.widget()->renderImage();
    benchmark::DoNotOptimize(image.constBits());
}

}  // namespace bench_support
