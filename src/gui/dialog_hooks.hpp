#pragma once
// The modal steps of the plot panel and its dialogs (file dialogs, message boxes, text input,
// running a dialog or a menu), gathered in one replaceable value. Every widget that needs them
// holds its own copy, so a test swaps in answers for one widget without any global state and
// without ever blocking on a modal loop.

#include <QPoint>
#include <QString>

#include <exception>
#include <functional>
#include <optional>

class QAction;
class QDialog;
class QMenu;
class QWidget;

namespace gui {

struct DialogHooks {
    // Qt's save-file and open-file dialogs: (parent, caption, filter) -> the chosen path, or
    // the empty text when the user cancelled. No start directory.
    std::function<QString(QWidget*, const QString&, const QString&)> save_file_name;
    std::function<QString(QWidget*, const QString&, const QString&)> open_file_name;
    // A warning box titled "Orvane" showing the text as plain text: (parent, text).
    std::function<void(QWidget*, const QString&)> warning;
    // A single-line text input: (parent, window title, prompt) -> the text, or no value when
    // the user cancelled.
    std::function<std::optional<QString>(QWidget*, const QString&, const QString&)> text_input;
    // Runs a dialog modally; returns QDialog::Accepted or QDialog::Rejected.
    std::function<int(QDialog&)> exec_dialog;
    // Runs a menu as a popup at a screen position until it closes; returns the chosen action
    // (already triggered) or nullptr.
    std::function<QAction*(QMenu&, QPoint)> exec_menu;
    // A failure that is no user error reached a slot (it must not cross the Qt frame).
    std::function<void(QWidget*, std::exception_ptr)> unexpected;
};

// The hooks that use Qt's own dialogs, message boxes and modal loops.
DialogHooks qt_dialog_hooks();

// A plain-text warning box titled "Orvane" (what the `warning` hook shows by default).
void show_warning(QWidget* parent, const QString& text);

}  // namespace gui
