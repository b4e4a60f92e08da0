#pragma once
// Test recordings made on the fly through libsndfile in a temporary folder, so no binary
// fixture is committed; and in-memory sessions for the tests that need no file at all.

#include <sndfile.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "files/session.hpp"

namespace testing_files {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// Writes `frames` (frame-major, channels interleaved) at `path` in `format` (e.g.
// SF_FORMAT_WAV | SF_FORMAT_PCM_16); the values go through libsndfile's double writer with its
// default normalisation. Fails the calling test through an exception if libsndfile refuses.
void write_sound(const std::string& path, int format, int channels, int fs,
                 const std::vector<double>& frames);

// Interleaved frames of a small ramp per channel, values inside (-1, 1).
std::vector<double> ramp(int frames, int channels);

// Writes a text file.
void write_text(const std::string& path, const std::string& text);

// The `bytes` lowest bytes of `value`, lowest first, as RIFF headers store their numbers.
std::string little_endian(std::uint64_t value, int bytes);

// An RF64 header for 16-bit PCM whose data chunk holds `data_bytes`; the file is then
// extended (sparsely) to hold them, so libsndfile sees a genuine recording of that size.
// Throws where the file system cannot make such a file.
void write_sparse_rf64(const std::string& path, int channels, std::uint64_t data_bytes);

// "huge.wav" in `dir`: a sparse RF64 file of 8 channels of 16-bit samples filling 256 GiB
// (512 GiB as floats), beyond any test machine's memory. Its path, or the empty text with the
// reason in `why` where the file system makes no sparse file.
std::string huge_recording(const TempDir& dir, std::string& why);

// An in-memory file record of `rows` x `columns` float samples (value r + 1000 c), for tests
// that need a session shape and no WAV file.
files::FileRecord memory_file(const std::string& name, double fs, files::Index rows,
                              files::Index columns, const std::string& dataset = "");

// Appends `file` and one channel per column named "<stem> ch<k>" (or the stem for one column)
// with type `type`.
void append_file(files::Session& session, files::FileRecord file, const std::string& type = "");

// One in-memory file of a typed session: its channels' types, sample rate, length, dataset.
struct FileSpec {
    const char* name;
    std::vector<const char*> types;
    double fs = 8000;
    files::Index rows = 16;
    const char* dataset = "";
};

// A `type` session of memory_file recordings, one for each FileSpec, with the channel types given.
files::Session session_of(const std::string& type, const std::vector<FileSpec>& specs);

}  // namespace testing_files
