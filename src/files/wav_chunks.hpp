#pragma once
// The chunk structure of a RIFF WAVE or RF64 file, checked before libsndfile reads the file.
// libsndfile's header parsers trust the chunk sizes they meet: a chunk that claims more bytes
// than the file holds can make them loop without end (an RF64 file with such a LIST chunk
// never returns from sf_open). The check reads each chunk's header once, so its work is
// proportional to the file's size.

#include <stdexcept>
#include <string>

namespace files {

// A WAV file whose chunks are not sound; the text says why.
class BadChunks : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Checks the file at `path` (UTF-8) when it starts as a RIFF ("RIFF", or "RIFX" big-endian)
// WAVE file or an RF64 ("RF64", "BW64") WAVE file; any other file is left alone (libsndfile
// names its kind). Accepted: every chunk inside the file (only the data chunk may run past
// its end, as in a recording cut short), each followed by its pad byte when its size is odd;
// in RF64, first a ds64 chunk of consistent size whose sizes stand in for the 32-bit ones;
// exactly one "fmt " chunk of a size that holds its format (the extensible format's
// included), before exactly one "data" chunk; LIST chunks whose sub-chunks lie inside them.
// Throws BadChunks otherwise, and std::filesystem::filesystem_error when the file cannot be
// read.
void check_wav_chunks(const std::string& path);

}  // namespace files
