#pragma once
// The modal steps of the program's widgets (file dialogs, questions, message boxes, text input,
// running a dialog or a menu) and the two places an error is reported, gathered in one
// replaceable value. Every widget that needs them holds its own copy and hands it on to the
// widgets it builds (window to page, page to panels, panel to its dialogs), so a test or the
// self-test swaps in answers for one widget tree without any global state and without ever
// blocking on a modal loop.
//
// Texts are shown as plain text, never read as markup: messages can hold file names and texts
// stored in a session.

#include <QPoint>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <optional>

class QAction;
class QDialog;
class QMenu;
class QWidget;

namespace gui {

// The answers to the question whether to save changes first. Closing the box without a choice
// counts as cancel.
enum class SaveAnswer { save, discard, cancel };

struct DialogHooks {
    // A save-file dialog: (parent, caption, start path, filter) -> the chosen path, or the empty
    // text when the user cancelled. A start path that names a file opens its folder with its
    // name filled in; the empty text leaves the folder to the dialog.
    std::function<QString(QWidget*, const QString&, const QString&, const QString&)>
        save_file_name;
    // An open dialog for one file: (parent, caption, start folder, filter) -> the path, or the
    // empty text when cancelled.
    std::function<QString(QWidget*, const QString&, const QString&, const QString&)>
        open_file_name;
    // An open dialog for several files: (parent, caption, start folder, filter) -> the paths,
    // none when cancelled.
    std::function<QStringList(QWidget*, const QString&, const QString&, const QString&)>
        open_file_names;
    // The question titled "Orvane" with the buttons Save, Discard and Cancel: (parent, text).
    std::function<SaveAnswer(QWidget*, const QString&)> save_question;
    // A warning box titled "Orvane" with an OK button: (parent, message). User errors that reach
    // a handler end here (see gui/guard.hpp).
    std::function<void(QWidget*, const QString&)> show_error;
    // A single-line text input: (parent, window title, prompt) -> the text, or no value when
    // the user cancelled.
    std::function<std::optional<QString>(QWidget*, const QString&, const QString&)> text_input;
    // Runs a dialog modally; returns QDialog::Accepted or QDialog::Rejected.
    std::function<int(QDialog&)> exec_dialog;
    // Runs a menu as a popup at a screen position until it closes; returns the chosen action
    // (already triggered) or nullptr.
    std::function<QAction*(QMenu&, QPoint)> exec_menu;
    // A failure that is no user error reached a handler (see gui/guard.hpp).
    std::function<void(QWidget*, std::exception_ptr)> unexpected;
};

// The hooks that use Qt's own dialogs, message boxes and modal loops.
DialogHooks qt_dialog_hooks();

// A plain-text warning box titled "Orvane" (what `show_error` shows by default).
void show_warning(QWidget* parent, const QString& text);

// Qt's standard question box titled "Orvane" with Save, Discard and Cancel, the text as plain
// text and no default button named, so Qt picks it (what `save_question` shows by default).
SaveAnswer ask_save_discard_cancel(QWidget* parent, const QString& text);

// The text the default `unexpected` hook shows for an error.
QString describe_unexpected(std::exception_ptr error);

}  // namespace gui
