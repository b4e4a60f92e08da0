#include "files/session_file_record.hpp"

#include <algorithm>
#include <exception>
#include <string>

#include "common/user_error.hpp"
#include "dsp/spectral.hpp"
#include "files/session_setup.hpp"
#include "files/settings.hpp"

namespace files {

namespace {

[[noreturn]] void unreadable() {
    throw common::UserError(std::string(UNREADABLE_SESSION));
}

// Channel k of the list is column c of file f, walking the files in order and each file's
// columns in order: the layout add_wavs makes and every page indexes by.
void check_channel_layout(const Session& session) {
    std::size_t next = 0;
    for (std::size_t f = 0; f < session.files.size(); ++f) {
        const Index columns = session.files[f].x.cols();
        for (Index c = 0; c < columns; ++c, ++next) {
            if (next >= session.channels.size()) unreadable();
            const ChannelRecord& channel = session.channels[next];
            if (channel.file != static_cast<int>(f) || channel.column != c) unreadable();
        }
    }
    if (next != session.channels.size()) unreadable();
}

template <std::size_t N>
bool among(const std::string& text, const std::array<std::string_view, N>& allowed) {
    return std::find(allowed.begin(), allowed.end(), text) != allowed.end();
}

// The stored settings of the session's own type already have their kinds (merge_settings), so
// each reads as stored.
void check_settings(SettingsMap& settings, std::string_view type) {
    if (setting(settings, NFFT) < 2) unreadable();
    if (!among(setting(settings, WINDOW), dsp::WINDOWS)) unreadable();
    // Only a TPA session reads it; elsewhere it is a key of another program, kept as it is.
    if (type == "tpa" && !among(setting(settings, EXCITATION), EXCITATIONS)) unreadable();
    const double stored = setting(settings, OVERLAP);
    const double kept = std::clamp(stored, 0.0, MAX_STORED_OVERLAP);
    if (kept != stored) set_setting(settings, OVERLAP, kept);
}

}  // namespace

void check_loaded_record(Session& session) {
    try {
        check_layout(session.files);
    } catch (const common::UserError&) {
        throw common::UserError(std::string(UNREADABLE_SESSION), std::current_exception());
    }
    check_channel_layout(session);
    check_settings(session.settings, session.type);
}

}  // namespace files
