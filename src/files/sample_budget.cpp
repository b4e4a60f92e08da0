/*
 * Weighs the samples a session holds, and those about to be added, against a share of the
 * machine's memory. check_sample_budget compares plain byte counts, so its caller supplies the
 * held bytes from sample_bytes and a limit such as sample_budget gives. A refusal is a
 * common::UserError whose amounts are written by bytes_text.
 */
#include "files/sample_budget.hpp"

#include <array>
#include <limits>

#include "common/format.hpp"
#include "common/memory.hpp"
#include "common/user_error.hpp"
#include "files/session.hpp"

namespace files {

std::uint64_t sample_budget() {
    const std::uint64_t memory = common::physical_memory();
    return memory == 0 ? std::numeric_limits<std::uint64_t>::max() : memory / 2;
}

std::uint64_t sample_bytes(const Session& session) {
    std::uint64_t held = 0;
    for (const FileRecord& f : session.files) {
        const std::size_t element = f.x.is_double() ? sizeof(double) : sizeof(float);
        // Widened to 64 bits before multiplying; 1000 rows of 2 float channels count as 8000
        // bytes.
        held += static_cast<std::uint64_t>(f.x.rows()) * static_cast<std::uint64_t>(f.x.cols()) *
                element;
    }
    return held;
}

std::string bytes_text(std::uint64_t bytes) {
    if (bytes < 1000) return std::to_string(bytes) + " bytes";
    static constexpr std::array<const char*, 5> UNITS = {"kB", "MB", "GB", "TB", "PB"};
    double scaled = static_cast<double>(bytes);
    for (std::size_t k = 0; k < UNITS.size(); ++k) {
        scaled /= 1000.0;
        // A value that rounds up to 1000 at three digits is written in the next unit.
        if (scaled < 999.5 || k + 1 == UNITS.size())
            return common::format_g(scaled, 3) + " " + UNITS[k];
    }
    return {};
}

void check_sample_budget(std::uint64_t needed, std::uint64_t held, std::uint64_t budget) {
    // Subtracting instead of adding keeps the sum from overflowing, and the first test keeps the
    // subtraction from wrapping. With a budget of 100 and 60 held, 40 more pass and 41 are
    // refused.
    if (held <= budget && needed <= budget - held) return;
    std::string message = "These files would need " + bytes_text(needed) +
                          " of memory for their samples";
    message += held > 0 ? ", and the session already holds " + bytes_text(held) + ": together"
                        : std::string(",");
    message += " more than the " + bytes_text(budget) +
               " a session may use on this computer. No file was added; the session is "
               "unchanged. Add fewer or shorter recordings";
    message += held > 0 ? ", or remove files first." : ".";
    throw common::UserError(message);
}

}  // namespace files
