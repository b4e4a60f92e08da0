#pragma once
// The plot format record (the look of one plot, set in the format dialog), its defaults and
// bounds, its validation from untrusted JSON, and the plot template file that carries one
// format from plot to plot. Everything here is free of state; records are plain values, so
// editing one record in place never changes another or the defaults.

#include <nlohmann/json.hpp>

#include <array>
#include <string>
#include <string_view>

namespace files {

// Members in the record's key order, which is also the order check_format checks them in and
// the order a template file lists them in.
struct PlotFormat {
    std::string title;
    std::string x_label;  // empty: the automatic axis name the page passes with its data
    std::string y_label;
    int title_size = 14;  // pt
    int label_size = 11;  // pt
    int tick_size = 9;    // pt
    double line_width = 1.0;
    bool grid = true;
    bool x_log = false;
    std::string y_scale = "dB";  // one of Y_SCALES
    // Keys beyond the ten, only ever set by new_format with changes; written after the ten.
    // check_format never keeps a key of its own here. Null or an object.
    nlohmann::ordered_json extra;

    bool operator==(const PlotFormat&) const = default;
};

// The ten keys in record order.
inline constexpr std::array<std::string_view, 10> FORMAT_KEYS = {
    "title",     "x_label",    "y_label", "title_size", "label_size",
    "tick_size", "line_width", "grid",    "x_log",      "y_scale"};

inline const PlotFormat DEFAULT_FORMAT{};

// Inclusive bounds of the numeric entries, in record order.
struct Limit {
    std::string_view key;
    double low;
    double high;
};
inline constexpr std::array<Limit, 4> LIMITS = {{
    {"title_size", 6, 48},
    {"label_size", 6, 48},
    {"tick_size", 6, 48},
    {"line_width", 0.5, 10},
}};

// Y scales of the PSD plot, in the order the dialog offers them.
inline constexpr std::array<std::string_view, 3> Y_SCALES = {"dB", "log", "linear"};

// The version number a template file carries.
inline constexpr int TEMPLATE_VERSION = 1;

// A fresh record of the defaults with `changes` (a JSON object, or null for none) applied:
// a change of one of the ten keys must have that key's kind (else nlohmann::json::type_error,
// a caller's mistake); any other key goes to `extra` unchecked.
PlotFormat new_format(const nlohmann::ordered_json& changes = nullptr);

// A valid record made from untrusted data (a template's or a session file's JSON, null for
// no value): the defaults, overwritten key by key in record order by the members of `data`
// that pass; other members are ignored. common::UserError "This is not a plot template."
// when `data` is no object, or "Plot template has a bad value for '<key>': <literal>" for the
// first bad member.
PlotFormat check_format(const nlohmann::ordered_json& data);

// The record as a JSON object, the ten keys in order (then `extra`'s keys), font sizes as
// integers and line_width as a float.
nlohmann::ordered_json format_to_json(const PlotFormat& fmt);

// The literal a bad-value message shows for `value`: 'text', 12.7, True, None, [1, 2], ...
std::string value_literal(const nlohmann::ordered_json& value);

// Writes the template file (UTF-8, two-space indent, no byte-order mark, no final line end)
// at `path` through `path` + ".tmp", which then replaces the target in one step; the target is
// never left half written and the temporary file is removed after a failure. File-system
// errors reach the caller as std::system_error (std::filesystem::filesystem_error is one),
// whose text the dialog shows.
void save_template(const std::string& path, const PlotFormat& fmt);

// The record of the template file at `path`. common::UserError "Cannot read this file as a
// plot template." (unreadable, not UTF-8, not JSON, a byte-order mark; cause kept), "This is
// not an Orvane plot template." (no object, version missing or not 1), or check_format's.
PlotFormat load_template(const std::string& path);

}  // namespace files
