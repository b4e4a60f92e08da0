#pragma once
// Trimming of typed texts (UTF-8): the white space a user can leave around a value, including
// the no-break and other Unicode spaces that text copied from elsewhere brings along.

#include <string_view>

namespace pages {

// `text` without the white space at both ends (Unicode's White_Space characters).
std::string_view trim_white_space(std::string_view text);

}  // namespace pages
