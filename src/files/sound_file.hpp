#pragma once
// A sound file opened through libsndfile, for reading WAV files here and for the self-test's
// writer: the handle that closes it and the error that carries libsndfile's own message.

#ifdef _WIN32
#include <windows.h>
#define ENABLE_SNDFILE_WINDOWS_PROTOTYPES 1
#endif
#include <sndfile.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace files {

struct SndCloser {
    void operator()(SNDFILE* f) const { sf_close(f); }
};
using SndHandle = std::unique_ptr<SNDFILE, SndCloser>;

// libsndfile's own error, kept as the cause of the user error that replaces it.
class SndError : public std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Opens the file at `path` (UTF-8) in `mode` (SFM_READ or SFM_WRITE) with `info` (filled in
// when reading, read when writing); SndError with libsndfile's message when it cannot.
SndHandle open_sound(const std::string& path, int mode, SF_INFO& info);

}  // namespace files
