#pragma once
// Writing a recording as a WAV file of 24-bit integer samples through libsndfile: the form the
// self-test gives its generated recordings, as a recorder would store them.

#include <string>

#include "files/samples.hpp"

namespace app {

// Writes `samples` (one row per frame, one column per channel; full scale is 1.0, values
// beyond it are clipped to it) to `path` (UTF-8) as a RIFF WAVE file of 24-bit PCM at
// `sample_rate` Hz, replacing a file there. A failure ends in a common::UserError
// "Cannot write <name> as a WAV file." with libsndfile's own error as its cause; a file left
// half written is removed.
void write_wav_pcm24(const std::string& path, const files::DoubleMatrix& samples,
                     int sample_rate);

}  // namespace app
