#pragma once
// The fuzz targets hand their input to loaders that take a path, so each input is written to
// one scratch file per process first (the process id keeps parallel fuzzers apart).

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fuzz {

// One path per target program: each calls this with one extension only.
inline const std::string& scratch_path(const char* extension) {
    static const std::string path = (std::filesystem::temp_directory_path() /
                                     ("orvane-fuzz-" + std::to_string(::getpid()) + extension))
                                        .string();
    return path;
}

// Writes the input to the scratch file; aborts when that fails (it is no finding).
inline const std::string& write_input(const std::string& path, const std::uint8_t* data,
                                      std::size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || (size && std::fwrite(data, 1, size, f) != size) || std::fclose(f) != 0) {
        std::perror(path.c_str());
        std::abort();
    }
    return path;
}

}  // namespace fuzz
