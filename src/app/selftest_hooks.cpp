/*
 * Turns calls that would open a modal box into report lines or a held exception. The callbacks
 * from hooks capture the monitor and store a failure through hold instead of throwing it into the
 * handler that called them; throw_failure raises it when the run asks.
 */
#include "app/selftest_hooks.hpp"

#include <QDialog>
#include <QMenu>

#include <utility>

#include "common/user_error.hpp"

namespace app {

void CaseMonitor::hold(std::exception_ptr failure)
{
    // Later failures are dropped until take_failure empties the slot: a refused question followed
    // by a refused menu is reported as the question.
    if (!failure_) {
        failure_ = std::move(failure);
    }
}

void CaseMonitor::refuse(std::string_view step, const QString& name)
{
    std::string message = "nobody can answer ";
    message += step;
    message += " \"";
    message += name.toStdString();
    message += '"';
    hold(std::make_exception_ptr(common::UserError(message)));
}

void CaseMonitor::throw_failure()
{
    // Taking the failure empties the slot before the rethrow, so it cannot be raised a second time
    // for a later step.
    if (std::exception_ptr failure = take_failure()) {
        std::rethrow_exception(failure);
    }
}

gui::DialogHooks CaseMonitor::hooks()
{
    gui::DialogHooks hooks;
    hooks.show_error = [this](QWidget*, const QString& message) {
        lines_.push_back(message_entry(message));
    };
    hooks.unexpected = [this](QWidget*, std::exception_ptr error) {
        hold(std::make_exception_ptr(
            common::UserError("an unexpected error reached a handler", std::move(error))));
    };
    hooks.save_question = [this](QWidget*, const QString& text) {
        refuse("the question", text);
        return gui::SaveAnswer::cancel;
    };
    hooks.save_file_name = [this](QWidget*, const QString& caption, const QString&,
                                  const QString&) {
        refuse("the file dialog", caption);
        return QString();
    };
    // Shared as it stands: the lambda captures only the monitor and names the box by its caption.
    hooks.open_file_name = hooks.save_file_name;
    hooks.open_file_names = [this](QWidget*, const QString& caption, const QString&,
                                   const QString&) {
        refuse("the file dialog", caption);
        return QStringList();
    };
    hooks.text_input = [this](QWidget*, const QString& title,
                              const QString&) -> std::optional<QString> {
        refuse("the text input", title);
        return std::nullopt;
    };
    hooks.exec_dialog = [this](QDialog& dialog) {
        refuse("the dialog", dialog.windowTitle());
        return static_cast<int>(QDialog::Rejected);
    };
    hooks.exec_menu = [this](QMenu& menu, QPoint) -> QAction* {
        refuse("the menu", menu.title());
        return nullptr;
    };
    return hooks;
}

}  // namespace app
