// The TPA computation of the page: one set of transfer functions per test (hammer hits or
// running excitation) with its note, the tests' names before their errors, the quality notes,
// and its values through views of the recordings against signal_matrix copies of them.

#include "pages/tpa_solution.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "common/user_error.hpp"
#include "contribution_fixture.hpp"
#include "files/settings.hpp"
#include "support/user_error_text.hpp"

namespace {

using contribution_testing::add_file;
using contribution_testing::FI_IN;
using contribution_testing::FI_IND;
using contribution_testing::FI_TGT;
using contribution_testing::hammer_recording;
using contribution_testing::NL;
using contribution_testing::OP_IND;
using contribution_testing::OP_TGT;
using contribution_testing::operational_recording;
using contribution_testing::same_bits;
using contribution_testing::tpa_session;
using files::Index;
using files::Session;
using test_support::user_error_of;

using Notes = std::vector<std::string>;

// Begins with a space because it is appended straight to a hit count. It must stay above
// HAMMER_NOTES, which uses it: objects at namespace scope in one file are initialized in the order
// of their definitions.
const std::string WARNING =
    " (WARNING: response still strong or noisy at the block end, try a larger block)";
constexpr double INF = std::numeric_limits<double>::infinity();

std::shared_ptr<const pages::TpaSolution> solve(const Session& s)
{
    // The settings are taken from the session at each call, so a changed setting counts only if it
    // is made before solve.
    return pages::solve_tpa(s, pages::solve_settings(s));
}

void set_excitation(Session& s, const char* excitation)
{
    files::set_setting(s.settings, files::EXCITATION, excitation);
}

TEST(TpaSolution, HammerFilesGiveOneInputEachAndANoteOfTheirHits)
{
    const Session s = tpa_session();
    const auto solution = solve(s);
    EXPECT_EQ(solution->record.notes, (Notes{"h1.wav: 11 hits", "h2.wav: 11 hits"}));
    // The hammer files have four channels each, 0 to 3 and 4 to 7, with the hammer first. The
    // operational file follows with 8 to 10, and its last channel is the target.
    EXPECT_EQ(solution->inputs(), (files::ChannelList{0, 4}));
    EXPECT_EQ(solution->outputs(), (files::ChannelList{10}));
    EXPECT_EQ(solution->record.H_indicator.rows(), 2) << "the tests joined along the inputs";
    EXPECT_EQ(solution->record.H_indicator.cols(), 2);
    EXPECT_EQ(solution->record.H_target.cols(), 1);
    EXPECT_EQ(solution->record.navg_op, 63);
}

TEST(TpaSolution, TheHitCountIsSingularForOneHit)
{
    // Shorter hammer recordings hold fewer hits: 2600 rows leave three, 1200 rows one, where the
    // note drops the plural s.
    EXPECT_EQ(solve(tpa_session({.hits_rows = 2600}))->record.notes,
              (Notes{"h1.wav: 3 hits", "h2.wav: 3 hits"}));
    EXPECT_EQ(solve(tpa_session({.hits_rows = 1200}))->record.notes,
              (Notes{"h1.wav: 1 hit", "h2.wav: 1 hit"}));
}

TEST(TpaSolution, AResponseStillRingingAtTheBlockEndIsWarnedOf)
{
    Session s = tpa_session();
    files::DoubleMatrix x = hammer_recording(8192, 3, 0.3, 11);
    // Column 3 is the target of h1.wav. A sine of 0.05 rad per sample has a period of about 126
    // samples and does not decay, so a block of 256 ends with the response at full strength.
    // h2.wav is left alone and keeps its plain note.
    for (Index r = 0; r < x.rows(); ++r)
        x(r, 3) = std::sin(0.05 * static_cast<double>(r));
    s.files[0].x = files::Samples(files::FloatMatrix(x.cast<float>()));
    EXPECT_EQ(solve(s)->record.notes, (Notes{"h1.wav: 11 hits" + WARNING, "h2.wav: 11 hits"}));
}

struct HammerNote {
    std::size_t hits;
    double tail;
    std::string note;
};

// The warning depends on the tail alone, whatever the count: 0.1 passes and 0.11 does not, both
// with two hits.
const HammerNote HAMMER_NOTES[] = {
    {3, 0.05, "3 hits"},
    {1, 0.0, "1 hit"},
    {2, 0.1, "2 hits"},  // the limit itself is no warning
    {2, 0.11, "2 hits" + WARNING},
    {1, 1.0, "1 hit" + WARNING},
};

TEST(TpaSolution, AHammerNoteWarnsOfAStrongTail)
{
    for (const HammerNote& row : HAMMER_NOTES)
        EXPECT_EQ(pages::hammer_note(row.hits, row.tail), row.note) << row.tail;
    EXPECT_EQ(pages::averages_note(47), "47 averages");
}

TEST(TpaSolution, ATestWithTwoInputsUsesRunningExcitationEvenWithHammerChosen)
{
    // h1.wav holds two inputs, so hit detection is used for h2.wav alone. The three indicators are
    // needed because the tests add up to three inputs, and the analysis refuses fewer indicators
    // than inputs.
    Session s = files::new_session("tpa");
    add_file(s, "h1.wav", hammer_recording(8192, 5, 0.3, 31),
             {FI_IN, FI_IN, FI_IND, FI_IND, FI_IND, FI_TGT}, false, "frf");
    add_file(s, "h2.wav", hammer_recording(8192, 4, 0.7, 32),
             {FI_IN, FI_IND, FI_IND, FI_IND, FI_TGT}, false, "frf");
    add_file(s, "op.wav", operational_recording(8192, 3, 1, 33), {OP_IND, OP_IND, OP_IND, OP_TGT},
             false, "operational");
    files::set_setting(s.settings, files::NFFT, contribution_testing::NFFT);
    // With blocks of 256 samples that advance by 128, a recording of 8192 samples gives (8192 -
    // 256) / 128 + 1 = 63 averages.
    EXPECT_EQ(solve(s)->record.notes, (Notes{"h1.wav: 63 averages", "h2.wav: 11 hits"}));
    set_excitation(s, "running");
    EXPECT_EQ(solve(s)->record.notes, (Notes{"h1.wav: 63 averages", "h2.wav: 63 averages"}))
        << "shaker or noise: every test";
}

TEST(TpaSolution, FilesRecordedTogetherAreOneTestNamedTheTransferFunctionData)
{
    Session s = files::new_session("tpa");
    // Neither file is a test by itself: h1.wav has the hammer and the indicators but no target,
    // h2.wav the target but no input. Only the SIMULTANEOUS setting below joins them, and the note
    // then names the data as a whole instead of one file.
    add_file(s, "h1.wav", hammer_recording(8192, 2, 0.3, 41), {FI_IN, FI_IND, FI_IND}, false,
             "frf");
    add_file(s, "h2.wav", hammer_recording(8192, 1, 0.5, 42), {NL, FI_TGT}, false, "frf");
    add_file(s, "op.wav", operational_recording(8192, 2, 1, 43), {OP_IND, OP_IND, OP_TGT}, false,
             "operational");
    files::set_setting(s.settings, files::NFFT, contribution_testing::NFFT);
    files::set_setting(s.settings, files::SIMULTANEOUS, true);
    EXPECT_EQ(solve(s)->record.notes, (Notes{"the transfer function data: 11 hits"}));
}

struct Refusal {
    const char* why;
    std::function<void(Session&)> edit;
    std::string message;
};

// The message without a test name, so that one text serves both the prefixed error and its cause.
// The time follows from the block: 256 samples at 8000 Hz are 0.032 s. REFUSALS is built from it
// and has to come later.
const std::string NO_HIT =
    "No usable hammer hit found. Each hit needs 256 samples (0.032 s) without a second hit. Use "
    "a smaller block size, or check which channel is the hammer.";

// Replaces file `index`'s samples.
void set_samples(Session& s, int index, const files::DoubleMatrix& x)
{
    // The channel records stay as they are, so x needs as many columns as the file has channels.
    // The samples are stored as floats, whatever the file held before.
    s.files[static_cast<std::size_t>(index)].x =
        files::Samples(files::FloatMatrix(x.cast<float>()));
}

// Each edit is applied to a fresh tpa_session. Errors met while working on one test's transfer
// functions carry its file name in front; the last two rows concern the session as a whole and
// keep their message bare.
const Refusal REFUSALS[] = {
    {"a hammer file without a usable hit",
     [](Session& s) {
         files::DoubleMatrix x = hammer_recording(8192, 3, 0.7, 12);
         // A constant hammer signal has no rise that could count as a hit.
         x.col(0).setConstant(0.25);
         set_samples(s, 1, x);
     },
     "h2.wav: " + NO_HIT},
    {"a running test with one block",
     [](Session& s) {
         set_excitation(s, "running");
         // 300 samples hold one block of 256, as a second would end at 384. One average is then
         // too few even for a single input.
         set_samples(s, 0, hammer_recording(300, 3, 0.3, 11));
     },
     "h1.wav: Transfer function data: 1 averages are too few for 1 inputs, at least 2 are "
     "needed. Use a smaller block size."},
    {"a running test shorter than a block",
     [](Session& s) {
         set_excitation(s, "running");
         set_samples(s, 0, hammer_recording(200, 3, 0.3, 11));
     },
     "h1.wav: Signal has 200 samples, shorter than one block of 256. Use a smaller block size."},
    {"a missing role: the roles' own message", [](Session& s) { s.channels[10].type = NL; },
     "Set the type of at least one channel to: Operational target."},
    {"more inputs than indicators: the analysis' own message",
     [](Session& s) {
         // Takes the second indicator out of both tests and the operation alike, which leaves one
         // indicator for two inputs.
         s.channels[2].type = NL;
         s.channels[6].type = NL;
         s.channels[9].type = NL;
     },
     "TPA needs at least as many indicators as inputs: now 1 indicators, 2 inputs."},
};

TEST(TpaSolution, ErrorsOfATestsTransferFunctionsNameTheTest)
{
    for (const Refusal& row : REFUSALS) {
        Session s = tpa_session();
        row.edit(s);
        EXPECT_EQ(user_error_of([&] { solve(s); }), row.message) << row.why;
    }
}

TEST(TpaSolution, TheReplacedErrorIsKeptAsCause)
{
    Session s = tpa_session();
    files::DoubleMatrix x = hammer_recording(8192, 3, 0.3, 11);
    x.col(0).setZero();
    set_samples(s, 0, x);
    try {
        solve(s);
        // FAIL returns from the test body, so a solve that does not throw ends here.
        FAIL() << "no error";
    } catch (const common::UserError& error) {
        EXPECT_EQ(std::string(error.what()), "h1.wav: " + NO_HIT);
        // The outer error adds the test's name; rethrowing its cause must bring back the text
        // without it.
        EXPECT_EQ(user_error_of([&] { std::rethrow_exception(error.cause()); }), NO_HIT);
    }
}

// --- quality notes ------------------------------------------------------------------------

// A record of `condition` over lines fs / nfft apart, with the given operational blocks and
// test notes.
pages::TpaRecord record_of(std::vector<double> condition, double spacing, Notes notes,
                           dsp::Index navg_op = 47)
{
    pages::TpaRecord record;
    const auto lines = static_cast<Eigen::Index>(condition.size());
    // Line i lies at i * spacing, starting from 0 Hz, so an index into condition gives the
    // frequency a note should name.
    record.f = Eigen::VectorXd::LinSpaced(lines, 0.0, spacing * static_cast<double>(lines - 1));
    record.condition = Eigen::Map<const Eigen::VectorXd>(condition.data(), lines);
    record.navg_op = navg_op;
    record.notes = std::move(notes);
    return record;
}

TEST(TpaQualityNotes, TheOperationNoteGivesTheMedianAndHighestConditionNumber)
{
    std::vector<double> condition(2049, 3.21);
    condition[632] = 18.26;  // 1234.375 Hz
    condition[900] = 18.26;  // as high, later: the first is named
    condition[0] = 1.0;
    const pages::TpaRecord record = record_of(condition, 8000.0 / 4096, {"h1.wav: 3 hits"});
    EXPECT_EQ(pages::tpa_quality_notes(record),
              (Notes{"Operation: 47 averages, Δf = 1.953 Hz. Condition number of the inversion: "
                     "median 3.21, highest 18.3 at 1234.4 Hz (1 is ideal).",
                     "h1.wav: 3 hits"}));
}

struct Median {
    const char* why;
    std::vector<double> condition;
    std::string median;
    std::string highest;  // "<value> at <frequency>"
};

// The lines are 10 Hz apart, so index 3 reads "at 30". For an even count the middle two are
// averaged: 2 and 5 give 3.5, while 2 and infinity give infinity. In the last row the middle two
// are 1e308 and 1.5e308, whose sum exceeds the largest double although their mean, 1.25e308, does
// not.
const Median MEDIANS[] = {
    {"odd count", {4.0, 1.0, 2.0}, "2", "4 at 0"},
    {"even count: the mean of the middle two", {1.0, 2.0, 5.0, 9.0}, "3.5", "9 at 30"},
    {"infinite lines: the first is the highest", {1.0, INF, 2.0, INF, 3.0}, "3", "inf at 10"},
    {"an infinite middle value", {1.0, INF, INF}, "inf", "inf at 10"},
    {"half of the middle two infinite", {1.0, 2.0, INF, INF}, "inf", "inf at 20"},
    {"two huge middle values do not overflow",
     {1e308, 1.5e308, 1.7e308, 1.0},
     "1.25e+308",
     "1.7e+308 at 20"},
};

TEST(TpaQualityNotes, InfiniteConditionNumbersReadInf)
{
    for (const Median& row : MEDIANS) {
        // Without test notes the operation note stands alone, hence the single entry asserted
        // next.
        const Notes notes = pages::tpa_quality_notes(record_of(row.condition, 10.0, {}, 3));
        ASSERT_EQ(notes.size(), 1u) << row.why;
        EXPECT_EQ(notes[0],
                  "Operation: 3 averages, Δf = 10 Hz. Condition number of the "
                  "inversion: median " +
                      row.median + ", highest " + row.highest + " Hz (1 is ideal).")
            << row.why;
    }
}

TEST(TpaQualityNotes, TestNotesWithAWarningComeFirstEachGroupInItsOrder)
{
    const Notes tests = {"a.wav: 3 hits", "b.wav: 2 hits" + WARNING, "c.wav: 47 averages",
                         "d.wav: 1 hit" + WARNING};
    const Notes notes = pages::tpa_quality_notes(record_of({1.0, 1.0}, 10.0, tests));
    // The first entry is the operation note and is skipped. The warned tests b and d move ahead of
    // a and c, and neither pair is reordered within itself.
    EXPECT_EQ(Notes(notes.begin() + 1, notes.end()),
              (Notes{tests[1], tests[3], tests[0], tests[2]}));
}

// --- views and copies ---------------------------------------------------------------------

struct Layout {
    const char* why;
    contribution_testing::TpaSpec spec;
    bool remove_mean;
    const char* excitation;
};

// The spec gives the rows of the hammer files, then whether the tests and whether the operation
// are stored as doubles. The rows mix both storage types with both excitations, with and without
// mean removal.
const Layout LAYOUTS[] = {
    {"float files, hammer hits", {}, false, "hammer"},
    {"float files, mean removed, running", {}, true, "running"},
    {"double files, mean removed, hammer hits", {8192, true, true}, true, "hammer"},
    {"float tests, double operation", {8192, false, true}, false, "running"},
    {"double tests, float operation, mean removed", {8192, true, false}, true, "hammer"},
};

TEST(TpaSolution, ViewsOfTheRecordingsGiveWhatSignalMatrixCopiesGive)
{
    for (const Layout& row : LAYOUTS) {
        Session s = tpa_session(row.spec);
        // One channel in each of the three files gets a factor other than a power of two, so
        // scaling the samples involves rounding, and a view that rounds unlike the copy can show
        // up in the results.
        s.channels[0].cal = 0.37;
        s.channels[5].cal = 9.81;
        s.channels[9].cal = 2.5e3;
        files::set_setting(s.settings, files::REMOVE_MEAN, row.remove_mean);
        set_excitation(s, row.excitation);

        // Built after the last edit to the session, so that the copies and the views start from
        // the same calibrations and settings.
        contribution_testing::MatrixReader copies(s);
        const auto views = solve(s);
        const auto copied = pages::solve_tpa(s, pages::solve_settings(s), copies.reader());
        const pages::TpaRecord& a = views->record;
        const pages::TpaRecord& b = copied->record;
        // No tolerance is allowed: reading in place has to lead to the very same numbers as
        // copying first, from the transfer functions through to the condition numbers.
        EXPECT_TRUE(same_bits(a.H_indicator, b.H_indicator)) << row.why;
        EXPECT_TRUE(same_bits(a.H_target, b.H_target)) << row.why;
        EXPECT_TRUE(same_bits(a.inputs, b.inputs)) << row.why;
        EXPECT_TRUE(same_bits(a.measured, b.measured)) << row.why;
        EXPECT_TRUE(same_bits(a.total, b.total)) << row.why;
        EXPECT_TRUE(same_bits(a.sources, b.sources)) << row.why;
        EXPECT_TRUE(same_bits(a.condition, b.condition)) << row.why;
        EXPECT_EQ(a.navg_op, b.navg_op) << row.why;
        EXPECT_EQ(a.notes, b.notes) << row.why;
    }
}

}  // namespace
