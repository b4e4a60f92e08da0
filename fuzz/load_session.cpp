// load_session on arbitrary bytes: every input must end in a session record or a
// common::UserError, never in a crash, a leak, a hang or any other exception.

#include <cstddef>
#include <cstdint>

#include "common/user_error.hpp"
#include "files/session_file.hpp"
#include "fuzz_input.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& path = fuzz::write_input(fuzz::scratch_path(".orv"), data, size);
    try {
        const files::Session session = files::load_session(path);
        // What the pages rely on: every channel names a column of a file it holds.
        for (const files::ChannelRecord& c : session.channels) {
            if (c.file < 0 || static_cast<std::size_t>(c.file) >= session.files.size())
                __builtin_trap();
            const files::FileRecord& f = session.files[static_cast<std::size_t>(c.file)];
            if (c.column < 0 || c.column >= f.x.cols()) __builtin_trap();
        }
    } catch (const common::UserError&) {
    }
    return 0;
}
