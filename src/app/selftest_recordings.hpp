#pragma once
// The recordings the self-test generates for its cases: four channels of white noise, as a
// small measurement would give, written as 24-bit WAV files.

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "files/samples.hpp"

namespace app {

inline constexpr files::Index RECORDING_FRAMES = 100000;
inline constexpr files::Index RECORDING_CHANNELS = 4;
inline constexpr int RECORDING_RATE = 8000;  // Hz, so 12.5 s per file
inline constexpr double NOISE_LEVEL = 0.1;   // standard deviation, in full scale

// The generator of one case, made anew (seeded with 0) at the start of each, so every case
// writes the same files whatever ran before it.
using NoiseGenerator = std::mt19937_64;

// `frames` x `channels` independent draws of a normal distribution with mean 0 and standard
// deviation `level`, frame by frame (so a later array continues the generator's stream).
files::DoubleMatrix normal_noise(NoiseGenerator& generator, files::Index frames,
                                 files::Index channels, double level);

// The dataset keys a case of session type `kind` gives its files, one file each, in order.
std::vector<std::string_view> case_datasets(std::string_view kind);

// The recording of dataset `dataset` in a `kind` case, in `folder`: kind, dataset and ".wav"
// joined ("tpafrf.wav", "spectral.wav").
std::string recording_path(const std::string& folder, std::string_view kind,
                           std::string_view dataset);

// Writes the next recording of `generator` to `path` (see write_wav_pcm24 for its errors).
void write_noise_recording(NoiseGenerator& generator, const std::string& path);

}  // namespace app
