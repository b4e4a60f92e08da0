#include "files/wav.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <stdexcept>

#include "common/memory.hpp"
#include "common/user_error.hpp"
#include "files/paths.hpp"
#include "files/sound_file.hpp"
#include "files/wav_chunks.hpp"

namespace files {
namespace {

SndHandle open_for_reading(const std::string& path, SF_INFO& info) {
    info = SF_INFO{};
    return open_sound(path, SFM_READ, info);
}

bool is_wav_container(int format) {
    const int major = format & SF_FORMAT_TYPEMASK;
    return major == SF_FORMAT_WAV || major == SF_FORMAT_WAVEX || major == SF_FORMAT_RF64;
}

bool reads_as_double(int format) {
    const int subtype = format & SF_FORMAT_SUBMASK;
    return subtype == SF_FORMAT_PCM_32 || subtype == SF_FORMAT_DOUBLE;
}

// Normalised integer PCM lies within [-1, 1] by construction; every other encoding (float and
// double samples, the decoders of compressed formats) is checked for NaN and Inf.
bool always_finite(int format) {
    switch (format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
    case SF_FORMAT_PCM_16:
    case SF_FORMAT_PCM_24:
    case SF_FORMAT_PCM_32: return true;
    default: return false;
    }
}

sf_count_t read_frames(SNDFILE* f, float* data, sf_count_t n) {
    return sf_readf_float(f, data, n);
}
sf_count_t read_frames(SNDFILE* f, double* data, sf_count_t n) {
    return sf_readf_double(f, data, n);
}

class TooLarge : public std::exception {};

// Whether any sample of `data[0, n)` is NaN or infinite: all exponent bits set. A branch-free
// loop over the bit patterns, which the compiler vectorises.
template <class T, class Bits, Bits EXPONENT>
bool any_with_full_exponent(const T* data, std::size_t n) {
    static_assert(sizeof(T) == sizeof(Bits));
    Bits bad = 0;
    for (std::size_t i = 0; i < n; ++i) {
        Bits bits;
        std::memcpy(&bits, data + i, sizeof bits);
        bad |= static_cast<Bits>((bits & EXPONENT) == EXPONENT);
    }
    return bad != 0;
}
bool any_non_finite(const float* data, std::size_t n) {
    return any_with_full_exponent<float, std::uint32_t, 0x7f800000u>(data, n);
}
bool any_non_finite(const double* data, std::size_t n) {
    return any_with_full_exponent<double, std::uint64_t, 0x7ff0000000000000u>(data, n);
}

// Samples read per call: a slice that stays in the cache while it is checked for NaN and Inf.
constexpr sf_count_t SLICE_SAMPLES = 32768;

// Every frame straight into the result, slice by slice: libsndfile converts into the array
// itself, so the recording exists once in memory, and each slice is checked while it is hot.
template <class Matrix>
Matrix read_all(SNDFILE* f, const SF_INFO& info, bool& finite) {
    using T = typename Matrix::Scalar;
    const sf_count_t frames = info.frames;
    if (frames < 0 || info.channels <= 0) throw SndError("unknown number of frames");
    const auto max_elements =
        static_cast<sf_count_t>(std::numeric_limits<Index>::max() / Index(sizeof(T)));
    if (frames > max_elements / info.channels) throw TooLarge();
    const auto bytes = static_cast<std::uint64_t>(frames) *
                       static_cast<std::uint64_t>(info.channels) * sizeof(T);
    const std::uint64_t memory = common::physical_memory();
    if (memory && bytes > memory) throw TooLarge();
    Matrix x;
    try {
        x.resize(static_cast<Index>(frames), info.channels);
    } catch (const std::bad_alloc&) {
        throw TooLarge();
    }
    common::prefer_huge_pages(x.data(), static_cast<std::size_t>(bytes));

    const bool check = !always_finite(info.format);
    // Without a check there is nothing to keep in the cache: one call reads everything.
    const sf_count_t slice = check ? std::max<sf_count_t>(1, SLICE_SAMPLES / info.channels)
                                   : std::max<sf_count_t>(1, frames);
    sf_count_t got = 0;
    finite = true;
    while (got < frames) {
        const sf_count_t want = std::min(slice, frames - got);
        T* at = x.data() + got * info.channels;
        const sf_count_t n = read_frames(f, at, want);
        if (n > 0) {
            if (check && finite)
                finite = !any_non_finite(at, static_cast<std::size_t>(n * info.channels));
            got += n;
        }
        if (n < want) break;  // the end of the data, or an error that sf_error reports
    }
    if (sf_error(f) != SF_ERR_NO_ERROR) throw SndError(sf_strerror(f));
    // A header may promise more frames than the data holds; shrinking a row-major array's
    // rows keeps its prefix in place.
    if (got < frames) x.conservativeResize(static_cast<Index>(got), info.channels);
    return x;
}

// Runs `body` (opening and reading the file `name`) with every failure of the layers below
// replaced by the user error that names the file.
template <class Body>
auto with_wav_errors(const std::string& name, Body&& body) {
    try {
        return body();
    } catch (const common::UserError&) {
        throw;
    } catch (const TooLarge&) {
        throw common::UserError(name + " is too large to fit in memory.");
    } catch (const std::bad_alloc&) {
        throw common::UserError(name + " is too large to fit in memory.");
    } catch (const SndError&) {
        throw common::UserError("Cannot read " + name + " as a WAV file.",
                                std::current_exception());
    } catch (const BadChunks&) {
        throw common::UserError("Cannot read " + name + " as a WAV file.",
                                std::current_exception());
    } catch (const std::filesystem::filesystem_error&) {
        throw common::UserError("Cannot read " + name + " as a WAV file.",
                                std::current_exception());
    }
}

// The file opened with its header read, once its chunks were found sound and it is a WAV
// container.
SndHandle open_wav(const std::string& path, const std::string& name, SF_INFO& info) {
    // libsndfile trusts the chunk sizes it meets; unsound ones are refused before.
    check_wav_chunks(path);
    SndHandle f = open_for_reading(path, info);
    if (!is_wav_container(info.format)) throw common::UserError(name + " is not a WAV file.");
    return f;
}

}  // namespace

std::uint64_t WavShape::bytes() const {
    if (frames <= 0 || channels <= 0) return 0;
    const auto per_frame = static_cast<std::uint64_t>(channels) * element_size;
    const auto n = static_cast<std::uint64_t>(frames);
    if (n > std::numeric_limits<std::uint64_t>::max() / per_frame)
        return std::numeric_limits<std::uint64_t>::max();
    return n * per_frame;
}

WavShape wav_shape(const std::string& path) {
    const std::string name = base_name(path);
    return with_wav_errors(name, [&] {
        SF_INFO info;
        const SndHandle f = open_wav(path, name, info);
        if (info.frames < 0 || info.channels <= 0) throw SndError("unknown number of frames");
        return WavShape{static_cast<Index>(info.frames), static_cast<Index>(info.channels),
                        reads_as_double(info.format) ? sizeof(double) : sizeof(float)};
    });
}

WavData read_wav(const std::string& path) {
    const std::string name = base_name(path);
    bool finite = true;
    WavData result = with_wav_errors(name, [&] {
        WavData read;
        SF_INFO info;
        const SndHandle f = open_wav(path, name, info);
        if (reads_as_double(info.format))
            read.x = read_all<DoubleMatrix>(f.get(), info, finite);
        else
            read.x = read_all<FloatMatrix>(f.get(), info, finite);
        read.fs = static_cast<double>(info.samplerate);
        return read;
    });
    if (result.x.rows() == 0) throw common::UserError(name + " contains no samples.");
    if (!finite) throw common::UserError(name + " contains invalid samples (NaN or Inf).");
    return result;
}

}  // namespace files
