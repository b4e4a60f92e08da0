#pragma once
// The Qt-free parts of copying a channel setup between the transfer-function files of a TPA
// session: which file a row of a dataset's file list is, and what the user is told about the
// files the copy had to skip.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/session.hpp"

namespace pages {

// The index in the session's files of row `row` (0-based) of the file list of `dataset`, which
// lists the files of that dataset in session order; std::out_of_range for a row it lacks.
int file_number(const files::Session& session, std::string_view dataset, int row);

// "Not copied, because the number of channels differs: " and the skipped files' names joined
// by ", "; none when nothing was skipped.
std::optional<std::string> skipped_files_message(const std::vector<std::string>& skipped);

}  // namespace pages
