#pragma once
// Reading one WAV file (RIFF WAVE, WAVE_FORMAT_EXTENSIBLE or RF64) through libsndfile.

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

}  // namespace files
