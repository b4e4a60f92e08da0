// The partial coherence computation of the page: its roles and messages, its quality note, and
// its values through views of the recordings against signal_matrix copies of them.

#include "pages/partial_solution.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "contribution_fixture.hpp"
#include "files/settings.hpp"
#include "support/user_error_text.hpp"

namespace {

using contribution_testing::IN;
using contribution_testing::NL;
using contribution_testing::OUT;
using contribution_testing::same_bits;
using files::Session;
using test_support::user_error_of;

// Runs solve_partial() on sessions built in memory and checks the channel roles, the number of
// averages, the quality note, the refusal messages and the agreement of two ways to read the
// samples. Each test first finishes the channels and settings of its session and only then calls
// settings_of(), so that the solver gets the values just set. The two tables at namespace scope
// hold one case per row, and each row gets a new session, so no row affects the next.
pages::SolveSettings settings_of(const Session& s) { return pages::solve_settings(s); }

TEST(PartialSolution, TheRolesAndTheContributionsOfTheirSignals)
{
    Session s = contribution_testing::partial_session({IN, NL, IN, OUT});
    const auto solution = pages::solve_partial(s, settings_of(s));
    // The lists hold channel indices of the session, so the NL channel at index 1 leaves a gap and
    // appears in neither list.
    EXPECT_EQ(solution->inputs(), (files::ChannelList{0, 2}));
    EXPECT_EQ(solution->outputs(), (files::ChannelList{3}));
    // Blocks of 256 that overlap by half advance by 128, so 4096 samples give (4096 - 256) / 128 +
    // 1 = 31 averages.
    EXPECT_EQ(solution->record.navg, 31);
    EXPECT_EQ(solution->record.sources.rows(), 2);
    EXPECT_EQ(solution->record.f[1], 8000.0 / 256);
}

TEST(PartialSolution, TheQualityNoteGivesTheAveragesAndTheLineSpacing)
{
    // One block of 4096 and 39 further steps of half a block make 40 averages. The line spacing is
    // 8000 / 4096 = 1.953 Hz.
    Session s = contribution_testing::partial_session({IN, OUT}, 4096 + 39 * 2048);
    files::set_setting(s.settings, files::NFFT, 4096);
    const auto solution = pages::solve_partial(s, settings_of(s));
    EXPECT_EQ(pages::partial_quality_notes(solution->record),
              (std::vector<std::string>{"40 averages, Δf = 1.953 Hz."}));
}

// One refused case: edit spoils a valid session of two inputs and one output, and message is the
// whole text expected, not a part of it.
struct Refusal {
    const char* why;
    std::function<void(Session&)> edit;
    std::string message;
};

const Refusal REFUSALS[] = {
    {"no output", [](Session& s) { s.channels[2].type = NL; },
     "Set the type of at least one channel to Input and one to Output."},
    {"an output in another file",
     [](Session& s) {
         // The session keeps its own output; the added one alone causes the refusal, as the files
         // are not marked as recorded simultaneously.
         contribution_testing::add_file(
             s, "other.wav", contribution_testing::mixed_recording(4096, 0, 1, 9), {OUT});
     },
     "Cannot use other: it is in another file than rec ch1."},
    {"too few blocks for the inputs",
     [](Session& s) { files::set_setting(s.settings, files::NFFT, 4096); },
     "Recording: 1 averages are too few for 2 inputs, at least 3 are needed. Use a smaller "
     "block size."},
    {"a block longer than the recording",
     [](Session& s) { files::set_setting(s.settings, files::NFFT, 8192); },
     "Signal has 4096 samples, shorter than one block of 8192. Use a smaller block size."},
};

TEST(PartialSolution, RefusesWithTheMessagesOfTheRolesAndTheComputation)
{
    for (const Refusal& row : REFUSALS) {
        Session s = contribution_testing::partial_session({IN, IN, OUT});
        row.edit(s);
        // settings_of() runs inside the lambda, after the edit, so the solver sees the changed
        // block size and an error from reading the settings would be caught as well.
        EXPECT_EQ(user_error_of([&] { pages::solve_partial(s, settings_of(s)); }), row.message)
            << row.why;
    }
}

TEST(PartialSolution, FilesRecordedTogetherMayShareInputsAndOutputs)
{
    Session s = contribution_testing::partial_session({IN, IN});
    contribution_testing::add_file(s, "other.wav",
                                   contribution_testing::mixed_recording(4096, 0, 1, 9), {OUT});
    // Without this setting the session would be refused like the row "an output in another file"
    // above. The added output gets index 2, after the two inputs.
    files::set_setting(s.settings, files::SIMULTANEOUS, true);
    EXPECT_EQ(pages::solve_partial(s, settings_of(s))->outputs(), (files::ChannelList{2}));
}

// Inputs and outputs lie in two files, so each side can hold floats or doubles independently of
// the other.
struct Layout {
    const char* why;
    bool inputs_doubles;
    bool outputs_doubles;
    bool remove_mean;
};

const Layout LAYOUTS[] = {
    {"float files", false, false, false},
    {"float files, mean removed", false, false, true},
    {"double files, mean removed", true, true, true},
    {"float inputs and double outputs", false, true, false},
    {"double inputs and float outputs, mean removed", true, false, true},
};

TEST(PartialSolution, ViewsOfTheRecordingsGiveWhatSignalMatrixCopiesGive)
{
    for (const Layout& row : LAYOUTS) {
        Session s = files::new_session("partial");
        // One matrix of five columns feeds both files: the first three columns are the inputs, the
        // last two the outputs.
        const files::DoubleMatrix x = contribution_testing::mixed_recording(4096, 3, 2, 21);
        contribution_testing::add_file(s, "in.wav", x.leftCols(3), {IN, IN, IN},
                                       row.inputs_doubles);
        contribution_testing::add_file(s, "out.wav", x.rightCols(2), {OUT, OUT},
                                       row.outputs_doubles);
        // Channel 1 is an input and channel 4 the second output. With factors other than 1 on both
        // sides, a reading path that left out the calibration would give different results.
        s.channels[1].cal = 0.37;
        s.channels[4].cal = 9.81;
        files::set_setting(s.settings, files::NFFT, 256);
        // Needed because the inputs and outputs are in separate files; otherwise the solver
        // refuses the session.
        files::set_setting(s.settings, files::SIMULTANEOUS, true);
        files::set_setting(s.settings, files::REMOVE_MEAN, row.remove_mean);

        contribution_testing::MatrixReader copies(s);
        const auto views = pages::solve_partial(s, settings_of(s));
        // The third argument replaces the default way of reading samples; session and settings are
        // the same, so a difference can only come from the reading.
        const auto copied = pages::solve_partial(s, settings_of(s), copies.reader());
        // No tolerance is allowed, so even a change in the order of the arithmetic on one path can
        // fail here. The label names the layout that differs.
        EXPECT_TRUE(same_bits(views->record.H, copied->record.H)) << row.why;
        EXPECT_TRUE(same_bits(views->record.measured, copied->record.measured)) << row.why;
        EXPECT_TRUE(same_bits(views->record.total, copied->record.total)) << row.why;
        EXPECT_TRUE(same_bits(views->record.sources, copied->record.sources)) << row.why;
        EXPECT_EQ(views->record.navg, copied->record.navg) << row.why;
    }
}

}  // namespace
