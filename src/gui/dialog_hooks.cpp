/*
 * Fills a DialogHooks value with Qt's static file dialogs, message boxes and modal exec calls. The
 * hooks block until the user answers, and those that ask something hand the answer back as a plain
 * value. An exception given to `unexpected` is first worded by describe_unexpected and then shown
 * by show_warning.
 */
#include "gui/dialog_hooks.hpp"

#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>

#include <stdexcept>

namespace gui {

namespace {

const QString PRODUCT = QStringLiteral("Orvane");

}  // namespace

void show_warning(QWidget* parent, const QString& text)
{
    QMessageBox box(QMessageBox::Warning, PRODUCT, text, QMessageBox::Ok, parent);
    // By default QMessageBox guesses the format, so a message holding `<b>x</b>` would lose its
    // tags and appear bold.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

SaveAnswer ask_save_discard_cancel(QWidget* parent, const QString& text)
{
    // Built as QMessageBox::question builds its box, but with plain text.
    QMessageBox box(QMessageBox::Question, PRODUCT, text,
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent);
    box.setTextFormat(Qt::PlainText);
    switch (box.exec()) {
    case QMessageBox::Save:
        return SaveAnswer::save;
    case QMessageBox::Discard:
        return SaveAnswer::discard;
    // Escape and the title bar's close button make exec() return Cancel, the box's escape button,
    // so they end here too.
    default:
        return SaveAnswer::cancel;
    }
}

QString describe_unexpected(std::exception_ptr error)
{
    const QString lead = QStringLiteral("An unexpected error occurred");
    try {
        // Rethrowing a null exception_ptr is undefined; a null one skips to the last line and gets
        // the same text as a thrown value that is no std::exception.
        if (error) {
            std::rethrow_exception(error);
        }
    } catch (const std::exception& e) {
        return lead + QStringLiteral(": ") + QString::fromUtf8(e.what());
    } catch (...) {
    }
    return lead + QStringLiteral(".");
}

DialogHooks qt_dialog_hooks()
{
    DialogHooks hooks;
    hooks.save_file_name = [](QWidget* parent, const QString& caption, const QString& start,
                              const QString& filter) {
        return QFileDialog::getSaveFileName(parent, caption, start, filter);
    };
    hooks.open_file_name = [](QWidget* parent, const QString& caption, const QString& folder,
                              const QString& filter) {
        return QFileDialog::getOpenFileName(parent, caption, folder, filter);
    };
    hooks.open_file_names = [](QWidget* parent, const QString& caption, const QString& folder,
                               const QString& filter) {
        return QFileDialog::getOpenFileNames(parent, caption, folder, filter);
    };
    hooks.save_question = ask_save_discard_cancel;
    hooks.show_error = show_warning;
    hooks.text_input = [](QWidget* parent, const QString& title,
                          const QString& prompt) -> std::optional<QString> {
        // `ok` alone tells a cancelled box from an accepted empty one, since the returned text is
        // empty in both cases.
        bool ok = false;
        const QString text =
            QInputDialog::getText(parent, title, prompt, QLineEdit::Normal, QString(), &ok);
        if (!ok) {
            return std::nullopt;
        }
        return text;
    };
    hooks.exec_dialog = [](QDialog& dialog) { return dialog.exec(); };
    hooks.exec_menu = [](QMenu& menu, QPoint at) { return menu.exec(at); };
    // Calls show_warning directly, not `hooks.show_error`, so replacing that hook does not
    // redirect this one.
    hooks.unexpected = [](QWidget* parent, std::exception_ptr error) {
        show_warning(parent, describe_unexpected(error));
    };
    return hooks;
}

}  // namespace gui
