#pragma once
// Path texts (UTF-8) as the session compares and shows them.

#include <filesystem>
#include <string>
#include <string_view>

namespace files {

std::filesystem::path to_path(std::string_view utf8);
std::string to_utf8(const std::filesystem::path& path);

// Absolute against the current directory (an empty text names it) and lexically normal,
// without a trailing separator; letter case kept.
std::string absolute_path(std::string_view path);

// The form two paths are compared in: on Windows lower case with "/" read as "\", where names
// differing in case are one file; elsewhere the path itself, since there they are two files.
std::string normal_case(std::string_view absolute);

// Last component, extension included ("a/b/rec.01.wav" -> "rec.01.wav").
std::string base_name(std::string_view path);

// A base name without its last extension ("rec.01.wav" -> "rec.01").
std::string stem(std::string_view name);

}  // namespace files
