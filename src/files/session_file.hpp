#pragma once
// The session file: one HDF5 file holding a whole session record. Layout from the root:
//   attribute "orvane_session"  scalar 64-bit little-endian signed integer, FILE_VERSION
//   dataset "info"              scalar variable-length UTF-8 string, the setup's JSON text
//   dataset "files/0000", ...   one per file record in index order (at least four digits),
//                               its samples whole: 2-D, rows = samples, in their element type,
//                               contiguous and unfiltered, with the attributes "name", "path"
//                               (UTF-8 strings), "fs" (64-bit float) and "dataset" (string),
//                               in this order. No group "files" when there are no files.
// Written in the HDF5 1.8 format, whose metadata carries checksums; read in any format.
// Both operations open and close the file within the call; GUI thread only.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "files/session.hpp"

namespace files {

// Writes `session` at `path` (UTF-8) through `path` + ".tmp", which is flushed to the disk and
// then replaces the target in one step (the folder flushed after), so a power cut leaves the
// old file or the new one. Any failure ends in common::UserError "Cannot save the session: "
// followed by the error's text, the file system's own for a failed system call (cause kept);
// the temporary file is then removed and the target is untouched.
void save_session(const std::string& path, const Session& session);

// A new session record read from the session file at `path`. The file is outside input: it
// is read without plugins, only from itself (no external links, external storage or virtual
// datasets), with every size checked against the file before memory is taken, and every entry
// checked before use. Every piece of metadata the HDF5 library decodes on the way is walked
// and checked by our own code first (files/session_file_walk.hpp), and the record is checked
// whole (files/session_file_record.hpp). File datasets come in the order of their index
// numbers, also past "9999". Fails with common::UserError:
// "Cannot read this file as an Orvane session.", "This is not an Orvane session.", "This
// session was saved by a newer version of Orvane.", the JSON reader's message, the
// unknown-type message, or check_format's.
Session load_session(const std::string& path);

// The link name of file `index` inside the group "files": "0000", "0001", ..., "10000".
std::string file_dataset_name(std::size_t index);

// The index a link name of the group "files" stands for, when it is written exactly as
// file_dataset_name writes it; nothing otherwise.
std::optional<std::size_t> file_dataset_index(std::string_view name);

}  // namespace files
