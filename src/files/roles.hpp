#pragma once
// Channel roles of the multi-input analyses, read from the channel type labels, the check that
// channels may be analysed together, and the calibrated signal matrices. The session is only
// read; nothing is kept between calls.

#include <string>
#include <string_view>
#include <vector>

#include "files/samples.hpp"
#include "files/session.hpp"

namespace files {

using ChannelList = std::vector<int>;  // channel indices

struct PartialRoles {
    ChannelList inputs;   // "Input"
    ChannelList outputs;  // "Output"
};

struct TpaRoles {
    ChannelList inputs;          // "FRF input"
    ChannelList frf_indicators;  // "FRF output, indicator"
    ChannelList frf_targets;     // "FRF output, target"
    ChannelList indicators;      // "Operational indicator"
    ChannelList outputs;         // "Operational target"
};

// The channels whose type is exactly `kind`, ascending.
ChannelList channels_of_type(const Session& session, std::string_view kind);

// common::UserError "Cannot use <name>: <reason>." for the first channel of `indices` (non-empty;
// the first is the reference) that may not be analysed with the reference.
void check_together(const Session& session, const ChannelList& indices);

struct SignalMatrix {
    // One row per sample, one column per listed channel: samples times cal, the product in the
    // sample type; 64-bit floats as soon as a column had its mean removed or the channels'
    // types differ.
    Samples x;
    double fs = 0.0;  // of the last listed channel's file
};

// `indices` non-empty, all of one length (the callers check it); std::invalid_argument else.
SignalMatrix signal_matrix(const Session& session, const ChannelList& indices);

// The columns of signal_matrix as views into the files' samples, each in its file's own
// sample type, nothing copied: calibrated, and less their means when the session's
// remove_mean is set. Every analysis gives on them, bit for bit, what it gives on
// signal_matrix. The same requirements and std::invalid_argument as signal_matrix.
ChannelColumns signal_columns(const Session& session, const ChannelList& indices);

// Role maps; common::UserError when a role is empty or the channels cannot go together.
PartialRoles partial_roles(const Session& session);
TpaRoles tpa_roles(const Session& session);

}  // namespace files
