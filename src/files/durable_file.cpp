#include "files/durable_file.hpp"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

#include "files/paths.hpp"

namespace files {

namespace {

[[noreturn]] void fail(int error) {
    throw std::system_error(error, std::generic_category());
}

#ifndef _WIN32
// fsync through a descriptor of its own; a file system that cannot flush a folder says so
// with EINVAL, which leaves nothing to do.
void sync_path(const std::string& path, int flags, bool folder) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) fail(errno);
    const int result = ::fsync(fd);
    const int error = errno;
    ::close(fd);
    if (result != 0 && !(folder && error == EINVAL)) fail(error);
}
#endif

}  // namespace

void flush_to_disk(const std::string& path) {
#ifdef _WIN32
    HANDLE h = CreateFileW(to_path(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        throw std::system_error(static_cast<int>(GetLastError()), std::system_category());
    const BOOL flushed = FlushFileBuffers(h);
    const DWORD error = GetLastError();
    CloseHandle(h);
    if (!flushed) throw std::system_error(static_cast<int>(error), std::system_category());
#else
    sync_path(path, O_RDONLY, false);
#endif
}

void replace_durably(const std::string& source, const std::string& target) {
#ifdef _WIN32
    // Write-through: the call returns once the move is on the disk.
    if (!MoveFileExW(to_path(source).c_str(), to_path(target).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        throw std::system_error(static_cast<int>(GetLastError()), std::system_category());
#else
    if (std::rename(source.c_str(), target.c_str()) != 0) fail(errno);
    std::filesystem::path folder = std::filesystem::path(target).parent_path();
    if (folder.empty()) folder = ".";
    sync_path(folder.string(), O_RDONLY | O_DIRECTORY, true);
#endif
}

}  // namespace files
