#pragma once
// How many bytes of samples a session may hold, so that adding recordings never takes the
// memory the analyses and the plots need beside them: a batch is weighed from its files'
// headers before any of it is read.

#include <cstdint>
#include <string>

namespace files {

struct Session;

// About half of the machine's physical memory; no limit (UINT64_MAX) when it is unknown.
std::uint64_t sample_budget();

// The bytes the session's recordings hold now.
std::uint64_t sample_bytes(const Session& session);

// A byte count as a person reads it: "512 bytes", "65.5 kB", "1.2 GB" (powers of 1000, three
// significant digits).
std::string bytes_text(std::uint64_t bytes);

// common::UserError when `needed` more bytes, beside the `held` ones, would exceed `budget`;
// its message says how much, and that nothing was added.
void check_sample_budget(std::uint64_t needed, std::uint64_t held, std::uint64_t budget);

}  // namespace files
