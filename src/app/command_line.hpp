#pragma once
// The program's one command-line form: exactly "--self-test" and a report path after the
// program's name runs the self-test; any other argument list opens the window and is not
// otherwise read.

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace app {

// The report path when `arguments` (the program first) are exactly the program, "--self-test"
// (as written, letter case included) and one more argument; none otherwise.
std::optional<QString> self_test_report(const QStringList& arguments);

// The two ways a run can go; each returns the process's exit code.
struct StartRoads {
    std::function<int(const QString& report_path)> self_test;
    std::function<int()> window;
};

// Takes the road `arguments` call for and returns its exit code.
int take_road(const QStringList& arguments, const StartRoads& roads);

}  // namespace app
