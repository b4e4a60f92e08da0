#include "files/wav.hpp"

#ifdef _WIN32
#include <windows.h>
#define ENABLE_SNDFILE_WINDOWS_PROTOTYPES 1
#else
#include <unistd.h>
#endif
#include <sndfile.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <stdexcept>

#include "common/user_error.hpp"
#include "files/paths.hpp"

namespace files {
namespace {

struct SndCloser {
    void operator()(SNDFILE* f) const { sf_close(f); }
};
using SndHandle = std::unique_ptr<SNDFILE, SndCloser>;

// libsndfile's own error, kept as the cause of the user error that replaces it.
class SndError : public std::runtime_error {
    using std::runtime_error::runtime_error;
};

SndHandle open_for_reading(const std::string& path, SF_INFO& info) {
    info = SF_INFO{};
#ifdef _WIN32
    SNDFILE* f = sf_wchar_open(to_path(path).wstring().c_str(), SFM_READ, &info);
#else
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
#endif
    if (!f) throw SndError(sf_strerror(nullptr));
    return SndHandle(f);
}

bool is_wav_container(int format) {
    const int major = format & SF_FORMAT_TYPEMASK;
    return major == SF_FORMAT_WAV || major == SF_FORMAT_WAVEX || major == SF_FORMAT_RF64;
}

bool reads_as_double(int format) {
    const int subtype = format & SF_FORMAT_SUBMASK;
    return subtype == SF_FORMAT_PCM_32 || subtype == SF_FORMAT_DOUBLE;
}

sf_count_t read_frames(SNDFILE* f, float* data, sf_count_t n) { return sf_readf_float(f, data, n); }
sf_count_t read_frames(SNDFILE* f, double* data, sf_count_t n) { return sf_readf_double(f, data, n); }

class TooLarge : public std::exception {};

// Physical memory in bytes (0 when unknown). A recording larger than this cannot be held, and
// asking the allocator for it anyway may not fail cleanly (overcommit, sanitizers).
std::uint64_t physical_memory() {
#ifdef _WIN32
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    return GlobalMemoryStatusEx(&status) ? status.ullTotalPhys : 0;
#else
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long page_size = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || page_size <= 0) return 0;
    return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(page_size);
#endif
}

// All frames in one call straight into the result: libsndfile converts in its own small
// chunks, so the recording exists once in memory.
template <class Matrix>
Matrix read_all(SNDFILE* f, const SF_INFO& info) {
    using T = typename Matrix::Scalar;
    const sf_count_t frames = info.frames;
    if (frames < 0 || info.channels <= 0) throw SndError("unknown number of frames");
    const auto max_elements =
        static_cast<sf_count_t>(std::numeric_limits<Index>::max() / Index(sizeof(T)));
    if (frames > max_elements / info.channels) throw TooLarge();
    const auto bytes = static_cast<std::uint64_t>(frames) * static_cast<std::uint64_t>(info.channels) *
                       sizeof(T);
    const std::uint64_t memory = physical_memory();
    if (memory && bytes > memory) throw TooLarge();
    Matrix x;
    try {
        x.resize(static_cast<Index>(frames), info.channels);
    } catch (const std::bad_alloc&) {
        throw TooLarge();
    }
    const sf_count_t got = frames ? read_frames(f, x.data(), frames) : 0;
    if (sf_error(f) != SF_ERR_NO_ERROR) throw SndError(sf_strerror(f));
    // A header may promise more frames than the data holds; shrinking a row-major array's
    // rows keeps its prefix in place.
    if (got < frames) x.conservativeResize(static_cast<Index>(got), info.channels);
    return x;
}

}  // namespace

WavData read_wav(const std::string& path) {
    const std::string name = base_name(path);
    WavData result;
    try {
        SF_INFO info;
        SndHandle f = open_for_reading(path, info);
        if (!is_wav_container(info.format))
            throw common::UserError(name + " is not a WAV file.");
        if (reads_as_double(info.format))
            result.x = read_all<DoubleMatrix>(f.get(), info);
        else
            result.x = read_all<FloatMatrix>(f.get(), info);
        result.fs = static_cast<double>(info.samplerate);
    } catch (const common::UserError&) {
        throw;
    } catch (const TooLarge&) {
        throw common::UserError(name + " is too large to fit in memory.");
    } catch (const std::bad_alloc&) {
        throw common::UserError(name + " is too large to fit in memory.");
    } catch (const SndError&) {
        throw common::UserError("Cannot read " + name + " as a WAV file.",
                                std::current_exception());
    } catch (const std::filesystem::filesystem_error&) {
        throw common::UserError("Cannot read " + name + " as a WAV file.",
                                std::current_exception());
    }
    if (result.x.rows() == 0) throw common::UserError(name + " contains no samples.");
    const bool finite = result.x.visit([](const auto& m) { return m.allFinite(); });
    if (!finite) throw common::UserError(name + " contains invalid samples (NaN or Inf).");
    return result;
}

}  // namespace files
