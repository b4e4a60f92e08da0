#include "app/wav_writer.hpp"

#include <filesystem>
#include <system_error>
#include <utility>

#include "common/user_error.hpp"
#include "files/paths.hpp"
#include "files/sound_file.hpp"

namespace app {

namespace {

using files::SndError;
using files::SndHandle;

// Writes the whole array to the open file and closes it; SndError on any failure, the file
// closed either way.
void write_frames(SndHandle file, const files::DoubleMatrix& samples)
{
    // Without clipping, a value beyond full scale would wrap round to the other sign.
    sf_command(file.get(), SFC_SET_CLIPPING, nullptr, SF_TRUE);
    // Row-major frames are libsndfile's interleaved layout: the array is written in place.
    const sf_count_t frames = samples.rows();
    if (frames > 0 && sf_writef_double(file.get(), samples.data(), frames) != frames) {
        throw SndError(sf_strerror(file.get()));
    }
    // Closing writes the header's final sizes: its failure is a failed write too.
    if (sf_close(file.release()) != 0) {
        throw SndError(sf_strerror(nullptr));
    }
}

// The user error that replaces the SndError being handled, raised at `where`.
common::UserError cannot_write(const std::string& path,
                               common::SourceLocation where = common::SourceLocation::current())
{
    return common::UserError("Cannot write " + files::base_name(path) + " as a WAV file.",
                             std::current_exception(), where);
}

}  // namespace

void write_wav_pcm24(const std::string& path, const files::DoubleMatrix& samples,
                     int sample_rate)
{
    SF_INFO info{};
    info.samplerate = sample_rate;
    info.channels = static_cast<int>(samples.cols());
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_24;
    SndHandle file;
    try {
        file = files::open_sound(path, SFM_WRITE, info);
    } catch (const SndError&) {
        throw cannot_write(path);
    }
    try {
        write_frames(std::move(file), samples);
    } catch (const SndError&) {
        // Only a file this call made is removed: a failed open may have met anything.
        std::error_code ignored;
        std::filesystem::remove(files::to_path(path), ignored);
        throw cannot_write(path);
    }
}

}  // namespace app
