// read_wav on arbitrary bytes: a recording or a common::UserError, nothing else.

#include <cstddef>
#include <cstdint>

#include "common/user_error.hpp"
#include "files/wav.hpp"
#include "fuzz_input.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& path = fuzz::write_input(fuzz::scratch_path(".wav"), data, size);
    try {
        const files::WavData wav = files::read_wav(path);
        // A result always has samples, all finite, and a 2-D shape.
        if (wav.x.rows() < 1 || wav.x.cols() < 1) __builtin_trap();
        if (!wav.x.visit([](const auto& m) { return m.allFinite(); })) __builtin_trap();
    } catch (const common::UserError&) {
    }
    return 0;
}
