#pragma once
// The session record and its tables: the recordings (file records), the channel setup, the
// analysis settings, one plot format record and one label list per plot. Every operation is
// a free function over a record that the caller owns and edits in place.
//
// Address rule: the plot panels hold references to a session's `formats[key]` and
// `labels[key]`. Those containers are std::map nodes, so they keep their addresses while
// other entries change; the operations here edit them in place and never replace them.

#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "files/label.hpp"
#include "files/sample_budget.hpp"
#include "files/samples.hpp"
#include "files/template.hpp"

namespace files {

// One WAV file of the session.
struct FileRecord {
    std::string name;     // base name, extension included
    std::string path;     // absolute, lexically normal, letter case as given
    double fs = 0.0;      // sample rate in Hz
    Samples x;            // raw, uncalibrated values as read
    std::string dataset;  // "frf" or "operational" in a TPA session, else empty
};

// One column of one file.
struct ChannelRecord {
    int file = 0;    // index into Session::files
    int column = 0;  // column of that file's x
    std::string name;
    std::string type;         // a channel type label
    std::string unit = "FS";  // "FS": full scale
    double cal = 1.0;         // engineering units per WAV unit
    double ref = 1.0;         // 0 dB reference in `unit`
    bool show = true;
    // Keys a stored record holds beyond these (another tool's own), in their stored order:
    // kept unchanged and saved again; null while there are none. Part of the record, so
    // equality compares them too.
    nlohmann::ordered_json extra = nullptr;

    bool operator==(const ChannelRecord&) const = default;
};

struct Session {
    std::string type;  // a key of SESSION_PLOTS
    std::vector<FileRecord> files;
    std::vector<ChannelRecord> channels;
    // Keys in order: the base settings, then the type's. Integers stay integers and floats
    // floats, and keys a stored file adds are kept, so this is an ordered JSON object.
    nlohmann::ordered_json settings = nlohmann::ordered_json::object();
    std::map<std::string, PlotFormat> formats;  // plot key -> format (see the address rule)
    std::map<std::string, LabelList> labels;    // plot key -> labels (see the address rule)
};

// The version of the session file format.
inline constexpr int FILE_VERSION = 1;

// The plot keys of a spectral session, which are also every plot a page can show first.
inline constexpr std::array<std::string_view, 3> PLOTS = {"time", "psd", "spectrogram"};

using PlotKeys = std::array<std::string_view, 3>;

// Session type -> plot keys in tab order; its keys are exactly the session types, in order.
inline constexpr std::array<std::pair<std::string_view, PlotKeys>, 4> SESSION_PLOTS = {{
    {"spectral", {"time", "psd", "spectrogram"}},
    {"coherence", {"time", "psd", "coherence"}},
    {"partial", {"time", "psd", "contribution"}},
    {"tpa", {"time", "psd", "contribution"}},
}};

// A default setting: integer, float, boolean or text.
using SettingValue = std::variant<int, double, bool, std::string_view>;

struct Setting {
    std::string_view key;
    SettingValue value;
};

// The settings every session starts with, in order.
inline constexpr std::array<Setting, 4> BASE_SETTINGS = {{
    {"nfft", 4096},
    {"overlap", 0.5},
    {"window", std::string_view("hann")},
    {"remove_mean", false},
}};

// Session type -> the settings that follow the base ones, in order.
struct TypeSettings {
    std::string_view type;
    std::array<Setting, 3> entries;
    std::size_t count;
};
inline constexpr std::array<TypeSettings, 4> TYPE_SETTINGS = {{
    {"spectral", {{{"spectrogram_channel", 0}}}, 1},
    {"coherence", {{{"simultaneous", false}}}, 1},
    {"partial", {{{"output_channel", 0}, {"simultaneous", false}}}, 2},
    {"tpa",
     {{{"output_channel", 0}, {"simultaneous", false}, {"excitation", std::string_view("hammer")}}},
     3},
}};

inline constexpr std::array<std::string_view, 7> CHANNEL_TYPES = {
    "Not labelled",      "Operational excitation", "Operational indicator", "Operational target",
    "FRF input",         "FRF output, indicator",  "FRF output, target"};

// Whether `kind` is a session type (a key of SESSION_PLOTS).
bool is_session_type(std::string_view kind);

// The plot keys of session type `kind`; std::invalid_argument for an unknown type.
const PlotKeys& session_plots(std::string_view kind);

// A setting default as JSON (an integer stays an integer, a float a float).
nlohmann::ordered_json setting_json(const SettingValue& value);

// A new session of type `kind`; std::invalid_argument (a caller's mistake, no user error) when
// `kind` is no session type.
Session new_session(std::string_view kind = "spectral");

// The channel type labels the channel table offers for a channel of a `kind` session whose
// file has dataset key `dataset`.
std::vector<std::string_view> channel_types(std::string_view kind, std::string_view dataset = "");

// The type label of a channel about to be added, from the channels as they stand now.
std::string default_type(const Session& session);

// Adds every path as a file with its channels, or, on any failure, nothing: the first failure
// ends as a common::UserError (a duplicate, read_wav's, check_layout's). Before any file is
// read the batch is weighed from the files' headers: samples that, with those the session
// holds, would exceed `budget` bytes (files/sample_budget.hpp) are refused.
void add_wavs(Session& session, const std::vector<std::string>& paths,
              std::string_view dataset = "", std::uint64_t budget = sample_budget());

// common::UserError when `files` mixes single-channel and multichannel files.
void check_layout(std::span<const FileRecord> files);
// The same rule over names and column counts, in list order (lets add_wavs check existing and
// new files together without copying records).
void check_layout(std::span<const std::pair<std::string, Index>> names_and_columns);

// Removes file `index` (valid) and its channels, renumbering file and channel indices in the
// channels, every label list (in place) and the channel settings.
void remove_file(Session& session, int index);

// Copies type, unit, cal and ref of file `source`'s channels to every file of its dataset with
// the same number of channels; returns the names of the files of that dataset that were skipped.
std::vector<std::string> copy_channel_setup(Session& session, int source);

struct ChannelSignal {
    Eigen::VectorXd y;  // the channel's samples times its cal (product in the sample type)
    double fs = 0.0;
};

// One calibrated channel (valid index), as a new array; the mean is never removed.
ChannelSignal channel_signal(const Session& session, int index);

// How a view reads a channel's samples.
struct Reading {
    bool calibrated = true;    // times the channel's cal, the product in the sample type
    bool remove_mean = false;  // less the mean of what it reads, taken in double
};

// Channels as views into their files' sample arrays, one column each: nothing is copied, the
// samples are calibrated and their mean taken away as they are read. The views are valid
// while the files stay in the session (adding files keeps them; removing one does not).
struct ChannelColumns {
    dsp::ColumnSet x;
    double fs = 0.0;  // of the last listed channel's file
};

// One channel (valid index) as a 1-D view. With the default reading its values are, bit for
// bit, those of channel_signal.
ChannelColumns channel_view(const Session& session, int index, Reading reading = {});

// Channels (valid indices, in the order given) as a 2-D view; the means of columns of one
// file are taken in one pass over its samples. No channel, or channels of unequal lengths,
// are std::invalid_argument.
ChannelColumns channel_views(const Session& session, std::span<const int> indices,
                             Reading reading);

// Empty when channels `a` (the reference) and `b` may be analysed together, else the reason
// about `b`, naming `a` as "the reference". Reads `simultaneous`, which only the coherence,
// partial and TPA sessions have.
std::string why_not_together(const Session& session, int a, int b);

}  // namespace files
