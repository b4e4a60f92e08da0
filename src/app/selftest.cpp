#include "app/selftest.hpp"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QLabel>
#include <QPixmap>
#include <QTabWidget>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <utility>

#include "app/qt_text.hpp"
#include "app/selftest_hooks.hpp"
#include "app/selftest_recordings.hpp"
#include "common/user_error.hpp"
#include "files/session.hpp"
#include "files/settings.hpp"
#include "gui/plot_panel.hpp"
#include "pages/session_page.hpp"

namespace app {

namespace {

// A failure the self-test finds itself, raised where it was found.
[[noreturn]] void fail(const std::string& message,
                       common::SourceLocation where = common::SourceLocation::current())
{
    throw common::UserError(message, nullptr, where);
}

std::span<const std::string_view> types_of(std::string_view kind)
{
    for (const CaseTypes& entry : TYPES) {
        if (entry.kind == kind) {
            return entry.labels;
        }
    }
    return {};
}

void set_types(files::Session& session, std::span<const std::string_view> labels)
{
    const std::size_t count = std::min(labels.size(), session.channels.size());
    for (std::size_t i = 0; i < count; ++i) {
        session.channels[i].type = std::string(labels[i]);
    }
}

// A new session of type `kind` holding a generated recording per dataset of the case, written
// to `folder` and read back as the user's files would be.
files::Session generated_session(std::string_view kind, const std::string& folder)
{
    NoiseGenerator generator(0);
    files::Session session = files::new_session(kind);
    for (std::string_view dataset : case_datasets(kind)) {
        const std::string path = recording_path(folder, kind, dataset);
        write_noise_recording(generator, path);
        files::add_wavs(session, {path}, dataset);
    }
    if (kind == "tpa") {
        files::set_setting(session.settings, files::EXCITATION, "running");
    }
    set_types(session, types_of(kind));
    return session;
}

// The pages a case replaced are gone only once their deferred deletion runs, which, with no
// event loop, is now: each holds its session's recordings and plots.
void delete_replaced_pages()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Runs one case; its failure, or none. A failure that the hooks held during the step that
// ended the case arose before what it led to, so it is the one reported.
std::exception_ptr run_case(MainWindow& window, std::string_view kind, const QString& folder,
                            CaseMonitor& monitor)
{
    std::exception_ptr failure;
    try {
        check_session_type(window, kind, folder, [&] { monitor.throw_failure(); });
    } catch (...) {
        failure = std::current_exception();
    }
    if (std::exception_ptr held = monitor.take_failure()) {
        failure = std::move(held);
    }
    delete_replaced_pages();
    if (std::exception_ptr held = monitor.take_failure(); held && !failure) {
        failure = std::move(held);
    }
    return failure;
}

// The whole run; what fails outside the cases is raised.
int run_cases(const QString& report_path, const SelfTestParts& parts)
{
    ReportLines lines{report_heading()};
    bool failed = false;
    // Declared before the window: every page and panel holds a copy of its hooks.
    CaseMonitor monitor(lines);
    std::unique_ptr<MainWindow> window = parts.make_window();
    window->hooks() = monitor.hooks();

    const std::unique_ptr<QTemporaryDir> folder = parts.make_folder();
    if (!folder->isValid()) {
        throw common::UserError("Cannot make a temporary folder for the self-test: " +
                                folder->errorString().toStdString());
    }
    for (const auto& [kind, plots] : files::SESSION_PLOTS) {
        if (const std::exception_ptr failure = run_case(*window, kind, folder->path(), monitor)) {
            failed = true;
            lines.push_back(failed_entry(kind, failure));
        } else {
            lines.push_back(passed_entry(kind));
        }
    }
    if (!folder->remove()) {
        throw common::UserError("Cannot remove the self-test's temporary folder " +
                                folder->path().toStdString() + ".");
    }

    // Nothing is unsaved any more, so closing asks nothing.
    window->set_dirty(false);
    window->close();
    window.reset();

    parts.write_report(report_path, report_text(lines));
    return failed ? 1 : 0;
}

}  // namespace

std::unique_ptr<QTemporaryDir> make_temporary_folder()
{
    return std::make_unique<QTemporaryDir>(QDir::tempPath() +
                                           QStringLiteral("/orvane-self-test-XXXXXX"));
}

void check_session_type(MainWindow& window, std::string_view kind, const QString& folder,
                        const std::function<void()>& after_step)
{
    const auto step_done = [&] {
        if (after_step) {
            after_step();
        }
    };
    window.show_session(generated_session(kind, folder.toStdString()));
    step_done();

    const QString path = folder + QStringLiteral("/") + text_of(kind) + QStringLiteral(".orv");
    bool reopened = window.save_to(path);
    step_done();
    if (reopened) {
        reopened = window.open_session(path);
        step_done();
    }
    if (!reopened) {
        fail("saving or opening failed");
    }

    // From here on the window shows the session as read back from the file.
    pages::SessionPage& page = *window.page();
    const files::PlotKeys& keys = files::session_plots(kind);
    for (std::size_t k = 0; k < keys.size(); ++k) {
        // A change of tab makes the page draw the tab it now shows.
        page.tabs()->setCurrentIndex(static_cast<int>(k));
        step_done();
        const std::string key(keys[k]);
        const gui::PlotPanel& panel = *page.panel(key);
        if (panel.curves().empty() && panel.image() == nullptr) {
            fail("plot '" + key + "' is empty: " + page.status()->text().toStdString());
        }
    }

    const bool drawn = !window.grab().isNull();
    step_done();
    if (!drawn) {
        fail("the window could not be drawn");
    }
}

int run_self_test_with(const QString& report_path, const SelfTestParts& parts)
{
    try {
        return run_cases(report_path, parts);
    } catch (...) {
        // No report is complete now: say why on standard error, the one place left.
        const std::string trace = common::error_trace(std::current_exception());
        std::fprintf(stderr, "The self-test could not finish; no report was written to %s.\n%s",
                     report_path.toLocal8Bit().constData(), trace.c_str());
        return 1;
    }
}

int run_self_test(const QString& report_path) { return run_self_test_with(report_path, {}); }

}  // namespace app
