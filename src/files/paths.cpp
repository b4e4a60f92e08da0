#include "files/paths.hpp"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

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
    // An empty text names the current directory, as it does for every other relative path.
    std::filesystem::path p = path.empty() ? std::filesystem::current_path()
                                           : std::filesystem::absolute(to_path(path));
    p = p.lexically_normal();
    // "dir/x.wav/" and "dir/." name what "dir/x.wav" and "dir" name: no trailing separator
    // (except on a bare root), so the normal form, and the base name, are the same.
    if (!p.has_filename() && p.has_relative_path()) p = p.parent_path();
    return to_utf8(p);
}

std::string normal_case(std::string_view absolute) {
#ifdef _WIN32
    // Every letter, not only ASCII ones: the file system there folds "Ä" and "ä" together too.
    try {
        std::wstring w = to_path(absolute).wstring();
        std::replace(w.begin(), w.end(), L'/', L'\\');
        if (!w.empty()) CharLowerBuffW(w.data(), static_cast<DWORD>(w.size()));
        return to_utf8(std::filesystem::path(w));
    } catch (const std::exception&) {
        // A stored text that is no valid UTF-8 names no file on disk; ASCII folding suffices.
        std::string s(absolute);
        std::replace(s.begin(), s.end(), '/', '\\');
        std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) {
            return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : static_cast<char>(c);
        });
        return s;
    }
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
