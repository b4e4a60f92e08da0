#include "app/selftest_report.hpp"

#include <QSaveFile>

#include "app/app_info.hpp"
#include "common/user_error.hpp"

namespace app {

std::string report_heading()
{
    return std::string(app_info::NAME) + " " + app_info::VERSION;
}

std::string passed_entry(std::string_view kind) { return "OK      " + std::string(kind); }

std::string failed_entry(std::string_view kind, const std::exception_ptr& error)
{
    return "FAILED  " + std::string(kind) + "\n" + common::error_trace(error);
}

std::string message_entry(const QString& message)
{
    return "Message: " + message.toStdString();
}

std::string report_text(const ReportLines& lines)
{
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += '\n';
    }
    return text;
}

void write_report(const QString& path, const std::string& text)
{
    QSaveFile file(path);
    // The temporary file must stand beside the report: writing the report in place, should
    // that be all the folder allows, could leave half a report.
    file.setDirectWriteFallback(false);
    const auto fail = [&] {
        throw common::UserError("Cannot write the self-test report " + path.toStdString() + ": " +
                                file.errorString().toStdString());
    };
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        fail();
    }
    // A short write is remembered by the file: commit then discards the temporary file.
    file.write(text.data(), static_cast<qint64>(text.size()));
    if (!file.commit()) {
        fail();
    }
}

}  // namespace app
