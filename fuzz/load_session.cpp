// load_session on arbitrary bytes: every input must end in a session record or a
// common::UserError, never in a crash, a leak, a hang or any other exception.

#include <cstddef>
#include <cstdint>

#include "common/user_error.hpp"
#include "files/hdf5_handles.hpp"
#include "files/session_file.hpp"
#include "fuzz_input.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& path = fuzz::write_input(fuzz::scratch_path(".orv"), data, size);
    try {
        const files::Session session = files::load_session(path);
        // What the pages rely on: the channels are the files' columns, each once, in file
        // order and column order, and the overlap is one the settings form can show.
        std::size_t next = 0;
        for (std::size_t f = 0; f < session.files.size(); ++f)
            for (Eigen::Index c = 0; c < session.files[f].x.cols(); ++c, ++next)
                if (next >= session.channels.size() ||
                    session.channels[next].file != static_cast<int>(f) ||
                    session.channels[next].column != c)
                    __builtin_trap();
        if (next != session.channels.size()) __builtin_trap();
        const double overlap = session.settings.at("overlap").get<double>();
        if (!(overlap >= 0.0 && overlap <= 0.95)) __builtin_trap();
    } catch (const common::UserError& e) {
        // Our walk checks everything the library decodes: a file it accepts must never make
        // the library itself fail (a refusal of ours or a JSON or record message is fine).
        if (e.cause()) {
            try {
                std::rethrow_exception(e.cause());
            } catch (const files::hdf5::LibraryError&) {
                __builtin_trap();
            } catch (...) {
            }
        }
    }
    return 0;
}
