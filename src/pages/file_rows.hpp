#pragma once
// Which file of the session a row of a file area's list shows: each list shows the files of its
// dataset in session order, so row k is the k-th file of that dataset.

#include <string_view>

#include "files/session.hpp"

namespace pages {

// The index in the session's files of row `row` (0-based) of the file list of `dataset`;
// std::out_of_range for a row that list lacks.
int file_number(const files::Session& session, std::string_view dataset, int row);

}  // namespace pages
