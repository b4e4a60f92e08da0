#pragma once
// The body of a GUI test program's main: one QApplication before any widget exists, on the
// offscreen platform unless the environment names another, then every test. No window is ever
// shown on a screen.

#include <QApplication>
#include <QtGlobal>

#include <gtest/gtest.h>

namespace test_support {

inline int run_offscreen_tests(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

}  // namespace test_support
