// The self-test over windows with test pages: the report's exact text and the exit code for a
// passing run and for each way a case can fail, the report replacing an old one, the
// temporary folder removed, no window shown, and the failures outside the cases.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <new>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "app/selftest.hpp"
#include "app/selftest_hooks.hpp"
#include "common/user_error.hpp"
#include "files/settings.hpp"
#include "selftest_pages.hpp"

namespace {

using namespace selftest_test;

// A file that cannot be opened gives a marker text with its path, so a comparison fails showing
// which file was missing. The file is opened without text translation, so line ends and a
// byte-order mark would show up in the result.
std::string read_bytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return "<no file " + path.toStdString() + ">";
    }
    return file.readAll().toStdString();
}

// Returns void because ASSERT_TRUE needs that. A failed open leaves this helper but not the test
// that called it. Existing content is cut off on opening, and the file is flushed and closed as it
// goes out of scope.
void write_bytes(const QString& path, const std::string& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

// `text` as a pattern that matches exactly it.
std::string literal(const std::string& text)
{
    // Finds the characters with a meaning in a pattern. The replacement puts a backslash before
    // each match, so "selftest.cpp" becomes "selftest\.cpp" and its dot matches just a dot.
    static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
    return std::regex_replace(text, special, R"(\$&)");
}

// The pattern of a failed case's entry with the blank line after it: the error's kind and
// message, then where it was raised (a file of src/app named `source`), then what follows.
std::string failed(const std::string& kind, const std::string& message, const std::string& source,
                   const std::string& causes = "")
{
    // The folder before /app/ and the line number are left open, so the pattern holds wherever the
    // sources lie and when code moves within its file. The causes are inserted as they come, so a
    // caller must pass them already escaped. The last line break is the blank line after the
    // entry.
    return literal("FAILED  " + kind + "\nUserError: " + message + "\n") + "  raised in [^\n]*/app/" +
           literal(source) + R"(:[0-9]+\)\n)" + causes + "\n";
}

const std::string HEADING = "Orvane 0.1.0\n";

// The word and its spaces fill eight characters, as "FAILED" and its two do, so the session types
// line up in the report.
std::string ok(const std::string& kind) { return literal("OK      " + kind + "\n"); }

// The test framework builds a new fixture for each test, so each starts with an empty folder of
// its own and with shown set to false.
class SelfTestRun : public ::testing::Test {
protected:
    // Runs the self-test with `pages` in its window and the folders under this test's own.
    int run(const PageTable& pages)
    {
        app::SelfTestParts parts;
        parts.make_window = [&]() -> std::unique_ptr<app::MainWindow> {
            // The window is handed a view of the table and a reference to the flag, so both must
            // outlive the run. The table is the caller's, and the flag is a member of the fixture.
            return std::make_unique<WatchedWindow>(pages, shown);
        };
        parts.make_folder = [this] {
            // QTemporaryDir replaces the six X's with letters of its own, so repeated runs in one
            // test get different folders. The path is noted before the folder is handed over,
            // since the run has deleted it by the time a test looks.
            auto folder = std::make_unique<QTemporaryDir>(root.filePath("case-XXXXXX"));
            case_folder = folder->path();
            return folder;
        };
        return app::run_self_test_with(report, parts);
    }

    std::string report_text() const { return read_bytes(report); }

    // What the test's own folder holds, by name.
    QStringList leftovers() const
    {
        // Hidden entries count as well, so a leftover whose name starts with a dot is found.
        return QDir(root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    // Declared before the report path, whose initialiser asks it for a file name. Its destructor
    // removes whatever the test wrote.
    QTemporaryDir root;
    QString report = root.filePath("report.txt");
    QString case_folder;
    // Set by the window's show event and not reset between runs, so in a test with several runs it
    // tells whether one of the windows so far was shown.
    bool shown = false;
};

TEST_F(SelfTestRun, APassingRunWritesFiveLinesAndGivesZero)
{
    EXPECT_EQ(run(drawing_pages()), 0);
    EXPECT_EQ(report_text(), HEADING + "OK      spectral\nOK      coherence\nOK      partial\n"
                                       "OK      tpa\n");
    EXPECT_FALSE(shown) << "the self-test showed its window";
    // Qt lists hidden top-level widgets here too, so a window that was left alive without being
    // shown would still be found.
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty()) << "the window outlived the run";
}

TEST_F(SelfTestRun, EachFailureStandsInItsCaseAndTheNextCasesStillRun)
{
    struct Row {
        const char* reason;
        PageTable pages;
        // Text that must match exactly goes through literal(), while the system's own reason for a
        // failed save is left open as "[^\n]+".
        std::string expected;  // a pattern of the whole report
    };
    const std::string no_page = "This version of Orvane cannot show a session of type 'partial'.";
    // Each table spoils one session type and leaves the other three drawing normally, so their OK
    // lines before and after the failed entry show that the run went on. In the rows with an
    // unsaveable session the message stands above the entry, because it is added as it arises and
    // the entry when the case ends.
    const std::vector<Row> rows = {
        {"a session that cannot be saved: the window's message first, then the case's failure; "
         "nothing is opened",
         drawing_pages_but("coherence", make_unsaveable),
         HEADING + ok("spectral") + literal("Message: Cannot save the session: ") + "[^\n]+\n" +
             failed("coherence", "saving or opening failed", "selftest.cpp") + ok("partial") +
             ok("tpa")},
        {"only the last case fails: a blank line still follows its trace, which ends the report",
         drawing_pages_but("tpa", make_unsaveable),
         HEADING + ok("spectral") + ok("coherence") + ok("partial") +
             literal("Message: Cannot save the session: ") + "[^\n]+\n" +
             failed("tpa", "saving or opening failed", "selftest.cpp")},
        {"a tab that draws nothing names itself and ends with the page's status line",
         drawing_pages_but("spectral", make<BlankPsdPage>),
         HEADING + failed("spectral", "plot 'psd' is empty: " + BLANK_NOTE, "selftest.cpp") +
             ok("coherence") + ok("partial") + ok("tpa")},
        {"an error that is no user error, caught in a handler, fails the case with its own kind "
         "and message as the cause",
         drawing_pages_but("coherence", make<BrokenTimePage>),
         HEADING + ok("spectral") +
             failed("coherence", "an unexpected error reached a handler", "selftest_hooks.cpp",
                    literal("Caused by: std::out_of_range: " + DRAW_BUG + "\n")) +
             ok("partial") + ok("tpa")},
        {"a question would need a person: the case fails instead of waiting for an answer",
         drawing_pages_but("partial", make<AskingPage>),
         HEADING + ok("spectral") + ok("coherence") +
             failed("partial", "nobody can answer the question \"" + QUESTION + "\"",
                    "selftest_hooks.cpp") +
             ok("tpa")},
        {"a type without a page fails when its session is shown",
         drawing_pages_without("partial"),
         HEADING + ok("spectral") + ok("coherence") +
             failed("partial", no_page, "main_window_files.cpp") + ok("tpa")},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(run(row.pages), 1) << row.reason;
        const std::string text = report_text();
        // The pattern must cover the whole text, so an extra, missing or misplaced line fails the
        // row.
        EXPECT_TRUE(std::regex_match(text, std::regex(row.expected))) << row.reason << ":\n" << text;
        EXPECT_FALSE(shown) << row.reason;
    }
}

TEST_F(SelfTestRun, MessagesStandWhereTheyAroseAndDoNotFailTheCase)
{
    // The coherence page draws its PSD tab as it is built (shown, then opened again) and when
    // that tab is selected.
    EXPECT_EQ(run(drawing_pages_but("coherence", make<WarningPage>)), 0);
    // Equal messages are not merged: the three draws give three entries. They precede the OK line
    // of their case, which is added once the case is over.
    EXPECT_EQ(report_text(), HEADING + "OK      spectral\n" + "Message: " + WARNING + "\n" +
                                 "Message: " + WARNING + "\n" + "Message: " + WARNING + "\n" +
                                 "OK      coherence\nOK      partial\nOK      tpa\n");
}

TEST_F(SelfTestRun, AnExistingReportIsReplacedWhole)
{
    // The old report is far longer than the new one, which has 76 bytes. Writing over its start
    // without cutting it would leave a tail of x's and the old last line, and the exact comparison
    // would show them.
    write_bytes(report, std::string(4000, 'x') + "\nOK      an old run\n");
    EXPECT_EQ(run(drawing_pages()), 0);
    EXPECT_EQ(report_text(), HEADING + "OK      spectral\nOK      coherence\nOK      partial\n"
                                       "OK      tpa\n");
}

TEST_F(SelfTestRun, LeavesNothingBehindButTheReport)
{
    // Passing and failing alike: the cases' recordings and session files go with their folder.
    for (const PageTable& pages : {drawing_pages(), drawing_pages_but("tpa", make_unsaveable)}) {
        run(pages);
        // An empty path does not exist either, so without this check the next one could pass
        // although no folder had been made.
        EXPECT_FALSE(case_folder.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(case_folder)) << case_folder.toStdString();
        EXPECT_EQ(leftovers(), QStringList{"report.txt"});
    }
}

TEST_F(SelfTestRun, FailuresOutsideTheCasesGiveOneAndLeaveAnOldReportAlone)
{
    struct Row {
        const char* reason;
        // Changes one of the parts after the test has set its usual window, so a row can replace
        // the window as well.
        std::function<void(app::SelfTestParts&)> spoil;
        std::string said;  // on standard error
    };
    // This folder is not created, and neither a temporary folder nor a file can be made inside a
    // folder that does not exist.
    const QString missing = root.filePath("missing");
    const std::vector<Row> rows = {
        {"no temporary folder can be made",
         [&](app::SelfTestParts& parts) {
             // The object returned is not null; it is a QTemporaryDir that failed to make its
             // folder, which the run has to notice for itself.
             parts.make_folder = [&] {
                 return std::make_unique<QTemporaryDir>(missing + QStringLiteral("/case-XXXXXX"));
             };
         },
         "Cannot make a temporary folder for the self-test: "},
        {"the report cannot be written where it goes",
         [&](app::SelfTestParts& parts) {
             parts.write_report = [&](const QString&, const std::string& text) {
                 // Uses the program's own writer but a different path from the one asked for, so
                 // the write fails for real while the old report stays in place to be compared.
                 app::write_report(missing + QStringLiteral("/report.txt"), text);
             };
         },
         "Cannot write the self-test report " + missing.toStdString() + "/report.txt: "},
        {"the window cannot be made",
         [](app::SelfTestParts& parts) {
             parts.make_window = []() -> std::unique_ptr<app::MainWindow> {
                 // Not a user error, so this row shows that the run also turns other exceptions
                 // into an exit code and a line on standard error.
                 throw std::bad_alloc();
             };
         },
         "std::bad_alloc"},
    };
    const PageTable pages = drawing_pages();
    for (const Row& row : rows) {
        const std::string old_report = "Orvane 0.1.0\nOK      spectral\n";
        // Written anew for each row, so a row that damaged the report cannot affect the next one's
        // comparison.
        write_bytes(report, old_report);
        app::SelfTestParts parts;
        parts.make_window = [&]() -> std::unique_ptr<app::MainWindow> {
            return std::make_unique<WatchedWindow>(pages, shown);
        };
        row.spoil(parts);
        ::testing::internal::CaptureStderr();
        const int code = app::run_self_test_with(report, parts);
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(code, 1) << row.reason;
        EXPECT_NE(said.find("no report was written"), std::string::npos) << row.reason << said;
        // Looks for the expected words anywhere in the output, because the reason that follows
        // them comes from the system.
        EXPECT_NE(said.find(row.said), std::string::npos) << row.reason << ": " << said;
        EXPECT_EQ(report_text(), old_report) << row.reason;
    }
}

TEST(SelfTest, EverySessionTypePassesWithTheProgramsOwnPagesAndLeavesNoFolder)
{
    QTemporaryDir root;
    const QString report = root.filePath("report.txt");
    // The program's own parts, with the folder it makes noted, so the check names this run's
    // folder alone (other tests may run self-tests of their own at the same time).
    app::SelfTestParts parts;
    QString folder;
    // Wraps the program's own maker instead of replacing it, so the run uses the folder it would
    // normally use. The window and the writer keep their defaults.
    parts.make_folder = [&folder] {
        auto made = app::make_temporary_folder();
        folder = made->path();
        return made;
    };
    EXPECT_EQ(app::run_self_test_with(report, parts), 0);
    EXPECT_EQ(read_bytes(report), HEADING + "OK      spectral\nOK      coherence\nOK      partial\n"
                                            "OK      tpa\n");
    // Stops the test here, because QDir takes an empty path for the current folder, which exists,
    // and the next check would then blame the run for a folder it never made.
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_FALSE(QDir(folder).exists()) << "the run left its folder behind";
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty()) << "the window outlived the run";
}

// What a plot panel shows: "curves of" or "image of" and the channels drawn.
std::string drawn(const gui::PlotPanel& panel)
{
    // An image is looked for first, and a panel that has one is described by it alone. Without an
    // image the channels follow in drawing order, as in "curves of 1 2 3"; a panel with neither
    // gives just "curves of".
    if (const auto image = panel.image()) {
        return "image of " + std::to_string(image->channel);
    }
    std::string text = "curves of";
    for (const gui::CurveRecord& curve : panel.curves()) {
        text += ' ';
        text += std::to_string(curve.channel);
    }
    return text;
}

TEST(SelfTest, EachCaseLabelsItsChannelsAndDrawsItsAnalysisTabFromThem)
{
    struct Row {
        std::string_view kind;
        std::vector<std::string> types;  // as read back from the session file
        const char* excitation;          // nullptr: the session has no such setting
        std::string analysis;            // what the last tab draws
        const char* reason;
    };
    const std::string none = "Not labelled";
    // Channels count from 0, so the fourth channel, the output of the partial case, is drawn as
    // "image of 3", and the last of the eight tpa channels as "image of 7".
    const std::vector<Row> rows = {
        {"spectral", {none, none, none, none}, nullptr, "image of 0",
         "the types adding the file gave; the spectrogram of channel 0"},
        {"coherence", {"Input", "Output", "Output", "Output"}, nullptr, "curves of 1 2 3",
         "the types adding the file gave: one coherence curve per output"},
        {"partial", {"Input", "Input", "Input", "Output"}, nullptr, "image of 3",
         "three inputs and the one output whose contributions are drawn"},
        {"tpa",
         {"FRF input", "FRF output, indicator", "FRF output, indicator", "FRF output, target",
          none, "Operational indicator", "Operational indicator", "Operational target"},
         "running", "image of 7",
         "the first four on the transfer-function file, the last four on the operational one; "
         "the target's contributions"},
    };
    app::ReportLines lines;
    // Declared after the lines it writes to and before the window that uses its hooks. Destruction
    // runs the other way round, so the window goes first and cannot call a monitor that is gone.
    app::CaseMonitor monitor(lines);
    const std::unique_ptr<app::MainWindow> window = app::make_main_window();
    // Set before the first case, because page factories receive their hooks by value when a page
    // is made, and a later change might not reach a page that already exists.
    window->hooks() = monitor.hooks();
    QTemporaryDir folder;
    for (const Row& row : rows) {
        // The same window serves all the rows, so each case also runs on top of what the one
        // before left open. The callback rethrows a failure that a hook has held; nothing catches
        // it here, so it ends the test.
        app::check_session_type(*window, row.kind, folder.path(),
                                [&] { monitor.throw_failure(); });
        // A reference into the page the window shows now. It is used up within this round, before
        // the next case puts another session in the window.
        const files::Session& session = window->page()->session();
        std::vector<std::string> types;
        for (const files::ChannelRecord& channel : session.channels) {
            types.push_back(channel.type);
        }
        EXPECT_EQ(types, row.types) << row.reason;
        // Checks both directions: tpa must have the setting, and the other three types must not
        // have it at all, not even with an empty value.
        EXPECT_EQ(files::has_setting(session.settings, files::EXCITATION.key),
                  row.excitation != nullptr)
            << row.reason;
        // A null pointer is no text to compare with, so the value is checked just for the row that
        // names one.
        if (row.excitation != nullptr) {
            EXPECT_EQ(files::setting(session.settings, files::EXCITATION), row.excitation)
                << row.reason;
        }
        // The analysis is the last plot listed for its session type. The name is copied into a
        // string because the panel is looked up by one.
        const std::string last(files::session_plots(row.kind).back());
        EXPECT_EQ(drawn(*window->page()->panel(last)), row.analysis) << row.reason;
    }
    EXPECT_EQ(lines, app::ReportLines{}) << "no case showed a message";
}

TEST(SelfTestReport, WritingLeavesTheWholeTextOrNothing)
{
    QTemporaryDir root;
    const QString report = root.filePath("report.txt");
    app::write_report(report, "Orvane 0.1.0\nOK      spectral\n");
    EXPECT_EQ(read_bytes(report), "Orvane 0.1.0\nOK      spectral\n") << "no byte-order mark";

    // A folder in the report's place cannot be replaced: the error says so, and no temporary
    // file is left beside it.
    const QString taken = root.filePath("taken");
    ASSERT_TRUE(QDir(root.path()).mkdir("taken"));
    try {
        app::write_report(taken, "Orvane 0.1.0\n");
        ADD_FAILURE() << "a folder was taken for the report";
    } catch (const common::UserError& e) {
        // Just the start of the message is compared, since the path and the system's reason follow
        // it.
        EXPECT_NE(std::string(e.what()).find("Cannot write the self-test report "),
                  std::string::npos);
    }
    // The failed write must not have removed the folder or put a file in its place.
    EXPECT_TRUE(QFileInfo(taken).isDir());
    // QDir sorts by name unless told otherwise, which fixes the order of the expected list. A
    // temporary file left by either write would appear as a third entry.
    EXPECT_EQ(QDir(root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              (QStringList{"report.txt", "taken"}));
}

}  // namespace
