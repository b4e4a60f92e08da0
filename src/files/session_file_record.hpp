#pragma once
// The whole-record check of a session read from a file: what the pages rely on beyond each
// entry's own kind, which a file written by another tool (or damaged) need not keep.

#include <array>
#include <string_view>

#include "files/session.hpp"

namespace files {

// The largest overlap the settings form can show (95 %): a stored overlap is brought into
// [0, MAX_STORED_OVERLAP] on loading, so the analyses compute with the value the form shows.
inline constexpr double MAX_STORED_OVERLAP = 0.95;

// The two ways a TPA session's transfer functions can have been measured.
inline constexpr std::array<std::string_view, 2> EXCITATIONS = {"hammer", "running"};

// Checks `session` (its files and channels already checked one by one) as a whole and brings
// its overlap into range. Throws common::UserError "Cannot read this file as an Orvane
// session." when the channels do not cover every file's columns exactly once, in file order
// and column order; when single-channel and multichannel files are mixed (check_layout's error
// kept as the cause); when `window` is none of dsp::WINDOWS, `excitation` (in a TPA session)
// none of EXCITATIONS, or `nfft` no integer of at least 2.
void check_loaded_record(Session& session);

}  // namespace files
