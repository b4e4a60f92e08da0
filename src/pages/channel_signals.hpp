#pragma once
// The channels as the page's tabs read them: which are shown, the uncalibrated signal that the
// cached spectra are computed from, and the identity of the channels' scaling that goes into
// the tabs' view ids. Channel indices are valid positions in the session's channels.

#include <cstddef>
#include <vector>

#include "common/tuple_text.hpp"
#include "files/session.hpp"

namespace pages {

// The channel record at `index`.
inline const files::ChannelRecord& channel_record(const files::Session& session, int index) {
    return session.channels[static_cast<std::size_t>(index)];
}

// The record of the file that holds channel `index`.
inline const files::FileRecord& file_record(const files::Session& session, int index) {
    return session.files[static_cast<std::size_t>(channel_record(session, index).file)];
}

// The indices of the channels whose `show` is true, in channel order.
std::vector<int> shown(const files::Session& session);

// Channel `index` as stored, never calibrated, less the mean of its whole column (taken in
// double) when the settings' `remove_mean` is true: a 1-D view into the file's samples, valid
// while the file stays in the session, never a copy. Its values are those of the column as
// stored, converted to double, minus that mean.
files::ChannelColumns raw_signal(const files::Session& session, int index);

// Channels of equal length (`indices`: of one file, or of files of the same length) side by
// side, read as raw_signal reads each: one column per index, in the order given; the means of
// the columns of one file are taken in one pass.
files::ChannelColumns raw_signals(const files::Session& session, const std::vector<int>& indices);

// The tuple of (index, cal, unit, ref) tuples of the channels, in the order given: equal for
// two lists exactly when the same channels, in the same order, have the same scaling.
common::TupleItem scaling_id(const files::Session& session, const std::vector<int>& indices);

}  // namespace pages
