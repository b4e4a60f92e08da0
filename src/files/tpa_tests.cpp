/*
 * Splits the transfer function channels of a session into tests and compares a test with the
 * operational channels. tpa_tests groups the channels by file, or puts them all into one test when
 * a used file has no input and the session is marked simultaneous. check_test takes one such test
 * and pairs its channels with the operational ones by position, so the order within the role lists
 * matters from start to end.
 */
#include "files/tpa_tests.hpp"

#include <algorithm>
#include <set>

#include "common/format.hpp"
#include "common/user_error.hpp"
#include "files/settings.hpp"

namespace files {

// The index is not checked: `channel` must lie within the session's channel list.
int file_of(const Session& session, int channel) {
    return session.channels[static_cast<std::size_t>(channel)].file;
}

namespace {

// Keeps the order of `list`, which check_part relies on when it pairs channels by position.
ChannelList on_file(const Session& session, const ChannelList& list, int file) {
    ChannelList out;
    for (int c : list)
        if (file_of(session, c) == file) out.push_back(c);
    return out;
}

const ChannelRecord& channel(const Session& session, int index) {
    return session.channels[static_cast<std::size_t>(index)];
}

void check_part(const Session& session, const TpaTest& test, const ChannelList& ours,
                const ChannelList& operational, const std::string& word) {
    // Must come before the loop, which uses positions of `ours` to index `operational`.
    if (ours.size() != operational.size())
        throw common::UserError("The number of " + word + " channels differs: " +
                                std::to_string(ours.size()) + " in " + test.name + ", " +
                                std::to_string(operational.size()) + " in the operational data.");
    for (std::size_t i = 0; i < ours.size(); ++i) {
        const ChannelRecord& a = channel(session, ours[i]);
        const ChannelRecord& b = channel(session, operational[i]);
        if (a.unit != b.unit)
            throw common::UserError(a.name + " [" + a.unit + "] and " + b.name + " [" + b.unit +
                                    "] are the same " + word + ", so they need the same unit.");
    }
}

}  // namespace

std::vector<TpaTest> tpa_tests(const Session& session, const TpaRoles& roles) {
    const ChannelList& inputs = roles.inputs;
    const ChannelList& indicators = roles.frf_indicators;
    const ChannelList& targets = roles.frf_targets;

    std::set<int> used;  // ascending file indices
    for (const ChannelList* part : {&inputs, &indicators, &targets})
        for (int c : *part) used.insert(file_of(session, c));
    std::set<int> with_input;
    for (int c : inputs) with_input.insert(file_of(session, c));
    // The set ascends, so this finds the lowest such file: with inputs on file 0 and targets on
    // files 0 and 2, it is file 2.
    const auto without_input =
        std::find_if(used.begin(), used.end(), [&](int f) { return !with_input.count(f); });

    if (without_input != used.end()) {
        if (!setting(session.settings, SIMULTANEOUS))
            throw common::UserError(
                session.files[static_cast<std::size_t>(*without_input)].name +
                " has no channel of type FRF input. Every hammer position file needs one. If the "
                "files are one recording, tick that they were recorded simultaneously.");
        // Inputs are non-empty by precondition, so the channels span at least two files here.
        ChannelList all = inputs;
        all.insert(all.end(), indicators.begin(), indicators.end());
        all.insert(all.end(), targets.begin(), targets.end());
        check_together(session, all);
        return {TpaTest{"the transfer function data", inputs, indicators, targets}};
    }

    // Each used file has an input here, so no test gets an empty input list, which check_test
    // needs. The simultaneous flag plays no part: files marked so are still split when each has
    // its own input.
    std::vector<TpaTest> tests;
    for (int f : used)
        tests.push_back(TpaTest{session.files[static_cast<std::size_t>(f)].name,
                                on_file(session, inputs, f), on_file(session, indicators, f),
                                on_file(session, targets, f)});
    return tests;
}

void check_test(const Session& session, const TpaTest& test, const TpaRoles& roles) {
    check_part(session, test, test.indicators, roles.indicators, "indicator");
    check_part(session, test, test.targets, roles.outputs, "target");
    // The file of the first input gives the rate of the whole test, and that of the first
    // operational indicator the other side; both lists must be non-empty.
    const double ours = session.files[static_cast<std::size_t>(file_of(session, test.inputs.front()))].fs;
    const double theirs =
        session.files[static_cast<std::size_t>(file_of(session, roles.indicators.front()))].fs;
    if (ours != theirs)
        throw common::UserError("Sample rates differ: " + common::format_g(ours, 6) + " Hz in " +
                                test.name + ", " + common::format_g(theirs, 6) +
                                " Hz in the operational data. They need the same sample rate.");
}

}  // namespace files
