// load_template on arbitrary bytes, and check_format on the same bytes when they parse as
// JSON: a plot format record or a common::UserError, nothing else.

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>

#include "common/user_error.hpp"
#include "files/template.hpp"
#include "fuzz_input.hpp"

namespace {

// A record that passed validation holds values inside the limits.
void expect_valid(const files::PlotFormat& fmt) {
    if (fmt.title_size < 6 || fmt.title_size > 48 || fmt.label_size < 6 || fmt.label_size > 48 ||
        fmt.tick_size < 6 || fmt.tick_size > 48 || !(fmt.line_width >= 0.5) ||
        !(fmt.line_width <= 10.0))
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& path = fuzz::write_input(fuzz::scratch_path(".json"), data, size);
    try {
        expect_valid(files::load_template(path));
    } catch (const common::UserError&) {
    }

    // The session file hands its stored formats straight to check_format.
    const auto parsed = nlohmann::ordered_json::parse(data, data + size, nullptr, false);
    if (parsed.is_discarded()) return 0;
    try {
        expect_valid(files::check_format(parsed));
    } catch (const common::UserError&) {
    }
    if (parsed.is_object())
        for (const auto& [key, value] : parsed.items()) {
            try {
                expect_valid(files::check_format(value));
            } catch (const common::UserError&) {
            }
        }
    return 0;
}
