/*
 * Checks how the channels of a TPA session are grouped into tests and how each test is compared
 * with the operational data. Sessions are built from lists of channel types, and channels are
 * numbered through all files in order. roles_of collects the channels by type without checks, so
 * tpa_tests and check_test can be examined alone; tpa_roles runs the whole chain and must end in
 * the same message. Most sessions hold more than one possible error or none, which pins down the
 * order of the checks.
 */
#include "files/tpa_tests.hpp"
#include "support/user_error_text.hpp"

#include <gtest/gtest.h>

#include "common/user_error.hpp"
#include "wav_fixtures.hpp"

namespace {

using files::ChannelList;
using files::Session;
using files::TpaTest;
using testing_files::FileSpec;
using testing_files::session_of;

constexpr const char* IN = "FRF input";
constexpr const char* FI = "FRF output, indicator";
constexpr const char* FT = "FRF output, target";
constexpr const char* OI = "Operational indicator";
constexpr const char* OT = "Operational target";
constexpr const char* NL = "Not labelled";

// What follows the file name in the message. It is a std::string so that a literal such as
// "h2.wav" can be put in front with a plus.
const std::string NO_INPUT_TAIL =
    " has no channel of type FRF input. Every hammer position file needs one. If the files are "
    "one recording, tick that they were recorded simultaneously.";

using test_support::user_error_of;

// The role map as tpa_roles finds it, without its checks.
files::TpaRoles roles_of(const Session& s) {
    // The values are assigned by position: inputs, indicators and targets of the transfer
    // functions, then indicators and targets of the operational data. Swapping two lines would
    // still compile, as all five are channel lists.
    return {files::channels_of_type(s, IN), files::channels_of_type(s, FI),
            files::channels_of_type(s, FT), files::channels_of_type(s, OI),
            files::channels_of_type(s, OT)};
}

// A hammer file. Rate and length can be changed to provoke a mismatch; op below has a fixed length
// of 16 rows, equal to the default here.
FileSpec frf(const char* name, std::vector<const char*> types, double fs = 8000,
             files::Index rows = 16) {
    return {name, std::move(types), fs, rows, "frf"};
}
FileSpec op(const char* name, std::vector<const char*> types, double fs = 8000) {
    return {name, std::move(types), fs, 16, "operational"};
}

TEST(TpaTests, OneTestPerHammerFile) {
    const Session s =
        session_of("tpa", {frf("h1.wav", {IN, FI, FI, FT}), frf("h2.wav", {FI, IN, FT, FI}),
                           op("op.wav", {OI, OI, OT})});
    // h1.wav holds channels 0 to 3, h2.wav 4 to 7 and op.wav 8 to 10. In h2.wav the input comes
    // second, so its test has input 5, indicators 4 and 7, and target 6: the roles follow the
    // types and not the place in the file.
    const std::vector<TpaTest> expected = {{"h1.wav", {0}, {1, 2}, {3}},
                                           {"h2.wav", {5}, {4, 7}, {6}}};
    EXPECT_EQ(files::tpa_tests(s, roles_of(s)), expected);
    EXPECT_EQ(files::tpa_roles(s).inputs, (ChannelList{0, 5}));
    EXPECT_EQ(files::file_of(s, 6), 1);
    EXPECT_EQ(files::file_of(s, 8), 2);
}

TEST(TpaTests, TestsAreCheckedInListOrder) {
    Session s = session_of("tpa", {frf("h1.wav", {IN, FI, FI, FT}), frf("h2.wav", {IN, FI, NL, FT}),
                                   op("op.wav", {OI, OI, OT})});
    // h1.wav fits the operational data with two indicators each, so the first error is the count
    // in h2.wav.
    EXPECT_EQ(user_error_of([&] { files::tpa_roles(s); }),
              "The number of indicator channels differs: 1 in h2.wav, 2 in the operational data.");
    // Channel 1 is the first indicator of h1.wav. Its unit error now comes before the count error
    // of h2.wav, which is still there: one test is checked completely before the next.
    s.channels[1].unit = "g";
    EXPECT_EQ(user_error_of([&] { files::tpa_roles(s); }),
              "h1 ch2 [g] and op ch1 [FS] are the same indicator, so they need the same unit.");
}

TEST(TpaTests, FileWithoutInputNeedsSimultaneousFiles) {
    // Both h2 and h3 lack an input; the lower file index is named. The operational data would
    // also fail the test checks, which come later.
    Session s = session_of("tpa", {frf("h1.wav", {IN, FI, FT}), frf("h2.wav", {FI, FT}),
                                   frf("h3.wav", {FI, FT}), op("op.wav", {OI, OI, OI, OT})});
    EXPECT_EQ(user_error_of([&] { files::tpa_tests(s, roles_of(s)); }), "h2.wav" + NO_INPUT_TAIL);
    EXPECT_EQ(user_error_of([&] { files::tpa_roles(s); }), "h2.wav" + NO_INPUT_TAIL);

    // One recording: a single test with every transfer-function channel.
    s.settings["simultaneous"] = true;
    const std::vector<TpaTest> one = files::tpa_tests(s, roles_of(s));
    // The channels of the three files are pooled by role: h1.wav has 0 to 2, h2.wav 3 and 4,
    // h3.wav 5 and 6. No single file stands for the test any more, so its label is a general
    // phrase.
    EXPECT_EQ(one,
              (std::vector<TpaTest>{{"the transfer function data", {0}, {1, 3, 5}, {2, 4, 6}}}));
    // The three pooled indicators now match the three operational ones, so the check goes on to
    // the targets, three against one.
    EXPECT_EQ(user_error_of([&] { files::tpa_roles(s); }),
              "The number of target channels differs: 3 in the transfer function data, 1 in the "
              "operational data.");
}

TEST(TpaTests, SimultaneousFilesMustFitTheFirstInput) {
    const Session s = [] {
        Session made =
            session_of("tpa", {frf("h1.wav", {IN, FI}), frf("h2.wav", {FI, FT}, 8000, 17),
                               op("op.wav", {OI, OI, OT})});
        made.settings["simultaneous"] = true;
        return made;
    }();
    // h2.wav has 17 rows against the 16 of h1.wav. Pooled files are used as one recording, so
    // their lengths must agree with that of the input.
    EXPECT_EQ(user_error_of([&] { files::tpa_tests(s, roles_of(s)); }),
              "Cannot use h2 ch1: its length differs from h1 ch1.");
    // Every used file holds an input: one test per file, and `simultaneous` is not read.
    Session each = session_of(
        "tpa", {frf("h1.wav", {IN, FI}), frf("h2.wav", {IN, FI}, 16000, 17), op("op.wav", {OI})});
    // The two files differ in rate and length, which does not matter while each is a test of its
    // own. A text in place of the flag changes nothing here either.
    each.settings["simultaneous"] = "not even a flag";
    EXPECT_EQ(files::tpa_tests(each, roles_of(each)).size(), 2u);
}

TEST(CheckTest, MessagesInTheirOrder) {
    struct Case {
        const char* label;
        std::vector<const char*> hammer;  // h1.wav's types
        std::vector<const char*> operational;
        std::vector<std::pair<int, const char*>> units;  // channel index, unit
        double hammer_fs;
        double operational_fs;
        std::string message;
    };
    // Channels: h1.wav first, then op.wav.
    const Case cases[] = {
        {"all fit", {IN, FI, FI, FT}, {OI, OI, OT}, {{0, "N"}}, 48000, 48000, ""},
        {"indicator count", {IN, FI, FI, FT}, {OI, OI, OI, OT}, {}, 48000, 48000,
         "The number of indicator channels differs: 2 in h1.wav, 3 in the operational data."},
        {"indicator count before everything else", {IN, FI, FT, FT}, {OI, OI, OT}, {{1, "g"}},
         8000, 48000,
         "The number of indicator channels differs: 1 in h1.wav, 2 in the operational data."},
        {"no target in the test", {IN, FI, FI}, {OI, OI, OT}, {}, 48000, 48000,
         "The number of target channels differs: 0 in h1.wav, 1 in the operational data."},
        {"indicator unit", {IN, FI, FT}, {OI, OT}, {{1, "g"}, {3, "m/s²"}}, 48000, 48000,
         "h1 ch2 [g] and op ch1 [m/s²] are the same indicator, so they need the same unit."},
        {"units paired by position", {IN, FI, FI, FT}, {OI, OI, OT},
         {{1, "g"}, {2, "Pa"}, {4, "Pa"}, {5, "g"}}, 48000, 48000,
         "h1 ch2 [g] and op ch1 [Pa] are the same indicator, so they need the same unit."},
        {"indicator unit before target count", {IN, FI, FI}, {OI, OI, OT}, {{2, "g"}}, 48000,
         48000, "h1 ch3 [g] and op ch2 [FS] are the same indicator, so they need the same unit."},
        {"target unit before sample rate", {IN, FI, FT}, {OI, OT}, {{2, "Pa"}}, 48000, 51200,
         "h1 ch3 [Pa] and op ch2 [FS] are the same target, so they need the same unit."},
        {"sample rates", {IN, FI, FT}, {OI, OT}, {}, 48000, 51200,
         "Sample rates differ: 48000 Hz in h1.wav, 51200 Hz in the operational data. They need "
         "the same sample rate."},
        {"sample rates in six digits", {IN, FI, FT}, {OI, OT}, {}, 8000.5, 1e6,
         "Sample rates differ: 8000.5 Hz in h1.wav, 1e+06 Hz in the operational data. They need "
         "the same sample rate."},
    };
    for (const Case& c : cases) {
        Session s = session_of("tpa", {frf("h1.wav", c.hammer, c.hammer_fs),
                                       op("op.wav", c.operational, c.operational_fs)});
        // The index runs over both files. With three hammer channels, index 3 is the first channel
        // of op.wav.
        for (const auto& [index, unit] : c.units)
            s.channels[static_cast<std::size_t>(index)].unit = unit;
        const files::TpaRoles roles = roles_of(s);
        const std::vector<TpaTest> tests = files::tpa_tests(s, roles);
        // An assertion that ends the test, because tests[0] is read next.
        ASSERT_EQ(tests.size(), 1u) << c.label;
        EXPECT_EQ(user_error_of([&] { files::check_test(s, tests[0], roles); }), c.message) << c.label;
        // Where every role has a channel, tpa_roles ends in the same message, or passes.
        const bool complete = !roles.frf_targets.empty() && !roles.outputs.empty();
        // The two cases whose hammer file has no FRF target, "no target in the test" and
        // "indicator unit before target count", are left out here.
        if (complete) {
            EXPECT_EQ(user_error_of([&] { files::tpa_roles(s); }), c.message) << c.label;
        }
    }
}

}  // namespace
