#pragma once
// The self-test: a check, without showing a window, that an installed copy of the program
// works, reported in a file and in the exit code.

#include <QString>

namespace app {

// Runs the self-test and returns the exit code: 0 when every case passed, 1 otherwise. Needs
// the application object, with the program's look set.
int run_self_test(const QString& report_path);

}  // namespace app
