#pragma once
// Small owning handles over HDF5 C API identifiers, and the library settings a session file
// is read and written under. Every identifier is closed by its handle, in reverse order of
// opening, so a failing step never leaves a file open.

#include <hdf5.h>

#include <stdexcept>
#include <string>
#include <utility>

namespace files::hdf5 {

// A failure the HDF5 library reported; its text is the innermost message of the library's
// error stack (for a file that cannot be created it holds the system's reason).
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A failure the library itself reported (through check, check_tri, checked or Handle::close),
// as against a refusal of our own: on a session file our walk accepted, the library should
// never fail while decoding, so the fuzzer treats one as a finding.
class LibraryError : public Error {
public:
    using Error::Error;
};

// The library's error stack as one text: the system's own error text when a system call
// failed (a full disk: "No space left on device"), else its innermost message; `fallback`
// when the stack is empty.
std::string error_text(const std::string& fallback);

// One identifier and the function that closes it.
class Handle {
public:
    using Closer = herr_t (*)(hid_t);

    Handle() = default;
    Handle(hid_t id, Closer closer) : id_(id), closer_(closer) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    Handle(Handle&& other) noexcept
        : id_(std::exchange(other.id_, H5I_INVALID_HID)), closer_(other.closer_) {}
    Handle& operator=(Handle&& other) noexcept {
        if (this != &other) {
            reset();
            id_ = std::exchange(other.id_, H5I_INVALID_HID);
            closer_ = other.closer_;
        }
        return *this;
    }
    ~Handle() { reset(); }

    hid_t get() const { return id_; }
    explicit operator bool() const { return id_ >= 0; }

    // Closes now; throws LibraryError when closing fails (closing a file written to flushes it, and
    // that failure must reach the caller). The handle is empty afterwards either way.
    void close(const char* what);

private:
    void reset() noexcept {
        if (id_ >= 0 && closer_) closer_(id_);
        id_ = H5I_INVALID_HID;
    }

    hid_t id_ = H5I_INVALID_HID;
    Closer closer_ = nullptr;
};

// Throws LibraryError (with the library's text, else "<what> failed") when `id` is negative.
Handle checked(hid_t id, Handle::Closer closer, const char* what);
// Throws LibraryError when `status` is negative.
void check(herr_t status, const char* what);
// A tri-state answer (htri_t): true, false, or LibraryError when negative.
bool check_tri(htri_t answer, const char* what);

inline Handle file_handle(hid_t id, const char* what) { return checked(id, H5Fclose, what); }
inline Handle group_handle(hid_t id, const char* what) { return checked(id, H5Gclose, what); }
inline Handle dataset_handle(hid_t id, const char* what) { return checked(id, H5Dclose, what); }
inline Handle attribute_handle(hid_t id, const char* what) { return checked(id, H5Aclose, what); }
inline Handle space_handle(hid_t id, const char* what) { return checked(id, H5Sclose, what); }
inline Handle type_handle(hid_t id, const char* what) { return checked(id, H5Tclose, what); }
inline Handle plist_handle(hid_t id, const char* what) { return checked(id, H5Pclose, what); }

// While alive: the library prints no error messages of its own (we report them) and loads no
// filter or other plugins (a file names its plugins, so loading them would run code chosen by
// the file). The previous settings come back afterwards.
class LibraryGuard {
public:
    LibraryGuard();
    ~LibraryGuard();
    LibraryGuard(const LibraryGuard&) = delete;
    LibraryGuard& operator=(const LibraryGuard&) = delete;

private:
    H5E_auto2_t saved_func_ = nullptr;
    void* saved_data_ = nullptr;
    unsigned saved_plugins_ = 0;
    bool have_plugins_ = false;
};

// A variable-length UTF-8 string type (the in-file and in-memory kind of every session text).
Handle utf8_string_type();

}  // namespace files::hdf5
