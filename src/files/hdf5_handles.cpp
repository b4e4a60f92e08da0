#include "files/hdf5_handles.hpp"

#include <H5PLpublic.h>

#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace files::hdf5 {

namespace {

herr_t collect(unsigned /*n*/, const H5E_error2_t* entry, void* data) {
    auto* texts = static_cast<std::vector<std::string>*>(data);
    if (entry && entry->desc && *entry->desc) texts->emplace_back(entry->desc);
    return 0;
}

}  // namespace

// The system error an entry of the library's stack reports ("..., errno = 28, ..."), if any.
std::optional<int> system_error_of(const std::string& text) {
    const std::string_view key = "errno = ";
    const std::size_t at = text.find(key);
    if (at == std::string::npos) return std::nullopt;
    int error = 0;
    const char* begin = text.data() + at + key.size();
    const auto [end, status] = std::from_chars(begin, text.data() + text.size(), error);
    if (status != std::errc() || end == begin || error <= 0) return std::nullopt;
    return error;
}

std::string error_text(const std::string& fallback) {
    std::vector<std::string> texts;
    // Upward: the innermost entry first, the one that says what really went wrong.
    H5Ewalk2(H5E_DEFAULT, H5E_WALK_UPWARD, collect, &texts);
    H5Eclear2(H5E_DEFAULT);
    // A failed system call is told by the system's own text: the library's entry around it
    // holds descriptors, buffer addresses and sizes, which mean nothing to the user.
    for (const std::string& text : texts)
        if (const auto error = system_error_of(text))
            return std::generic_category().message(*error);
    return texts.empty() ? fallback : texts.front();
}

void Handle::close(const char* what) {
    const hid_t id = std::exchange(id_, H5I_INVALID_HID);
    if (id >= 0 && closer_ && closer_(id) < 0)
        throw LibraryError(error_text(std::string(what) + " failed"));
}

Handle checked(hid_t id, Handle::Closer closer, const char* what) {
    if (id < 0) throw LibraryError(error_text(std::string(what) + " failed"));
    return Handle(id, closer);
}

void check(herr_t status, const char* what) {
    if (status < 0) throw LibraryError(error_text(std::string(what) + " failed"));
}

bool check_tri(htri_t answer, const char* what) {
    if (answer < 0) throw LibraryError(error_text(std::string(what) + " failed"));
    return answer > 0;
}

LibraryGuard::LibraryGuard() {
    H5Eget_auto2(H5E_DEFAULT, &saved_func_, &saved_data_);
    H5Eset_auto2(H5E_DEFAULT, nullptr, nullptr);
    have_plugins_ = H5PLget_loading_state(&saved_plugins_) >= 0;
    H5PLset_loading_state(0);
}

LibraryGuard::~LibraryGuard() {
    if (have_plugins_) H5PLset_loading_state(saved_plugins_);
    H5Eset_auto2(H5E_DEFAULT, saved_func_, saved_data_);
}

Handle utf8_string_type() {
    Handle type = type_handle(H5Tcopy(H5T_C_S1), "copying the string type");
    check(H5Tset_size(type.get(), H5T_VARIABLE), "setting the string size");
    check(H5Tset_cset(type.get(), H5T_CSET_UTF8), "setting the character set");
    check(H5Tset_strpad(type.get(), H5T_STR_NULLTERM), "setting the string padding");
    return type;
}

}  // namespace files::hdf5
