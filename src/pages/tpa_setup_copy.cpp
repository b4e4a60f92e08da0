#include "pages/tpa_setup_copy.hpp"

#include <cstddef>
#include <stdexcept>

namespace pages {

int file_number(const files::Session& session, std::string_view dataset, int row)
{
    int seen = 0;
    for (std::size_t index = 0; index < session.files.size(); ++index) {
        if (session.files[index].dataset != dataset) {
            continue;
        }
        if (seen == row) {
            return static_cast<int>(index);
        }
        ++seen;
    }
    throw std::out_of_range("No row " + std::to_string(row) + " in the file list of '" +
                            std::string(dataset) + "'.");
}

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
