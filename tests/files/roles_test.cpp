/*
 * Checks how channel labels become lists of channel indices, which of those channels may be
 * analysed together, and how the chosen ones are gathered into one matrix. Channels are numbered
 * through the whole session, file after file, and the index lists refer to that numbering. The
 * role functions first look for missing labels, then compare files, and report the first problem
 * as a user error naming the channel. signal_matrix then takes such a list, one column per entry,
 * and applies calibration and, if set, mean removal.
 */
#include "files/roles.hpp"
#include "support/user_error_text.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "common/user_error.hpp"
#include "wav_fixtures.hpp"

namespace {

using files::ChannelList;
using files::Session;
using testing_files::append_file;
using testing_files::FileSpec;
using testing_files::memory_file;
using testing_files::session_of;

using test_support::user_error_of;

TEST(ChannelsOfType, ExactLabelsOnly) {
    // a.wav holds channels 0 to 2 and b.wav 3 to 5. Channel 5 is labelled " Input" with a leading
    // space, so it matches nothing below.
    const Session s = session_of("partial", {{"a.wav", {"Input", "Output", "Input"}},
                                             {"b.wav", {"Output", "Not labelled", " Input"}}});
    EXPECT_EQ(files::channels_of_type(s, "Input"), (ChannelList{0, 2}));
    EXPECT_EQ(files::channels_of_type(s, "Output"), (ChannelList{1, 3}));
    EXPECT_TRUE(files::channels_of_type(s, "input").empty());
    EXPECT_TRUE(files::channels_of_type(s, "FRF input").empty());
}

TEST(CheckTogether, FirstChannelIsTheReference) {
    // Two channels per file: a has 0 and 1, b 2 and 3, c 4 and 5, d 6 and 7. Files without figures
    // get 8000 Hz and 16 frames, so c differs from a in rate and d by one frame.
    Session s = session_of("coherence", {{"a.wav", {"Input", "Output"}},
                                         {"b.wav", {"Output", "Output"}},
                                         {"c.wav", {"Output", "Output"}, 16000},
                                         {"d.wav", {"Output", "Output"}, 8000, 17}});
    auto check = [&](ChannelList indices) {
        return user_error_of([&] { files::check_together(s, indices); });
    };
    // A lone channel is its own reference and has nothing to disagree with.
    EXPECT_EQ(check({3}), "");
    EXPECT_EQ(check({1, 0}), "");  // one file, whatever `simultaneous` says
    EXPECT_EQ(check({0, 1, 2, 4}), "Cannot use b ch1: it is in another file than a ch1.");
    s.settings["simultaneous"] = true;
    EXPECT_EQ(check({0, 1, 2, 3}), "");
    // The first failing channel decides; later ones are not looked at.
    EXPECT_EQ(check({0, 2, 6, 4}), "Cannot use d ch1: its length differs from a ch1.");
    // The reference is the first entry of the list, not channel 0: here b ch2 is named and a plays
    // no part.
    EXPECT_EQ(check({3, 5}), "Cannot use c ch2: its sample rate differs from b ch2.");
}

TEST(PartialRoles, MessagesInTheirOrder) {
    struct Case {
        const char* label;
        std::vector<FileSpec> files;
        bool simultaneous;
        std::string message;
    };
    const std::string missing = "Set the type of at least one channel to Input and one to Output.";
    // An empty message means the roles are accepted. Where files clash, the message names the
    // first listed channel that does not fit and the reference, which is the first input: in
    // "second input in another file" that is a ch2, since a ch1 is an output.
    const Case cases[] = {
        {"no output", {{"a.wav", {"Input", "Input"}}}, false, missing},
        {"no input", {{"a.wav", {"Output", "Not labelled"}}}, false, missing},
        {"nothing labelled", {{"a.wav", {"Not labelled", "Not labelled"}}}, false, missing},
        // Roles are checked before files: the missing role wins over another file.
        {"no output, two files",
         {{"a.wav", {"Input", "Input"}}, {"b.wav", {"Input", "Input"}}},
         false,
         missing},
        {"output in another file",
         {{"a.wav", {"Input", "Input"}}, {"b.wav", {"Not labelled", "Output"}}},
         false,
         "Cannot use b ch2: it is in another file than a ch1."},
        {"second input in another file",
         {{"a.wav", {"Output", "Input"}}, {"b.wav", {"Input", "Output"}}},
         false,
         "Cannot use b ch1: it is in another file than a ch2."},
        {"simultaneous, other rate",
         {{"a.wav", {"Input", "Input"}}, {"b.wav", {"Output", "Output"}, 16000}},
         true,
         "Cannot use b ch1: its sample rate differs from a ch1."},
        {"simultaneous, same shape",
         {{"a.wav", {"Input", "Input"}}, {"b.wav", {"Output", "Output"}}},
         true,
         ""},
    };
    for (const Case& c : cases) {
        Session s = session_of("partial", c.files);
        s.settings["simultaneous"] = c.simultaneous;
        EXPECT_EQ(user_error_of([&] { files::partial_roles(s); }), c.message) << c.label;
    }

    // Labels alternate across the files, so channels 0 to 3 read Output, Input, Input, Output.
    // Both lists come out in ascending channel order, whatever file a channel belongs to.
    Session s =
        session_of("partial", {{"a.wav", {"Output", "Input"}}, {"b.wav", {"Input", "Output"}}});
    s.settings["simultaneous"] = true;
    const files::PartialRoles roles = files::partial_roles(s);
    EXPECT_EQ(roles.inputs, (ChannelList{1, 2}));
    EXPECT_EQ(roles.outputs, (ChannelList{0, 3}));
}

TEST(TpaRoles, MissingRolesAreNamedInTableOrder) {
    struct Case {
        std::vector<const char*> types;
        std::string missing;
    };
    // Plain "Input" and "Output" do not count as TPA labels, so the first case lacks all five
    // roles. In the third the channels are out of order, yet the missing roles are still listed in
    // the fixed order.
    const Case cases[] = {
        {{"Not labelled", "Operational excitation", "Input", "Output"},
         "FRF input; FRF output, indicator; FRF output, target; Operational indicator; "
         "Operational target"},
        {{"FRF input", "FRF output, indicator", "FRF output, target", "Operational indicator"},
         "Operational target"},
        {{"Operational target", "FRF output, target", "Operational indicator"},
         "FRF input; FRF output, indicator"},
    };
    for (const Case& c : cases) {
        const Session s = session_of("tpa", {{"all.wav", c.types}});
        EXPECT_EQ(user_error_of([&] { files::tpa_roles(s); }),
                  "Set the type of at least one channel to: " + c.missing + ".")
            << c.missing;
    }
}

TEST(TpaRoles, OperationalChannelsGoWithTheFirstIndicator) {
    // Channels 0 to 2 are in hammer.wav, 3 to 5 in op1.wav and 6 to 8 in op2.wav.
    const std::vector<FileSpec> files = {
        {"hammer.wav",
         {"FRF input", "FRF output, indicator", "FRF output, target"},
         8000,
         16,
         "frf"},
        {"op1.wav",
         {"Operational target", "Operational indicator", "Not labelled"},
         8000,
         16,
         "operational"},
        {"op2.wav",
         {"Operational target", "Not labelled", "Not labelled"},
         8000,
         16,
         "operational"},
    };
    Session s = session_of("tpa", files);
    // The first indicator (op1 ch2) is the reference, though a target comes before it.
    EXPECT_EQ(user_error_of([&] { files::tpa_roles(s); }),
              "Cannot use op2 ch1: it is in another file than op1 ch2.");
    // Channel 6 is op2 ch1, the one labelled channel of op2.wav. Without it the operational
    // channels share op1.wav; the FRF channels may stay in hammer.wav, as the two groups are not
    // compared with each other.
    s.channels[6].type = "Not labelled";
    const files::TpaRoles roles = files::tpa_roles(s);
    EXPECT_EQ(roles.inputs, ChannelList{0});
    EXPECT_EQ(roles.frf_indicators, ChannelList{1});
    EXPECT_EQ(roles.frf_targets, ChannelList{2});
    EXPECT_EQ(roles.indicators, ChannelList{4});
    EXPECT_EQ(roles.outputs, ChannelList{3});
}

TEST(SignalMatrix, ColumnsInListOrderCalibratedInTheSampleType) {
    // The files differ in sample rate and signal_matrix still joins them. Matching rates is left
    // to check_together, so a caller that needs them equal must run that first.
    Session s = session_of("partial",
                           {{"a.wav", {"Input", "Input"}}, {"b.wav", {"Output", "Output"}, 4000}});
    s.channels[3].cal = 0.1;
    s.channels[1].cal = 3.0;
    // memory_file holds r + 1000 c at row r, column c.
    const files::SignalMatrix m = files::signal_matrix(s, {3, 1});
    ASSERT_FALSE(m.x.is_double());
    ASSERT_EQ(m.x.rows(), 16);
    ASSERT_EQ(m.x.cols(), 2);
    EXPECT_EQ(m.fs, 8000.0);  // of the last listed channel's file
    for (int r = 0; r < 16; ++r) {
        // Exact equality holds only if the factor is narrowed to float before multiplying. A
        // product formed in double and rounded afterwards could differ in the last bit.
        EXPECT_EQ(m.x.floats()(r, 0), static_cast<float>(r + 1000) * 0.1f) << r;
        EXPECT_EQ(m.x.floats()(r, 1), static_cast<float>(r + 1000) * 3.0f) << r;
    }
    const files::SignalMatrix one = files::signal_matrix(s, {2});
    EXPECT_EQ(one.x.cols(), 1);
    EXPECT_EQ(one.fs, 4000.0);
    EXPECT_EQ(one.x.value(5, 0), 5.0);
    // An empty list is a mistake of the caller, so it raises invalid_argument and not a message
    // for the user.
    EXPECT_THROW(files::signal_matrix(s, {}), std::invalid_argument);
}

TEST(SignalMatrix, RemovedMeanIsComputedAndStoredInDoubles) {
    Session s = session_of("partial", {{"a.wav", {"Input", "Output", "Output"}}});
    s.settings["remove_mean"] = true;
    s.channels[1].cal = 0.1;
    const files::SignalMatrix m = files::signal_matrix(s, {1, 0, 2});
    // The samples are floats, yet removing the mean makes the result double.
    ASSERT_TRUE(m.x.is_double());
    for (int j = 0; j < 3; ++j) {
        double sum = 0.0;
        for (int r = 0; r < 16; ++r) sum += m.x.doubles()(r, j);
        EXPECT_NEAR(sum / 16.0, 0.0, 1e-9) << j;
    }
    // Column 0 is channel 1 (r + 1000, times 0.1 in floats), less its mean of the products.
    double mean = 0.0;
    // The order of steps matters: calibrate in float, widen, then sum. The mean is about 1007.5 *
    // 0.1 = 100.75, so row 0 becomes about -0.75. Calibrating in double instead would shift values
    // by float rounding, far more than EXPECT_DOUBLE_EQ allows.
    for (int r = 0; r < 16; ++r) mean += static_cast<double>(static_cast<float>(r + 1000) * 0.1f);
    mean /= 16.0;
    for (int r = 0; r < 16; ++r)
        EXPECT_DOUBLE_EQ(m.x.doubles()(r, 0),
                         static_cast<double>(static_cast<float>(r + 1000) * 0.1f) - mean);
}

TEST(SignalMatrix, DoubleSamplesStayDouble) {
    Session s = files::new_session("partial");
    files::DoubleMatrix x(4, 1);
    x << 0.25, 0.5, -0.125, 1.0;
    s.files.push_back(files::FileRecord{"d.wav", "/d.wav", 100.0, files::Samples(x), ""});
    append_file(s, memory_file("f.wav", 100.0, 4, 1));
    // append_file has already added f.wav's channel as 0, so this one, for file 0, gets index 1.
    // File order and channel order are thus reversed, and {1, 0} puts d.wav in the first column.
    s.channels.push_back(files::ChannelRecord{0, 0, "d", "Input", "Pa", 2.0, 1.0, true});
    s.settings["simultaneous"] = true;
    const files::SignalMatrix m = files::signal_matrix(s, {1, 0});
    ASSERT_TRUE(m.x.is_double());         // one matrix, so the wider type holds both
    EXPECT_EQ(m.x.doubles()(3, 0), 2.0);  // d.wav's 1.0 times its cal
    EXPECT_EQ(m.x.doubles()(3, 1), 3.0);  // f.wav's float 3
}

}  // namespace
