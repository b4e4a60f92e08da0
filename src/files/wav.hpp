#pragma once
// Reading one WAV file (RIFF WAVE, WAVE_FORMAT_EXTENSIBLE or RF64) through libsndfile.

#include <cstddef>
#include <cstdint>
#include <string>

#include "files/samples.hpp"

namespace files {

struct WavData {
    Samples x;  // one row per frame, one column per channel, libsndfile's normalised values
    double fs = 0.0;
};

// Reads the whole file at `path` (UTF-8) in one pass straight into the result array (no
// second copy; float encodings are checked for NaN and Inf slice by slice as they arrive):
// 64-bit floats for 32-bit integer PCM and 64-bit float files, 32-bit floats for every other
// encoding. A RIFF or RF64 file's chunk structure is checked first (files/wav_chunks.hpp), so
// the work stays proportional to the file's size whatever its header claims.
// Integer PCM is scaled to full scale 1.0; float samples come as stored. Fails with a
// common::UserError whose message starts with the file's base name or holds it:
// "Cannot read <name> as a WAV file." (cause kept; also for an unsound chunk structure),
// "<name> is not a WAV file.", "<name> contains no samples.", "<name> contains invalid
// samples (NaN or Inf).", or a plain message when the recording does not fit in memory.
// Nothing stays open afterwards.
WavData read_wav(const std::string& path);

// What read_wav would hold of a file, from its header alone.
struct WavShape {
    Index frames = 0;
    Index channels = 0;
    std::size_t element_size = 0;  // sizeof(double) where read_wav reads doubles, else float's
    // frames x channels x element_size, UINT64_MAX when that does not fit in 64 bits.
    std::uint64_t bytes() const;
};

// The shape of the samples in the file at `path` as its header gives it: its chunks are
// checked and its header read as read_wav does, but no sample is read, so a batch can be
// weighed before anything of it is held. The frame count is the header's claim; the data may
// hold fewer. Fails with read_wav's user errors "Cannot read <name> as a WAV file." and
// "<name> is not a WAV file.".
WavShape wav_shape(const std::string& path);

}  // namespace files
