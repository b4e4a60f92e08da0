/*
 * Joins the names with the separator only before the second and later ones, so "a" and "b" end as
 * "a, b".
 */
#include "pages/tpa_setup_copy.hpp"

#include <cstddef>
#include <stdexcept>

namespace pages {

std::optional<std::string> skipped_files_message(const std::vector<std::string>& skipped)
{
    if (skipped.empty()) {
        return std::nullopt;
    }
    std::string message = "Not copied, because the number of channels differs: ";
    for (std::size_t i = 0; i < skipped.size(); ++i) {
        message += (i == 0 ? "" : ", ") + skipped[i];
    }
    return message;
}

}  // namespace pages
