#pragma once
// The one QApplication of a benchmark program, made on first use, offscreen unless the
// environment names a platform.

#include <QApplication>

namespace bench_support {

inline QApplication& application()
{
    static int argc = 1;
    static char name[] = "orvane_bench";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // Never destroyed: a QApplication torn down among the static destructors at exit outlives
    // Qt's own statics and crashes. The process ends right after the benchmarks anyway.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

}  // namespace bench_support
