#pragma once
// Typed access to a session's settings map: every reader and writer of a setting goes through
// here instead of looking up JSON entries itself.
//
// The map stays an ordered JSON object, so keys keep their order, keys a stored file adds are
// kept, and each value keeps its JSON kind: a writer stores an integer setting as an integer,
// a fraction as a float, a flag as a boolean and a text as a text (the pages' result-cache keys
// and the session file rely on those kinds). Writing an existing key keeps its place; a new one
// goes to the end.
//
// Reading never fails: a key the map lacks (a setting of another session type, such as
// `simultaneous` in a spectral session) or whose value has another kind gives the default that
// new_session writes. The loader has already made the stored settings of a session's own type
// the right kind, so in practice only foreign keys fall back.

#include <nlohmann/json.hpp>

#include <array>
#include <string>
#include <string_view>

namespace files {

using SettingsMap = nlohmann::ordered_json;

// The kinds of setting; `key` is the entry's name in the map.
struct IntSetting {
    std::string_view key;
};
struct FloatSetting {
    std::string_view key;
};
struct BoolSetting {
    std::string_view key;
};
struct TextSetting {
    std::string_view key;
};

inline constexpr IntSetting NFFT{"nfft"};                // block size in samples
inline constexpr FloatSetting OVERLAP{"overlap"};        // fraction of a block, 0 <= f < 1
inline constexpr TextSetting WINDOW{"window"};           // a name of dsp's window list
inline constexpr BoolSetting REMOVE_MEAN{"remove_mean"};
inline constexpr BoolSetting SIMULTANEOUS{"simultaneous"};  // files recorded together
inline constexpr TextSetting EXCITATION{"excitation"};      // "hammer" or "running"
inline constexpr IntSetting SPECTROGRAM_CHANNEL{"spectrogram_channel"};  // a channel index
inline constexpr IntSetting OUTPUT_CHANNEL{"output_channel"};            // a channel index

// The settings that hold a channel index, which removing a channel renumbers.
inline constexpr std::array<IntSetting, 2> CHANNEL_SETTINGS = {SPECTROGRAM_CHANNEL,
                                                               OUTPUT_CHANNEL};

// The stored value, or the default (see above). An integer setting reads only a whole JSON
// number that fits an int; a float setting reads any finite number (an older file may hold
// 0 for the overlap).
int setting(const SettingsMap& settings, IntSetting which);
double setting(const SettingsMap& settings, FloatSetting which);
bool setting(const SettingsMap& settings, BoolSetting which);
std::string setting(const SettingsMap& settings, TextSetting which);

// Writes the value with its setting's JSON kind.
void set_setting(SettingsMap& settings, IntSetting which, int value);
void set_setting(SettingsMap& settings, FloatSetting which, double value);
void set_setting(SettingsMap& settings, BoolSetting which, bool value);
void set_setting(SettingsMap& settings, TextSetting which, std::string_view value);
// An integer or flag setting takes exactly its own type: a double would be cut to an integer
// and a number would turn into a flag without a word.
template <class T>
void set_setting(SettingsMap&, IntSetting, T) = delete;
template <class T>
void set_setting(SettingsMap&, BoolSetting, T) = delete;

// Whether the map holds the key at all (a session holds only its own type's settings).
bool has_setting(const SettingsMap& settings, std::string_view key);

}  // namespace files
