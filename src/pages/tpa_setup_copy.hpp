#pragma once
// The Qt-free part of copying a channel setup between the transfer-function files of a TPA
// session: what the user is told about the files the copy had to skip.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/session.hpp"

namespace pages {

// "Not copied, because the number of channels differs: " and the skipped files' names joined
// by ", "; none when nothing was skipped.
std::optional<std::string> skipped_files_message(const std::vector<std::string>& skipped);

}  // namespace pages
