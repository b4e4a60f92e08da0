/*
 * Turns a session record into ordered JSON and rebuilds a record from stored JSON that is not yet
 * relied on. On the way out, containers are filled in the order they should be written. On the way
 * back, the text is parsed under a depth limit, a new record of the stored type supplies the
 * defaults, and stored parts are checked and laid over it. Recordings are checked before the
 * channels that point into them, and channels are in place before the settings that index them are
 * repaired. A failed check throws, so the caller gets no partly filled record.
 */
#include "files/session_setup.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>

#include "common/user_error.hpp"
#include "files/session_file_record.hpp"
#include "files/settings.hpp"

namespace files {

using Json = nlohmann::ordered_json;

namespace {

// Being noreturn, this can end a branch of a function that returns a value, as in the TooDeep
// handler of parse_setup, with no dummy return after it.
[[noreturn]] void unreadable() { throw common::UserError(std::string(UNREADABLE_SESSION)); }

// The plot keys of `map` in the type's order first, then the others in map order.
template <class Map>
std::vector<std::string> keys_in_plot_order(const Map& map, std::string_view type) {
    // With plots A, B in the type's order and a map holding C and B, the result is B, C: A is
    // skipped because the map lacks it, and C follows as a key the type does not list. For an
    // unknown type the plot list is not asked for and map order alone decides.
    std::vector<std::string> keys;
    if (is_session_type(type))
        for (std::string_view key : session_plots(type))
            if (map.count(std::string(key))) keys.emplace_back(key);
    // The search in the keys gathered so far keeps a plot key from being listed twice.
    for (const auto& [key, value] : map)
        if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
    return keys;
}

// The keys of a channel record, in record order; a stored record's other keys are kept aside.
constexpr std::array<std::string_view, 8> CHANNEL_KEYS = {"file", "column", "name", "type",
                                                          "unit", "cal",    "ref",  "show"};

// The fixed keys go in first because ordered_json writes keys in insertion order. Extra keys
// follow, and one with the name of a fixed key would replace its value; read_channels prevents
// that by putting only keys outside CHANNEL_KEYS into `extra`.
Json channel_to_json(const ChannelRecord& c) {
    Json j = Json::object();
    j["file"] = c.file;
    j["column"] = c.column;
    j["name"] = c.name;
    j["type"] = c.type;
    j["unit"] = c.unit;
    j["cal"] = c.cal;
    j["ref"] = c.ref;
    j["show"] = c.show;
    for (const auto& [key, value] : c.extra.items()) j[key] = value;
    return j;
}

// `y` is written only when the label has one, and read_labels takes a missing key as no `y`. A
// null would not survive the way back, since a present `y` must be a finite number.
Json label_to_json(const Label& label) {
    Json j = Json::object();
    j["channel"] = label.channel;
    j["x"] = label.x;
    j["text"] = label.text;
    if (label.y) j["y"] = *label.y;
    return j;
}

// The member `key` of object `j`; UNREADABLE_SESSION when it is missing.
const Json& member(const Json& j, const char* key) {
    const auto it = j.find(key);
    if (it == j.end()) unreadable();
    return *it;
}

// Signed and unsigned values are tested apart because nlohmann counts unsigned numbers as integers
// too. Reading 18446744073709551615 as int64 would give -1, which would pass the range test. A
// float such as 3.0 is not accepted, even though it is whole.
bool is_int(const Json& v) {
    if (v.is_number_integer() && !v.is_number_unsigned()) {
        const auto i = v.get<std::int64_t>();
        return i >= std::numeric_limits<int>::min() && i <= std::numeric_limits<int>::max();
    }
    return v.is_number_unsigned() && v.get<std::uint64_t>() <= std::numeric_limits<int>::max();
}

int int_member(const Json& j, const char* key) {
    const Json& v = member(j, key);
    if (!is_int(v)) unreadable();
    return v.get<int>();
}

// Whole numbers are accepted too and come back as doubles, so a stored 1 gives 1.0.
double finite_member(const Json& j, const char* key) {
    const Json& v = member(j, key);
    if (!v.is_number()) unreadable();
    const double d = v.get<double>();
    if (!std::isfinite(d)) unreadable();
    return d;
}

std::string text_member(const Json& j, const char* key) {
    const Json& v = member(j, key);
    if (!v.is_string()) unreadable();
    return v.get<std::string>();
}

bool bool_member(const Json& j, const char* key) {
    const Json& v = member(j, key);
    if (!v.is_boolean()) unreadable();
    return v.get<bool>();
}

// A "tpa" session needs each recording tagged "frf" or "operational"; in other types the tag must
// be empty. The explicit finite test is needed for NaN, for which `fs <= 0.0` is false.
void check_files(const std::vector<FileRecord>& files, std::string_view type) {
    for (const FileRecord& f : files) {
        if (!std::isfinite(f.fs) || f.fs <= 0.0) unreadable();
        if (f.x.rows() < 1 || f.x.cols() < 1) unreadable();
        const bool good_key = type == "tpa" ? (f.dataset == "frf" || f.dataset == "operational")
                                            : f.dataset.empty();
        if (!good_key) unreadable();
    }
}

// `files` must be the final list in index order, because each channel's `file` and `column` are
// checked against it. One bad entry rejects the whole list instead of being skipped, which would
// shift the indices that settings and labels use.
std::vector<ChannelRecord> read_channels(const Json& stored,
                                         const std::vector<FileRecord>& files) {
    if (!stored.is_array()) unreadable();
    std::vector<ChannelRecord> channels;
    channels.reserve(stored.size());
    for (const Json& j : stored) {
        if (!j.is_object()) unreadable();
        ChannelRecord c;
        c.file = int_member(j, "file");
        c.column = int_member(j, "column");
        c.name = text_member(j, "name");
        c.type = text_member(j, "type");
        c.unit = text_member(j, "unit");
        c.cal = finite_member(j, "cal");
        c.ref = finite_member(j, "ref");
        c.show = bool_member(j, "show");
        // Unknown keys are kept so that channel_to_json can write them back after the fixed ones.
        for (const auto& [key, value] : j.items())
            if (std::find(CHANNEL_KEYS.begin(), CHANNEL_KEYS.end(), key) == CHANNEL_KEYS.end())
                c.extra[key] = value;
        // The file index has to be proven valid before the next check uses it to reach the
        // recording. For a recording with 4 columns, columns 0 to 3 pass and 4 is refused.
        if (c.file < 0 || static_cast<std::size_t>(c.file) >= files.size()) unreadable();
        if (c.column < 0 || c.column >= files[static_cast<std::size_t>(c.file)].x.cols())
            unreadable();
        channels.push_back(std::move(c));
    }
    return channels;
}

// A stored value for a setting the type defines must have the default's kind, since the pages
// read it as that kind: a whole number that fits an int, a finite number, true/false, a text.
bool same_kind(const Json& stored, const Json& default_value) {
    // The order of kinds matters little, but the strictness differs: an integer default refuses a
    // stored 2.0, while a float default accepts a stored 2.
    if (default_value.is_number_integer()) return is_int(stored);
    if (default_value.is_number_float())
        return stored.is_number() && std::isfinite(stored.get<double>());
    if (default_value.is_boolean()) return stored.is_boolean();
    if (default_value.is_string()) return stored.is_string();
    // A default of another kind, such as null, puts no limit on the stored value.
    return true;
}

// Expects `settings` to hold the type's defaults already: keys absent from `stored` keep them, and
// keys without a default are added unchecked. The two channel keys may have the wrong kind here
// because repair_channel_settings rewrites them afterwards.
void merge_settings(Json& settings, const Json& stored) {
    if (!stored.is_object()) unreadable();
    for (const auto& [key, value] : stored.items()) {
        const auto it = settings.find(key);
        if (it != settings.end() && !same_kind(value, *it) &&
            key != "spectrogram_channel" && key != "output_channel")
            unreadable();
        settings[key] = value;
    }
}

// Moves the old setting into the channel types. In a coherence session with three channels, a
// reference of 1 gives Output, Input, Output; a non-null value that matches no index makes every
// channel an Output. Null, or another session type, leaves the channel types alone, but the key is
// removed in each case.
void migrate_reference_channel(Session& session) {
    const auto it = session.settings.find("reference_channel");
    if (it == session.settings.end()) return;
    // This must be a copy, because the erase below invalidates the iterator.
    const Json reference = *it;
    session.settings.erase("reference_channel");
    if (reference.is_null() || session.type != "coherence") return;
    for (std::size_t i = 0; i < session.channels.size(); ++i) {
        const bool is_reference =
            reference.is_number() && reference.get<double>() == static_cast<double>(i);
        session.channels[i].type = is_reference ? "Input" : "Output";
    }
}

// `spectrogram_channel` and `output_channel` index `channels`; a value that names no channel
// would make the pages read past the list.
void repair_channel_settings(Session& session) {
    // With 3 channels, 2 is kept while 3 and -1 become 0; an empty list gives 0 as well. Settings
    // that are absent are not added.
    const auto count = static_cast<std::int64_t>(session.channels.size());
    for (const IntSetting which : CHANNEL_SETTINGS) {
        if (!has_setting(session.settings, which.key)) continue;
        // A value of another kind reads as 0 and is written back as the integer 0.
        const int channel = setting(session.settings, which);
        set_setting(session.settings, which, channel >= 0 && channel < count ? channel : 0);
    }
}

LabelList read_labels(const Json& stored) {
    if (!stored.is_array()) unreadable();
    LabelList labels;
    labels.reserve(stored.size());
    for (const Json& j : stored) {
        if (!j.is_object()) unreadable();
        Label label;
        label.channel = int_member(j, "channel");
        label.x = finite_member(j, "x");
        label.text = text_member(j, "text");
        if (j.contains("y")) label.y = finite_member(j, "y");
        labels.push_back(std::move(label));
    }
    return labels;
}

}  // namespace

// ordered_json keeps insertion order, so the order of the statements here is the order in the
// file. The settings are copied whole, which carries along keys that merge_settings took over
// without knowing them.
Json setup_to_json(const Session& session) {
    Json setup = Json::object();
    setup["type"] = session.type;
    Json channels = Json::array();
    for (const ChannelRecord& c : session.channels) channels.push_back(channel_to_json(c));
    setup["channels"] = std::move(channels);
    setup["settings"] = session.settings;
    Json formats = Json::object();
    for (const std::string& key : keys_in_plot_order(session.formats, session.type))
        formats[key] = format_to_json(session.formats.at(key));
    setup["formats"] = std::move(formats);
    Json labels = Json::object();
    for (const std::string& key : keys_in_plot_order(session.labels, session.type)) {
        Json list = Json::array();
        for (const Label& label : session.labels.at(key)) list.push_back(label_to_json(label));
        labels[key] = std::move(list);
    }
    setup["labels"] = std::move(labels);
    return setup;
}

namespace {
// Not derived from Json::exception, so parse_setup can tell its own depth limit from a parse error
// and report each with its own message.
struct TooDeep {};
}  // namespace

Json parse_setup(std::string_view text) {
    try {
        return Json::parse(text.begin(), text.end(),
                           [](int depth, Json::parse_event_t, Json&) {
                               // The callback runs during parsing, so the throw stops the work
                               // before the deeper levels are built. Returning true keeps the
                               // value.
                               if (depth > MAX_SETUP_DEPTH) throw TooDeep{};
                               return true;
                           });
    } catch (const TooDeep&) {
        unreadable();
    } catch (const Json::exception& e) {
        throw common::UserError(e.what(), std::current_exception());
    }
}

// Takes over `files` and moves them into the record, so the later steps must use `session.files`.
// The type is settled first, because the defaults, the dataset rule and the plot list depend on
// it.
Session session_from_setup(const Json& setup, std::vector<FileRecord> files) {
    if (!setup.is_object()) unreadable();
    const Json& type = member(setup, "type");
    if (!type.is_string()) unreadable();
    const std::string kind = type.get<std::string>();
    if (!is_session_type(kind))
        throw common::UserError("This version of Orvane cannot open a session of type '" +
                                kind + "'.");

    Session session = new_session(kind);
    check_files(files, kind);
    session.files = std::move(files);
    session.channels = read_channels(member(setup, "channels"), session.files);
    merge_settings(session.settings, member(setup, "settings"));
    // Needs both the channels and the merged settings, as it reads the old key from one and
    // changes the other. The repair after it needs the final channel count.
    migrate_reference_channel(session);
    repair_channel_settings(session);
    check_loaded_record(session);

    const Json& labels = member(setup, "labels");
    if (!labels.is_object()) unreadable();
    // Label keys are not compared with the type's plots, so lists under other keys are kept.
    for (const auto& [key, list] : labels.items()) session.labels[key] = read_labels(list);

    const Json& formats = member(setup, "formats");
    if (!formats.is_object()) unreadable();
    // Walks the type's plots rather than the stored keys: a missing format for one of them makes
    // the file unreadable, and stored formats under other keys are not carried over.
    for (std::string_view key : session_plots(kind))
        session.formats[std::string(key)] = check_format(member(formats, std::string(key).c_str()));
    return session;
}

}  // namespace files
