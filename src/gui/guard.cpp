#include "gui/guard.hpp"

#include <QString>

#include <new>

#include "common/user_error.hpp"

namespace gui {

namespace {

// The message a failure shows, or none when it goes to the unexpected-error hook.
bool user_message(const std::exception_ptr& error, QString& message)
{
    if (!error) {
        return false;
    }
    try {
        std::rethrow_exception(error);
    } catch (const common::UserError& e) {
        message = QString::fromUtf8(e.what());
        return true;
    } catch (const std::bad_alloc&) {
        message =
            QString::fromUtf8(OUT_OF_MEMORY.data(), static_cast<qsizetype>(OUT_OF_MEMORY.size()));
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace

void report_failure(QWidget* owner, const DialogHooks& hooks, std::exception_ptr error) noexcept
{
    try {
        QString message;
        if (user_message(error, message)) {
            hooks.show_error(owner, message);
        } else {
            hooks.unexpected(owner, error);
        }
        return;
    } catch (...) {
        error = std::current_exception();
    }
    try {
        hooks.unexpected(owner, error);
    } catch (...) {
        // Nothing is left to tell; Qt must not see it.
    }
}

}  // namespace gui
