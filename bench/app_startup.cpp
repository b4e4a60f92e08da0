// Start-up of the program as a process, on the offscreen platform: the time from starting it
// to its main window shown (the first expose, drawn), against a minimal Qt Widgets program
// built with the same flags that shows an empty window of the same size. Both are the
// benchmark's own copies, each with a hook that reports the first shown window and quits
// (bench/startup/expose_probe.cpp); the program's copy is built from its own main.cpp.
// Goal: BM_startup_orvane at most 1.5x BM_startup_bare_window.

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <benchmark/benchmark.h>

#include <chrono>

#include "bench_application.hpp"

namespace {

constexpr int WAIT_MS = 20000;

void time_start_up(benchmark::State& state, const char* program)
{
    bench_support::application();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (auto _ : state) {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setStandardErrorFile(QProcess::nullDevice());
        process.setProgram(QString::fromUtf8(program));

        const auto start = std::chrono::steady_clock::now();
        process.start();
        QByteArray output;
        while (!output.contains("exposed\n") && process.waitForReadyRead(WAIT_MS)) {
            output += process.readAllStandardOutput();
        }
        const auto shown = std::chrono::steady_clock::now();

        const bool ended = process.waitForFinished(WAIT_MS);
        if (!output.contains("exposed\n") || !ended || process.exitCode() != 0) {
            process.kill();
            process.waitForFinished(WAIT_MS);
            state.SkipWithError("the program did not show its window and quit");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(shown - start).count());
    }
}

void BM_startup_orvane(benchmark::State& state) { time_start_up(state, ORVANE_EXPOSED); }
BENCHMARK(BM_startup_orvane)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_startup_bare_window(benchmark::State& state)
{
    time_start_up(state, BARE_WINDOW_EXPOSED);
}
BENCHMARK(BM_startup_bare_window)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
