/*
 * Finds the session index behind a list row by walking all files and counting those of the wanted
 * dataset.
 */
#include "pages/file_rows.hpp"

#include <cstddef>
#include <stdexcept>
#include <string>

namespace pages {

int file_number(const files::Session& session, std::string_view dataset, int row)
{
    int seen = 0;
    for (std::size_t index = 0; index < session.files.size(); ++index) {
        if (session.files[index].dataset != dataset) {
            continue;
        }
        // Compared before counting: for datasets A, B, A, row 1 of A passes index 0 with seen = 0
        // and matches at index 2. A negative row matches nothing and reaches the throw.
        if (seen == row) {
            return static_cast<int>(index);
        }
        ++seen;
    }
    throw std::out_of_range("No row " + std::to_string(row) + " in the file list of '" +
                            std::string(dataset) + "'.");
}

}  // namespace pages
