// Which road a command line takes: exactly "--self-test" and a report path runs the
// self-test, anything else opens the window.

#include <QStringList>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_line.hpp"

namespace {

struct Road {
    QStringList arguments;  // the program first
    std::string road;       // "window" or "self-test <report path>"
    const char* reason;
};

TEST(CommandLine, OnlyTheExactSelfTestFormRunsTheSelfTest)
{
    const Road roads[] = {
        {{"orvane"}, "window", "no arguments"},
        {{"orvane", "--self-test", "report.txt"}, "self-test report.txt", "the one form"},
        {{"orvane", "--self-test", ""}, "self-test ", "an empty path is still a path"},
        {{"orvane", "--self-test", "--self-test"}, "self-test --self-test", "any second entry"},
        {{"orvane", "--self-test"}, "window", "the switch alone"},
        {{"orvane", "--self-test", "report.txt", "more"}, "window", "one argument too many"},
        {{"orvane", "--self-test", "a", "b"}, "window", "two further arguments"},
        {{"orvane", "report.txt", "--self-test"}, "window", "the path before the switch"},
        {{"orvane", "--Self-Test", "report.txt"}, "window", "other letter case"},
        {{"orvane", "--SELF-TEST", "report.txt"}, "window", "upper case"},
        {{"orvane", "--self-test=report.txt"}, "window", "one argument with an equals sign"},
        {{"orvane", " --self-test", "report.txt"}, "window", "compared as a whole"},
        {{"orvane", "session.orv"}, "window", "a file is not read either"},
    };
    for (const Road& r : roads) {
        // Names the failing row, since all rows share the same expectations below.
        SCOPED_TRACE(r.reason);
        // Collects the roads in the order they are taken, so a second call would show up as a
        // second entry.
        std::vector<std::string> taken;
        // The doubles only record the call, so no window opens and no self-test runs. Their
        // different codes, 7 and 3, show whose result take_road() handed back.
        const app::StartRoads doubles{
            [&](const QString& report) {
                taken.push_back("self-test " + report.toStdString());
                return 7;
            },
            [&] {
                taken.push_back("window");
                return 3;
            }};
        const int code = app::take_road(r.arguments, doubles);
        // Comparing the whole list checks the choice, the report path and the number of calls at
        // once.
        EXPECT_EQ(taken, std::vector<std::string>({r.road})) << "one road, taken once";
        EXPECT_EQ(code, r.road == "window" ? 3 : 7) << "the road's exit code";
        // The parser must agree with the road taken. For the empty path it has to return a value
        // holding an empty string, which differs from no value.
        EXPECT_EQ(app::self_test_report(r.arguments).has_value(), r.road != "window");
    }
}

}  // namespace
