#pragma once
// Putting a finished file in place so that a power cut leaves the old file or the new one,
// never an empty or half-written one: the new file's bytes reach the disk before it replaces
// the old, and the folder's entry after. Failures throw std::system_error carrying the file
// system's own error (its what() is that error's text alone).

#include <string>

namespace files {

// Flushes the written file at `path` (UTF-8) to the disk.
void flush_to_disk(const std::string& path);

// Replaces `target` by `source` in one step, then flushes the folder that holds `target`, so
// that the replacement itself survives.
void replace_durably(const std::string& source, const std::string& target);

}  // namespace files
