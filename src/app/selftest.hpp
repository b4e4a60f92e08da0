#pragma once
// The self-test: a check, without showing a window, that an installed copy of the program
// works. Each case builds a session of one session type from generated recordings, saves it,
// opens it again, makes every plot tab draw and renders the window; the report file lists the
// cases' results and every message a box would have shown, and the exit code sums them up.
//
// Runs on the GUI thread, in an existing application object with the program's look set, and
// runs no event loop: the window's and the pages' operations are called directly.

#include <QString>
#include <QTemporaryDir>

#include <array>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "app/main_window.hpp"
#include "app/selftest_report.hpp"

namespace app {

// The channel types a case gives its channels, by position; labels beyond the last channel
// and channels beyond the last label are left alone. A session type without an entry keeps the
// types that adding the files gave.
struct CaseTypes {
    std::string_view kind;
    std::span<const std::string_view> labels;
};
inline constexpr std::array<std::string_view, 4> PARTIAL_TYPES = {"Input", "Input", "Input",
                                                                  "Output"};
// The first four fall on the transfer-function file, the last four on the operational one.
inline constexpr std::array<std::string_view, 8> TPA_TYPES = {
    "FRF input",    "FRF output, indicator", "FRF output, indicator", "FRF output, target",
    "Not labelled", "Operational indicator", "Operational indicator", "Operational target"};
inline constexpr std::array<CaseTypes, 2> TYPES = {{{"partial", PARTIAL_TYPES},
                                                    {"tpa", TPA_TYPES}}};

// A new, empty folder in the system's temporary location; invalid when none could be made.
std::unique_ptr<QTemporaryDir> make_temporary_folder();

// What one run is made of. The program uses these defaults; the tests put in their own page
// table (through the window), folders and report writer.
struct SelfTestParts {
    // The window the cases run in; it is never shown.
    std::function<std::unique_ptr<MainWindow>()> make_window = make_main_window;
    // A new, empty folder for the cases' files, removed at the end; invalid when none could be
    // made.
    std::function<std::unique_ptr<QTemporaryDir>()> make_folder = make_temporary_folder;
    std::function<void(const QString& path, const std::string& text)> write_report =
        app::write_report;
};

// Runs the self-test and writes its report to `report_path` (replacing a file there); returns
// the exit code: 0 when every case passed, 1 otherwise. A failure outside the cases (no window,
// no temporary folder, the folder not removed, the report not written) is told on standard
// error and also gives 1; it writes no report, so an existing one stays as it was.
int run_self_test_with(const QString& report_path, const SelfTestParts& parts);
int run_self_test(const QString& report_path);

// One case: a session of type `kind` from recordings generated in `folder`, shown in `window`,
// saved there and opened again, every plot tab drawn in turn, the window rendered. Returns when
// the case passed; raises its failure otherwise (common::UserError for the case's own checks,
// with where it was found; whatever else the steps raised). `after_step` runs after each step
// that drives the window and may raise the failure of that step.
void check_session_type(MainWindow& window, std::string_view kind, const QString& folder,
                        const std::function<void()>& after_step = {});

}  // namespace app
