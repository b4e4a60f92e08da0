/*
 * Creates sessions and changes their files and channels, keeping the links between them intact.
 * Channels refer to files, and labels and some settings refer to channels, by position in a list,
 * so remove_file has to renumber them all together. add_wavs does its checking and reading first
 * and changes the session last, so a refused batch leaves the session as it was. The reading side,
 * channel_signal and channel_views, follows the same indices from channel to file to column
 * without range checks, so callers must pass valid ones.
 */
#include "files/session.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <stdexcept>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>

#include "common/user_error.hpp"
#include "dsp/levels.hpp"
#include "files/paths.hpp"
#include "files/settings.hpp"
#include "files/wav.hpp"

namespace files {

// Files hold whole recordings: growing or erasing from the list must move them, never copy.
static_assert(std::is_nothrow_move_constructible_v<FileRecord>);
// Erasing a file shifts the later ones down by move assignment, while growing the list uses move
// construction, hence both assertions.
static_assert(std::is_nothrow_move_assignable_v<FileRecord>);

bool is_session_type(std::string_view kind) {
    return std::any_of(SESSION_PLOTS.begin(), SESSION_PLOTS.end(),
                       [&](const auto& entry) { return entry.first == kind; });
}

const PlotKeys& session_plots(std::string_view kind) {
    for (const auto& [type, keys] : SESSION_PLOTS)
        if (type == kind) return keys;
    throw std::invalid_argument("unknown session type: " + std::string(kind));
}

// Text settings are turned into std::string, so the JSON value owns its characters instead of
// referring to the table's.
nlohmann::ordered_json setting_json(const SettingValue& value) {
    return std::visit(
        [](const auto& v) -> nlohmann::ordered_json {
            if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::string_view>)
                return std::string(v);
            else
                return v;
        },
        value);
}

// An unknown kind throws from session_plots before anything is built. Type settings are written
// after the base ones, so a type's own value wins where both name a key. Each plot of the type
// gets its format and an empty label list here.
Session new_session(std::string_view kind) {
    const PlotKeys& plots = session_plots(kind);
    Session session;
    session.type = std::string(kind);
    for (const Setting& s : BASE_SETTINGS) session.settings[std::string(s.key)] = setting_json(s.value);
    for (const TypeSettings& t : TYPE_SETTINGS) {
        if (t.type != kind) continue;
        for (std::size_t i = 0; i < t.count; ++i)
            session.settings[std::string(t.entries[i].key)] = setting_json(t.entries[i].value);
    }
    for (std::string_view key : plots) {
        session.formats.emplace(std::string(key), new_format());
        session.labels.emplace(std::string(key), LabelList{});
    }
    return session;
}

// The session type decides first: for "partial" and "coherence" the dataset is not looked at. A
// dataset other than "frf" or "operational" gets the full list.
std::vector<std::string_view> channel_types(std::string_view kind, std::string_view dataset) {
    if (kind == "partial" || kind == "coherence") return {"Not labelled", "Input", "Output"};
    if (dataset == "frf")
        return {"Not labelled", "FRF input", "FRF output, indicator", "FRF output, target"};
    if (dataset == "operational")
        return {"Not labelled", "Operational indicator", "Operational target"};
    return {CHANNEL_TYPES.begin(), CHANNEL_TYPES.end()};
}

// In a coherence session a new channel becomes "Input" only while no other channel is one; the
// answer therefore depends on the channels present at the time of the call.
std::string default_type(const Session& session) {
    if (session.type == "coherence") {
        const bool has_input = std::any_of(session.channels.begin(), session.channels.end(),
                                           [](const ChannelRecord& c) { return c.type == "Input"; });
        return has_input ? "Output" : "Input";
    }
    return std::string(CHANNEL_TYPES[0]);
}

namespace {

std::string join(const std::vector<std::string>& items, std::string_view sep) {
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i) out += sep;
        out += items[i];
    }
    return out;
}

}  // namespace

// Only one column against several matters: files of 2 and 8 columns may stand together, but files
// of 1 and 2 may not. An empty list passes.
void check_layout(std::span<const std::pair<std::string, Index>> names_and_columns) {
    std::vector<std::string> single, multi;
    for (const auto& [name, columns] : names_and_columns)
        (columns == 1 ? single : multi).push_back(name);
    if (!single.empty() && !multi.empty())
        throw common::UserError("A session cannot mix single-channel and multichannel files.\n"
                                "Single-channel: " + join(single, ", ") +
                                "\nMultichannel: " + join(multi, ", "));
}

void check_layout(std::span<const FileRecord> files) {
    std::vector<std::pair<std::string, Index>> layout;
    layout.reserve(files.size());
    for (const FileRecord& f : files) layout.emplace_back(f.name, f.x.cols());
    check_layout(std::span<const std::pair<std::string, Index>>(layout));
}

// Works in stages: headers are weighed, files read, the layout checked, channel records made, and
// only then is the session touched. An exception from any of the earlier stages discards just the
// local lists.
void add_wavs(Session& session, const std::vector<std::string>& paths, std::string_view dataset,
              std::uint64_t budget) {
    std::unordered_set<std::string> known;
    for (const FileRecord& f : session.files) known.insert(normal_case(f.path));

    // The batch is weighed from its headers before any file is read, so that one too large
    // for the machine is refused while memory is still free.
    std::vector<std::string> absolute;
    absolute.reserve(paths.size());
    const std::uint64_t held = sample_bytes(session);
    std::uint64_t needed = 0;
    for (const std::string& given : paths) {
        std::string path = absolute_path(given);
        // The set also takes in the paths of this batch, so a file listed twice in one call is
        // refused like one already in the session.
        if (!known.insert(normal_case(path)).second)
            throw common::UserError(base_name(path) + " is already in this session.");
        const std::uint64_t bytes = wav_shape(path).bytes();
        // The sum stops at the largest value instead of wrapping, since a wrapped total would look
        // small and pass the budget check.
        needed = bytes > std::numeric_limits<std::uint64_t>::max() - needed
                     ? std::numeric_limits<std::uint64_t>::max()
                     : needed + bytes;
        // Checked after each header, so the batch is refused at the first file that exceeds the
        // budget, and the size in the message covers the files up to that one.
        check_sample_budget(needed, held, budget);
        absolute.push_back(std::move(path));
    }

    std::vector<FileRecord> added;
    added.reserve(absolute.size());
    for (std::string& path : absolute) {
        std::string name = base_name(path);
        WavData wav = read_wav(path);
        added.push_back(FileRecord{std::move(name), std::move(path), wav.fs, std::move(wav.x),
                                   std::string(dataset)});
    }

    std::vector<std::pair<std::string, Index>> layout;
    for (const FileRecord& f : session.files) layout.emplace_back(f.name, f.x.cols());
    for (const FileRecord& f : added) layout.emplace_back(f.name, f.x.cols());
    // Old and new files are checked together, because a batch that is uniform in itself may still
    // clash with what the session holds.
    check_layout(std::span<const std::pair<std::string, Index>>(layout));

    // Everything that can fail (allocations included) happens before the session changes: the
    // new channel records are made aside, and the session only takes moves into reserved room.
    const std::string first_type = default_type(session);
    // In an empty coherence session a two-channel file gives "Input" then "Output"; if an Input
    // already exists, both become "Output". For other types the two texts are equal.
    const std::string later_type = session.type == "coherence" ? "Output" : first_type;
    std::vector<ChannelRecord> new_channels;
    const double ref = dsp::default_reference("FS");
    for (std::size_t k = 0; k < added.size(); ++k) {
        const int file = static_cast<int>(session.files.size() + k);
        const std::string base = stem(added[k].name);
        const Index columns = added[k].x.cols();
        for (Index c = 0; c < columns; ++c) {
            // "rec.01.wav" gives "rec.01" with one column, and "rec.01 ch1", "rec.01 ch2" with
            // two.
            std::string name = columns == 1 ? base : base + " ch" + std::to_string(c + 1);
            // One new channel is typed as default_type would type it, the channels before it
            // counted: in a coherence session only the first channel ever can become "Input".
            const std::string& type = new_channels.empty() ? first_type : later_type;
            new_channels.push_back(ChannelRecord{file, static_cast<int>(c), std::move(name), type,
                                                 "FS", 1.0, ref, true});
        }
    }
    // Both lists get their room before the first move, so no push_back below has to allocate and
    // fail with the files added but their channels not.
    session.files.reserve(session.files.size() + added.size());
    session.channels.reserve(session.channels.size() + new_channels.size());
    for (FileRecord& f : added) session.files.push_back(std::move(f));
    for (ChannelRecord& c : new_channels) session.channels.push_back(std::move(c));
}

// Removes a file with its channels and closes the gaps in the numbering. If files 0, 1 and 2 own
// channels 0-1, 2 and 3, removing file 1 turns channel 3 into 2 and its file index from 2 into 1.
// `index` must be valid.
void remove_file(Session& session, int index) {
    std::unordered_map<int, int> renumbered;  // old channel index -> new
    std::vector<ChannelRecord> kept;
    kept.reserve(session.channels.size());
    for (std::size_t old = 0; old < session.channels.size(); ++old) {
        ChannelRecord& c = session.channels[old];
        if (c.file == index) continue;
        renumbered.emplace(static_cast<int>(old), static_cast<int>(kept.size()));
        if (c.file > index) --c.file;
        kept.push_back(std::move(c));
    }
    session.channels = std::move(kept);
    session.files.erase(session.files.begin() + index);

    // Each label list is rewritten inside the same vector a plot panel holds.
    for (auto& [key, list] : session.labels) {
        std::size_t out = 0;
        for (std::size_t i = 0; i < list.size(); ++i) {
            const auto it = renumbered.find(list[i].channel);
            if (it == renumbered.end()) continue;
            // Goes through a local value because `out` equals `i` until a label is dropped, and
            // moving an element onto itself could lose its text.
            Label moved = std::move(list[i]);
            moved.channel = it->second;
            list[out++] = std::move(moved);
        }
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(out), list.end());
    }

    for (const IntSetting which : CHANNEL_SETTINGS) {
        if (!has_setting(session.settings, which.key)) continue;
        const auto found = renumbered.find(setting(session.settings, which));
        // A setting that named a removed channel falls back to channel 0; the others follow their
        // channel to its new number.
        set_setting(session.settings, which, found != renumbered.end() ? found->second : 0);
    }
}

// Copies type, unit, calibration and reference, column by column, to the files of the same dataset
// with as many columns as `source` has channel records. Names stay as they are. Returns the names
// of the files in that dataset whose column count differs.
std::vector<std::string> copy_channel_setup(Session& session, int source) {
    const std::string& dataset = session.files[static_cast<std::size_t>(source)].dataset;
    // Holds copies of the records, so the loop that writes to the channels does not depend on what
    // it has already overwritten.
    std::map<int, ChannelRecord> setup;  // by column
    for (const ChannelRecord& c : session.channels)
        if (c.file == source) setup.emplace(c.column, c);
    const Index n = static_cast<Index>(setup.size());

    std::vector<std::string> skipped;
    std::vector<bool> target(session.files.size(), false);
    for (std::size_t i = 0; i < session.files.size(); ++i) {
        const FileRecord& f = session.files[i];
        if (f.dataset != dataset) continue;
        if (f.x.cols() == n)
            target[i] = true;
        else
            skipped.push_back(f.name);
    }
    for (ChannelRecord& c : session.channels) {
        if (!target[static_cast<std::size_t>(c.file)]) continue;
        const auto it = setup.find(c.column);
        if (it == setup.end()) continue;
        c.type = it->second.type;
        c.unit = it->second.unit;
        c.cal = it->second.cal;
        c.ref = it->second.ref;
    }
    return skipped;
}

ChannelSignal channel_signal(const Session& session, int index) {
    const ChannelRecord& c = session.channels[static_cast<std::size_t>(index)];
    const FileRecord& f = session.files[static_cast<std::size_t>(c.file)];
    ChannelSignal out;
    out.fs = f.fs;
    f.x.visit_column(c.column, [&](const auto& v) {
        using T = std::decay_t<decltype(v(0))>;
        // Float samples are multiplied in float and widened afterwards, as in signal_matrix;
        // widening first could change the last digits.
        const T cal = static_cast<T>(c.cal);
        out.y.resize(v.rows);
        for (Index i = 0; i < v.rows; ++i) out.y[i] = static_cast<double>(v(i) * cal);
    });
    return out;
}

ChannelColumns channel_view(const Session& session, int index, Reading reading) {
    const int indices[] = {index};
    ChannelColumns view = channel_views(session, indices, reading);
    // The set built for one index has a single column, which is picked out here.
    view.x = view.x.column(0);
    return view;
}

// Builds views into the session's own sample arrays, so the result must not outlive those files or
// a change of their samples. The rate reported is that of the last index.
ChannelColumns channel_views(const Session& session, std::span<const int> indices,
                             Reading reading) {
    if (indices.empty()) throw std::invalid_argument("channel_views of no channel");
    std::vector<dsp::Column> columns;
    columns.reserve(indices.size());
    // Minus one means that no file has been seen yet, so the first may have any length, zero
    // included.
    Index rows = -1;
    ChannelColumns out;
    for (const int index : indices) {
        const ChannelRecord& c = session.channels[static_cast<std::size_t>(index)];
        const FileRecord& f = session.files[static_cast<std::size_t>(c.file)];
        if (rows >= 0 && f.x.rows() != rows)
            throw std::invalid_argument("channel_views of unequal lengths");
        rows = f.x.rows();
        columns.push_back(f.x.column_view(c.column, reading.calibrated ? c.cal : 1.0));
        out.fs = f.fs;
    }
    out.x = dsp::ColumnSet(rows, std::move(columns));
    if (reading.remove_mean) out.x = dsp::without_means(std::move(out.x));
    return out;
}

// Returns an empty text when the two may be analysed together. Channels of one file always may;
// those of different files need the simultaneous setting, then exactly equal rates and equal
// lengths. Keep the words "the reference" in the reasons: check_together replaces them with the
// channel's name.
std::string why_not_together(const Session& session, int a, int b) {
    const ChannelRecord& ca = session.channels[static_cast<std::size_t>(a)];
    const ChannelRecord& cb = session.channels[static_cast<std::size_t>(b)];
    if (ca.file == cb.file) return "";
    if (!setting(session.settings, SIMULTANEOUS)) return "it is in another file than the reference";
    const FileRecord& fa = session.files[static_cast<std::size_t>(ca.file)];
    const FileRecord& fb = session.files[static_cast<std::size_t>(cb.file)];
    if (fa.fs != fb.fs) return "its sample rate differs from the reference";
    if (fa.x.rows() != fb.x.rows()) return "its length differs from the reference";
    return "";
}

}  // namespace files
