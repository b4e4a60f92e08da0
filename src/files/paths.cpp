#include "files/paths.hpp"

#include <algorithm>

namespace files {

std::filesystem::path to_path(std::string_view utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string to_utf8(const std::filesystem::path& path) {
    const std::u8string s = path.u8string();
    return std::string(s.begin(), s.end());
}

std::string absolute_path(std::string_view path) {
    return to_utf8(std::filesystem::absolute(to_path(path)).lexically_normal());
}

std::string normal_case(std::string_view absolute) {
#ifdef _WIN32
    std::string s(absolute);
    std::replace(s.begin(), s.end(), '/', '\\');
    // ASCII letters only: a byte of a multi-byte UTF-8 sequence is never an ASCII letter.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : static_cast<char>(c);
    });
    return s;
#else
    return std::string(absolute);
#endif
}

std::string base_name(std::string_view path) {
    return to_utf8(to_path(path).filename());
}

std::string stem(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    // Leading dots start a hidden name, not an extension (".wav" and "..wav" have none).
    if (dot == std::string_view::npos || name.find_first_not_of('.') >= dot)
        return std::string(name);
    return std::string(name.substr(0, dot));
}

}  // namespace files
