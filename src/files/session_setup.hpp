#pragma once
// The setup text of a session file: the JSON of a session record without its recordings
// (type, channels, settings, formats, labels), and the way back from a stored setup, which is
// outside input, to a session record that the pages can rely on.

#include <nlohmann/json.hpp>

#include <string_view>
#include <vector>

#include "files/session.hpp"

namespace files {

// The one message for a file whose content is missing, of the wrong kind or inconsistent.
inline constexpr std::string_view UNREADABLE_SESSION =
    "Cannot read this file as an Orvane session.";

// Deeper nesting than any setup needs; refused before it can exhaust the stack of code that
// walks JSON values recursively.
inline constexpr int MAX_SETUP_DEPTH = 64;

// The setup as written: "type", "channels", "settings", "formats", "labels" in this order;
// formats and labels in the type's plot order, then any other keys. Integers stay integers
// and floats floats.
nlohmann::ordered_json setup_to_json(const Session& session);

// Parses a stored setup text. nlohmann's parse error (its own message, not valid UTF-8 or not
// JSON) becomes a common::UserError with that message; nesting deeper than MAX_SETUP_DEPTH
// becomes UNREADABLE_SESSION.
nlohmann::ordered_json parse_setup(std::string_view text);

// A session record from a stored setup and the file records read with it (in index order),
// with everything checked before use: the entries' kinds, the files' sample rates, shapes and
// dataset keys, every channel's fields and its file and column, the kinds of the type's
// settings, the labels' fields. Failures are common::UserError: UNREADABLE_SESSION, the
// unknown-type message, or check_format's for a bad stored format. Older files' settings
// are brought up to date (`reference_channel`, defaults of newer settings), and a channel
// setting that names no channel becomes 0.
Session session_from_setup(const nlohmann::ordered_json& setup, std::vector<FileRecord> files);

}  // namespace files
