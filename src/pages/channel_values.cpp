/*
 * Decides what a typed text becomes: the accepting functions return the value to store or none,
 * and leave the storing to the caller.
 */
#include "pages/channel_values.hpp"

#include <cmath>

#include "pages/read_number.hpp"
#include "pages/white_space.hpp"

namespace pages {

std::optional<double> accepted_number(NumberColumn column, std::string_view typed)
{
    const std::optional<double> value = read_number(typed);
    // 1e-200 is a normal double, but its square underflows to 0; 1e200 squares to infinity.
    // isnormal refuses both, and NaN too.
    if (!value || !std::isnormal(*value * *value)) {
        return std::nullopt;
    }
    // The square hides the sign, so a negative reference needs its own test.
    if (column == NumberColumn::ref && *value < 0.0) {
        return std::nullopt;
    }
    return value;
}

std::string rejected_number_message(std::string_view typed)
{
    std::string message = "'";
    message += typed;
    message += "' is not a valid number here.";
    return message;
}

std::optional<std::string> accepted_name(std::string_view typed)
{
    const std::string_view name = trim_white_space(typed);
    if (name.empty()) {
        return std::nullopt;
    }
    return std::string(name);
}

std::optional<std::string> accepted_unit(std::string_view typed, std::string_view current)
{
    const std::string_view unit = trim_white_space(typed);
    // The comparison follows the trimming, so " Pa " over "Pa" stores nothing.
    if (unit.empty() || unit == current) {
        return std::nullopt;
    }
    return std::string(unit);
}

}  // namespace pages
