/*
 * Opens sound files by UTF-8 path and turns a failed open into an exception.
 */
#include "files/sound_file.hpp"

#include "files/paths.hpp"

namespace files {

SndHandle open_sound(const std::string& path, int mode, SF_INFO& info) {
#ifdef _WIN32
    SNDFILE* f = sf_wchar_open(to_path(path).wstring().c_str(), mode, &info);
#else
    SNDFILE* f = sf_open(path.c_str(), mode, &info);
#endif
    // A failed open leaves no handle, so the message is asked for with null.
    if (!f) throw SndError(sf_strerror(nullptr));
    return SndHandle(f);
}

}  // namespace files
