/*
 * Reads and writes single settings in a JSON object through typed keys. A read looks the key up
 * and tests the kind of its value; when the key is absent or the value does not fit, the default
 * comes from the settings tables, so a damaged entry does not throw. Writes store the value
 * directly, replacing whatever kind was there.
 */
#include "files/settings.hpp"

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <variant>

#include "files/session.hpp"

namespace files {

namespace {

// The value new_session writes for `key`, from the settings tables.
template <class T>
T default_of(std::string_view key) {
    // The base table is searched first, then each type's table in turn, without regard to the
    // session's type: a key listed in several tables gives the first match. `T` must be the kind
    // held in the table, or std::get throws.
    for (const Setting& s : BASE_SETTINGS)
        if (s.key == key) return std::get<T>(s.value);
    for (const TypeSettings& t : TYPE_SETTINGS)
        for (std::size_t i = 0; i < t.count; ++i)
            if (t.entries[i].key == key) return std::get<T>(t.entries[i].value);
    throw std::logic_error("no default for setting " + std::string(key));
}

// Returns null for a missing key. The pointer refers into `settings`, so use it before anything is
// added or removed.
const SettingsMap* entry(const SettingsMap& settings, std::string_view key) {
    const auto it = settings.find(std::string(key));
    return it == settings.end() ? nullptr : &*it;
}

// Guards the narrowing to int: a stored 3000000000 fails here, and the reader returns the default
// instead of a cut-off number.
bool fits_int(const SettingsMap& v) {
    if (v.is_number_unsigned()) return v.get<std::uint64_t>() <= std::numeric_limits<int>::max();
    if (!v.is_number_integer()) return false;
    const auto i = v.get<std::int64_t>();
    return i >= std::numeric_limits<int>::min() && i <= std::numeric_limits<int>::max();
}

}  // namespace

int setting(const SettingsMap& settings, IntSetting which) {
    const SettingsMap* v = entry(settings, which.key);
    if (v && fits_int(*v)) return v->get<int>();
    return default_of<int>(which.key);
}

// Accepts whole numbers as well, so a stored 2 reads as 2.0 and not as the default.
double setting(const SettingsMap& settings, FloatSetting which) {
    const SettingsMap* v = entry(settings, which.key);
    if (v && v->is_number() && std::isfinite(v->get<double>())) return v->get<double>();
    return default_of<double>(which.key);
}

// Numbers do not count as true or false: a stored 1 gives the default.
bool setting(const SettingsMap& settings, BoolSetting which) {
    const SettingsMap* v = entry(settings, which.key);
    if (v && v->is_boolean()) return v->get<bool>();
    return default_of<bool>(which.key);
}

std::string setting(const SettingsMap& settings, TextSetting which) {
    const SettingsMap* v = entry(settings, which.key);
    if (v && v->is_string()) return v->get<std::string>();
    return std::string(default_of<std::string_view>(which.key));
}

void set_setting(SettingsMap& settings, IntSetting which, int value) {
    settings[std::string(which.key)] = value;
}

void set_setting(SettingsMap& settings, FloatSetting which, double value) {
    // A double stays a JSON float even when it is whole (0.0 is written "0.0").
    settings[std::string(which.key)] = value;
}

void set_setting(SettingsMap& settings, BoolSetting which, bool value) {
    settings[std::string(which.key)] = value;
}

// Stores its own copy of the text, so the caller's buffer may go away afterwards.
void set_setting(SettingsMap& settings, TextSetting which, std::string_view value) {
    settings[std::string(which.key)] = std::string(value);
}

// Tests presence alone: a key with a null or a value of the wrong kind still counts, although
// setting() would return the default for it.
bool has_setting(const SettingsMap& settings, std::string_view key) {
    return entry(settings, key) != nullptr;
}

}  // namespace files
