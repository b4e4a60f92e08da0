#pragma once
// The recording the page benchmarks measure: one 10-minute file of 8 channels of 48 kHz float32
// samples (920 MB), analysed with nfft 4096, overlap 0.5 and "hann", shown on a session page
// laid out at the main window's size. Built once per program.

#include <QImage>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <exception>
#include <memory>
#include <string>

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

inline files::Session recording_session()
{
    files::FloatMatrix x(SAMPLES, CHANNELS);
    // Uniform values in (-0.5, 0.5) from a plain linear congruential sequence: what the samples
    // are does not change what a PSD or a curve costs, and making them stays quick.
    std::uint64_t state = 20240611;
    float* data = x.data();
    for (files::Index i = 0; i < x.size(); ++i) {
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
