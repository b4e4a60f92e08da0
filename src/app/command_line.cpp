/*
 * Matches the argument list in one place, self_test_report, whose empty result is what sends
 * take_road to the window callback instead of the self-test.
 */
#include "app/command_line.hpp"

namespace app {

std::optional<QString> self_test_report(const QStringList& arguments)
{
    if (arguments.size() == 3 && arguments[1] == QLatin1String("--self-test")) {
        return arguments[2];
    }
    return std::nullopt;
}

int take_road(const QStringList& arguments, const StartRoads& roads)
{
    if (const std::optional<QString> report = self_test_report(arguments)) {
        return roads.self_test(*report);
    }
    return roads.window();
}

}  // namespace app
