// Until its cases exist the self-test fails and writes nothing, so that no run passes by
// mistake.

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "app/selftest.hpp"

namespace {

TEST(SelfTest, NotBuiltYetItFailsAndWritesNoReport)
{
    QTemporaryDir folder;
    const QString report = folder.filePath("report.txt");
    EXPECT_EQ(app::run_self_test(report), 1);
    EXPECT_FALSE(QFileInfo::exists(report));
}

}  // namespace
