// The self-test inside the process, on the offscreen platform: the whole run as
// `orvane --self-test REPORT` makes it after start-up, and each case alone (its recordings
// generated and written, the session saved and opened again, every tab drawn, the window
// rendered), so that a slow run shows which case the time goes to. Goal: the whole process, start
// included, in at most 3 s; the run here is all of it but the start (see app_startup).

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include "app/look.hpp"
#include "app/main_window.hpp"
#include "app/selftest.hpp"
#include "app/selftest_hooks.hpp"
#include "bench_application.hpp"
#include "files/session.hpp"

namespace {

QApplication& application_with_look()
{
    QApplication& application = bench_support::application();
    app::set_look(application);
    return application;
}

void BM_self_test(benchmark::State& state)
{
    application_with_look();
    const QTemporaryDir folder;
    const QString report = folder.filePath(QStringLiteral("report.txt"));
    for (auto _ : state) {
        if (app::run_self_test(report) != 0) {
            state.SkipWithError("a case failed");
            return;
        }
    }
}
BENCHMARK(BM_self_test)->Unit(benchmark::kMillisecond);

// One case, by its position in the session types; each iteration shows a new session in the
// same window, as the run does.
void BM_self_test_case(benchmark::State& state)
{
    application_with_look();
    const std::string_view kind =
        files::SESSION_PLOTS.at(static_cast<std::size_t>(state.range(0))).first;
    state.SetLabel(std::string(kind));
    app::ReportLines lines;
    app::CaseMonitor monitor(lines);
    const std::unique_ptr<app::MainWindow> window = app::make_main_window();
    window->hooks() = monitor.hooks();
    const QTemporaryDir folder;
    for (auto _ : state) {
        try {
            app::check_session_type(*window, kind, folder.path(),
                                    [&] { monitor.throw_failure(); });
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            return;
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    window->set_dirty(false);
}
BENCHMARK(BM_self_test_case)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace
