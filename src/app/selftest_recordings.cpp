/*
 * Generates a case's noise recordings and names their files. The caller passes one generator
 * through successive writes, so the order of the writes decides which samples each file gets.
 */
#include "app/selftest_recordings.hpp"

#include "app/wav_writer.hpp"

namespace app {

files::DoubleMatrix normal_noise(NoiseGenerator& generator, files::Index frames,
                                 files::Index channels, double level)
{
    // Made anew per call, so no value the distribution may keep back carries over; only the
    // generator links one recording to the next.
    std::normal_distribution<double> normal(0.0, 1.0);
    files::DoubleMatrix samples(frames, channels);
    // Row-major storage: one pass over the data is frame by frame.
    double* value = samples.data();
    for (files::Index i = 0; i < samples.size(); ++i) {
        value[i] = level * normal(generator);
    }
    return samples;
}

std::vector<std::string_view> case_datasets(std::string_view kind)
{
    // Two files of four channels each, which the eight entries of TPA_TYPES label by position.
    if (kind == "tpa") {
        return {"frf", "operational"};
    }
    return {""};
}

std::string recording_path(const std::string& folder, std::string_view kind,
                           std::string_view dataset)
{
    return folder + "/" + std::string(kind) + std::string(dataset) + ".wav";
}

void write_noise_recording(NoiseGenerator& generator, const std::string& path)
{
    write_wav_pcm24(path,
                    normal_noise(generator, RECORDING_FRAMES, RECORDING_CHANNELS, NOISE_LEVEL),
                    RECORDING_RATE);
}

}  // namespace app
