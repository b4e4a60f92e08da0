// read_wav and wav_shape on arbitrary bytes: a recording or a common::UserError, nothing else;
// and where both succeed, the shape the header gives is the one the read makes (the data may
// hold fewer frames than the header claims, never more).

#include <cstddef>
#include <cstdint>

#include "common/user_error.hpp"
#include "files/wav.hpp"
#include "fuzz_input.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& path = fuzz::write_input(fuzz::scratch_path(".wav"), data, size);
    bool has_shape = false;
    files::WavShape shape;
    try {
        shape = files::wav_shape(path);
        has_shape = true;
    } catch (const common::UserError&) {
    }
    try {
        const files::WavData wav = files::read_wav(path);
        // A result always has samples, all finite, and a 2-D shape.
        if (wav.x.rows() < 1 || wav.x.cols() < 1) __builtin_trap();
        if (!wav.x.visit([](const auto& m) { return m.allFinite(); })) __builtin_trap();
        // Whatever read_wav reads, its header was readable first.
        if (!has_shape) __builtin_trap();
        const std::size_t element = wav.x.is_double() ? sizeof(double) : sizeof(float);
        if (shape.channels != wav.x.cols() || shape.element_size != element ||
            shape.frames < wav.x.rows())
            __builtin_trap();
    } catch (const common::UserError&) {
    }
    return 0;
}
