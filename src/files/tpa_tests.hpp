#pragma once
// Transfer-function tests of a TPA session: the transfer-function channels measured together
// (one hammer position file each, or one simultaneous recording), and their checks against the
// operational data.

#include <string>
#include <vector>

#include "files/roles.hpp"
#include "files/session.hpp"

namespace files {

struct TpaTest {
    std::string name;  // file name, or "the transfer function data"
    ChannelList inputs;
    ChannelList indicators;
    ChannelList targets;

    bool operator==(const TpaTest&) const = default;
};

// The file index of channel `channel`.
int file_of(const Session& session, int channel);

// The tests of `roles` (its inputs non-empty); common::UserError when a used file lacks an FRF
// input and the files are not marked simultaneous, or check_together fails.
std::vector<TpaTest> tpa_tests(const Session& session, const TpaRoles& roles);

// common::UserError when the test's indicator or target counts or units differ from the
// operational ones, or its sample rate does.
void check_test(const Session& session, const TpaTest& test, const TpaRoles& roles);

}  // namespace files
