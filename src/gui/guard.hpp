#pragma once
// The one guard every Qt slot, event handler and callback of the program runs its body in, so
// that no exception ever crosses a Qt frame (Qt cannot unwind through its own code).
//
// What the body throws goes to the hooks of the widget that owns the handler:
//   - a common::UserError: its message, unchanged, to `show_error` (the message box);
//   - std::bad_alloc: OUT_OF_MEMORY to `show_error`, since a request too large for the machine
//     is a limit the user can work around, not a fault of the program;
//   - anything else: the error itself to `unexpected`.
// Hooks are per widget (a page hands its own to the panels it builds), so a test or the
// self-test that replaced them collects every message instead of a modal box nobody closes.

#include <QWidget>

#include <exception>
#include <string_view>
#include <utility>

#include "gui/dialog_hooks.hpp"

namespace gui {

inline constexpr std::string_view OUT_OF_MEMORY =
    "There is not enough memory for this. Use fewer or shorter recordings, a smaller block size "
    "or a lower overlap, or close other programs, then try again.";

// Hands the error that ended a handler to `hooks` as above, with `owner` as the parent of any
// box. Never throws: should a hook itself fail, the unexpected-error hook hears of that, and
// should that fail too, the error is dropped rather than let through Qt.
void report_failure(QWidget* owner, const DialogHooks& hooks, std::exception_ptr error) noexcept;

// Runs `body`; true when it ran to its end, false when it threw and the error was reported.
template <class Body>
bool guarded(QWidget* owner, const DialogHooks& hooks, Body&& body) noexcept
{
    try {
        std::forward<Body>(body)();
        return true;
    } catch (...) {
        report_failure(owner, hooks, std::current_exception());
        return false;
    }
}

}  // namespace gui
