#include "gui/dialog_hooks.hpp"

#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>

#include <stdexcept>

namespace gui {

void show_warning(QWidget* parent, const QString& text)
{
    // Messages can hold file names and stored texts, never to be read as markup.
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Orvane"), text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

namespace {

QString describe_unexpected(std::exception_ptr error)
{
    try {
        if (error) {
            std::rethrow_exception(error);
        }
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return QStringLiteral("An unexpected error occurred.");
}

}  // namespace

DialogHooks qt_dialog_hooks()
{
    DialogHooks hooks;
    hooks.save_file_name = [](QWidget* parent, const QString& caption, const QString& filter) {
        return QFileDialog::getSaveFileName(parent, caption, QString(), filter);
    };
    hooks.open_file_name = [](QWidget* parent, const QString& caption, const QString& filter) {
        return QFileDialog::getOpenFileName(parent, caption, QString(), filter);
    };
    hooks.warning = show_warning;
    hooks.text_input = [](QWidget* parent, const QString& title,
                          const QString& prompt) -> std::optional<QString> {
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
    hooks.unexpected = [](QWidget* parent, std::exception_ptr error) {
        show_warning(parent, describe_unexpected(error));
    };
    return hooks;
}

}  // namespace gui
