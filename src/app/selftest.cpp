#include "app/selftest.hpp"

#include <cstdio>

namespace app {

int run_self_test(const QString& report_path)
{
    // No case can run yet: say so, write no report, and fail, so that nobody takes the run
    // for a pass.
    std::fprintf(stderr, "The self-test is not built yet; no report was written to %s.\n",
                 report_path.toLocal8Bit().constData());
    return 1;
}

}  // namespace app
