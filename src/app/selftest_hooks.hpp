#pragma once
// The modal steps of the self-test's window, handed on to every page and panel it builds: no
// box ever opens, since with no event loop running a modal box would never close and the run
// would hang instead of failing.
//
// A message the window or a page would have shown in a box becomes a report entry at the point
// where it arose. Whatever else would need a person (a question, a file dialog, a text input,
// a dialog or a menu) and every error that is no user error reaching a handler is held as the
// failure of the case being run; the step itself gets the answer of a cancelled box.

#include <exception>
#include <string>
#include <string_view>
#include <utility>

#include "app/selftest_report.hpp"
#include "gui/dialog_hooks.hpp"

namespace app {

class CaseMonitor {
public:
    // Messages go to the end of `lines`, which must outlive the monitor.
    explicit CaseMonitor(ReportLines& lines) : lines_(lines) {}
    CaseMonitor(const CaseMonitor&) = delete;
    CaseMonitor& operator=(const CaseMonitor&) = delete;

    // Hooks that report here; the monitor must outlive every widget that holds a copy.
    gui::DialogHooks hooks();

    // The first failure held since it was last taken, or none; forgotten here.
    std::exception_ptr take_failure() { return std::exchange(failure_, nullptr); }
    // Throws the failure take_failure gives; nothing when none.
    void throw_failure();

private:
    // Keeps `failure` unless an earlier one is held: the first is the cause of what follows.
    void hold(std::exception_ptr failure);
    // Holds a common::UserError saying that nobody can answer `step` (what kind of box) of
    // title or text `name`.
    void refuse(std::string_view step, const QString& name);

    ReportLines& lines_;
    std::exception_ptr failure_;
};

}  // namespace app
