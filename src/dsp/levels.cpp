#include "dsp/levels.hpp"

namespace dsp {

double default_reference(std::string_view unit) {
    for (const auto& [name, ref] : DB_REFERENCE) {
        if (name == unit) return ref;
    }
    return 1.0;
}

}  // namespace dsp
