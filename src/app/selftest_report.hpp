#pragma once
// The self-test's report: its entries, as texts that may hold line breaks themselves, and the
// file they are written to.

#include <QString>

#include <exception>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// The entries in the order they arose; joined by line breaks they make the report.
using ReportLines = std::vector<std::string>;

// The first entry: the product's name, a blank and its version ("Orvane 0.1.0").
std::string report_heading();
// A case that passed: "OK" and six blanks, then the session type, so types start in column 9.
std::string passed_entry(std::string_view kind);
// A case that failed: "FAILED" and two blanks, the session type, a line break and the error's
// trace (kind, message and where it arose, then its causes), which ends with a line break.
std::string failed_entry(std::string_view kind, const std::exception_ptr& error);
// A message the window would have shown in a box: "Message: " and the text, unchanged.
std::string message_entry(const QString& message);

// The entries joined by line breaks, with one more after the last ("\n" throughout: the file is
// written in text mode, which makes them the platform's own).
std::string report_text(const ReportLines& lines);

// Writes `text` (UTF-8, no byte-order mark) to `path` in text mode, replacing a file there.
// The text goes to a temporary file beside it that then takes its place, so a failure leaves
// the old file as it was and no partial report: common::UserError "Cannot write the self-test
// report <path>: <the file system's reason>".
void write_report(const QString& path, const std::string& text);

}  // namespace app
