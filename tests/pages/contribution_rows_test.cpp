// The Contributions tab's Qt-free core: the result's cache key, the cached result, the rows,
// the image, the overall note and the range table, on solutions made by hand so that every
// number is known.

#include "pages/contribution_rows.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/format.hpp"
#include "common/user_error.hpp"
#include "contribution_fixture.hpp"
#include "dsp/levels.hpp"
#include "dsp/mimo.hpp"
#include "files/settings.hpp"
#include "pages/contribution_tab.hpp"
#include "support/user_error_text.hpp"

namespace {

using contribution_testing::IN;
using contribution_testing::NL;
using contribution_testing::OUT;
using files::ChannelList;
using pages::ContributionRows;
using test_support::user_error_of;
using Made = pages::Solution<files::PartialRoles, dsp::Contributions>;

// A record over `lines` lines 100 Hz apart with distinct, known densities:
// measured(k, n) = 1 + k + 10 n, total(k, n) = half of that, sources(k, i, n) = (i + 1) (k + 1)
// / 10 + n.
std::shared_ptr<const Made> made(ChannelList inputs, ChannelList outputs, Eigen::Index lines = 5)
{
    // The sizes are taken before the channel lists are moved into the roles at the end.
    const auto M = static_cast<Eigen::Index>(inputs.size());
    const auto N = static_cast<Eigen::Index>(outputs.size());
    dsp::Contributions record;
    // The last line lies at 100 (lines - 1), which keeps the spacing at 100 Hz for any count: 5
    // lines give 0, 100, 200, 300 and 400 Hz.
    record.f = Eigen::VectorXd::LinSpaced(lines, 0.0, 100.0 * static_cast<double>(lines - 1));
    record.measured.resize(lines, N);
    record.total.resize(lines, N);
    record.sources = dsp::RealLines(lines, M, N);
    // The densities differ by line, input and output, so a swapped index shows up as a wrong
    // number. For k = 4 and n = 1 the measured density is 15 and the total 7.5; for k = 0, i = 1,
    // n = 1 the source density is 0.2 + 1 = 1.2.
    for (Eigen::Index k = 0; k < lines; ++k) {
        for (Eigen::Index n = 0; n < N; ++n) {
            record.measured(k, n) = 1.0 + static_cast<double>(k + 10 * n);
            record.total(k, n) = record.measured(k, n) / 2.0;
            for (Eigen::Index i = 0; i < M; ++i)
                record.sources(k, i, n) =
                    static_cast<double>((i + 1) * (k + 1)) / 10.0 + static_cast<double>(n);
        }
    }
    record.navg = 7;
    // The lists and the record are moved into a shared const solution, so tests that hold it can
    // compare with it but not change it.
    return std::make_shared<const Made>(files::PartialRoles{std::move(inputs), std::move(outputs)},
                                        std::move(record));
}

// A solver that counts its calls and hands out `solution`, or raises `error` when one is given.
struct CountedSolver {
    // Without an error text the solver succeeds. Tests may set the error later to make the next
    // computation fail.
    explicit CountedSolver(pages::SolutionPtr solution_, std::string error_ = "")
        : solution(std::move(solution_)), error(std::move(error_))
    {
    }

    pages::SolutionPtr solution;
    std::string error;
    int calls = 0;

    // The returned function holds a pointer to this object, which must therefore outlive it. All
    // functions made from one object share its count and see a later change of the error.
    pages::Solver solver()
    {
        return [this](const pages::SolveSettings&) -> pages::SolutionPtr {
            // Counted before the throw, so failed attempts are included in the calls.
            ++calls;
            if (!error.empty()) throw common::UserError(error);
            return solution;
        };
    }
};

std::vector<std::string> quality(const pages::ContributionSolution&) { return {"quality"}; }

// Copies the shared array into a vector, which can be compared with a literal list and is printed
// in full on a mismatch.
std::vector<double> values(const plot::SharedArray& a)
{
    return {a.span().begin(), a.span().end()};
}

// --- the key ------------------------------------------------------------------------------

TEST(ContributionKey, HoldsTheSettingsAndEveryChannelsSignalAndRole)
{
    files::Session s = contribution_testing::partial_session({IN, OUT});
    // The text holds the settings first, with none in the place of the excitation, then a tuple
    // for each channel: file, column, type, unit and calibration. Names, references and show flags
    // are left out, since they only change how a result is drawn.
    EXPECT_EQ(pages::contribution_key(s).text(),
              R"(("contribution",256,0.5,"hann",false,false,none,)"
              R"(((0,0,"Input","FS",1.0),(0,1,"Output","FS",1.0))))")
        << "a session without an excitation has none in its place";
    files::Session tpa = contribution_testing::tpa_session();
    // In a tpa session the excitation stands where the partial session has none, right before the
    // list of channels.
    EXPECT_NE(pages::contribution_key(tpa).text().find(R"(,false,false,"hammer",()"),
              std::string::npos);
}

// One change made directly to the session, and whether the key must differ after it.
struct KeyEdit {
    const char* why;
    std::function<void(files::Session&)> edit;
    bool recomputes;
};

// The session has an input, an output and a channel 2 without a role. The signal edits go to
// channel 2 to show that even an unused channel is part of the key, while the edits that must
// leave the key alone go to channel 1, the output, where a drawing change would matter most.
const KeyEdit KEY_EDITS[] = {
    {"a type, also of a channel that plays no role",
     [](files::Session& s) { s.channels[2].type = OUT; }, true},
    {"a unit", [](files::Session& s) { s.channels[2].unit = "Pa"; }, true},
    {"a calibration", [](files::Session& s) { s.channels[2].cal = 2.0; }, true},
    {"the block size", [](files::Session& s) { files::set_setting(s.settings, files::NFFT, 512); },
     true},
    {"the overlap", [](files::Session& s) { files::set_setting(s.settings, files::OVERLAP, 0.25); },
     true},
    {"the window",
     [](files::Session& s) { files::set_setting(s.settings, files::WINDOW, "hamming"); }, true},
    {"the removal of the mean",
     [](files::Session& s) { files::set_setting(s.settings, files::REMOVE_MEAN, true); }, true},
    {"simultaneous recording",
     [](files::Session& s) { files::set_setting(s.settings, files::SIMULTANEOUS, true); }, true},
    {"a reference", [](files::Session& s) { s.channels[1].ref = 2e-05; }, false},
    {"a name", [](files::Session& s) { s.channels[1].name = "renamed"; }, false},
    {"a show flag", [](files::Session& s) { s.channels[1].show = false; }, false},
    {"the output choice",
     [](files::Session& s) { files::set_setting(s.settings, files::OUTPUT_CHANNEL, 1); }, false},
};

TEST(ContributionKey, ChangesExactlyWithWhatTheResultIsComputedFrom)
{
    for (const KeyEdit& row : KEY_EDITS) {
        files::Session s = contribution_testing::partial_session({IN, OUT, NL});
        const std::string before = pages::contribution_key(s).text();
        row.edit(s);
        // Comparing the inequality with the flag checks both directions: a key that misses a
        // change would show an old result, and one that changes too often would compute for
        // nothing.
        EXPECT_EQ(pages::contribution_key(s).text() != before, row.recomputes) << row.why;
    }
    // The excitation is checked on a tpa session, as a partial session has none in its key.
    files::Session tpa = contribution_testing::tpa_session();
    const std::string before = pages::contribution_key(tpa).text();
    files::set_setting(tpa.settings, files::EXCITATION, "running");
    EXPECT_NE(pages::contribution_key(tpa).text(), before) << "the excitation";
}

// --- the cached result --------------------------------------------------------------------

TEST(LatestResult, ComputesOnAMissOnlyAndKeepsOnlyTheLatestContribution)
{
    files::Session s = contribution_testing::partial_session({IN, OUT});
    pages::ResultCache cache;
    // An entry of another family, put in first to show that dropping old contributions leaves it
    // alone.
    const pages::CacheKey psd_key(pages::WELCH_PSD, {0, 0});
    cache.store<int>(psd_key, std::make_shared<const int>(1));
    CountedSolver counted{made({0}, {1})};
    const pages::SolutionPtr first = pages::latest_result(s, cache, counted.solver());
    // The pointers are compared, not the values: the caller gets the very object that the solver
    // made, and so does the second call.
    EXPECT_EQ(first, counted.solution);
    EXPECT_EQ(pages::latest_result(s, cache, counted.solver()), first);
    EXPECT_EQ(counted.calls, 1) << "the second call found the result";

    // A new block size changes the key, so the stored result no longer matches and the solver runs
    // again.
    files::set_setting(s.settings, files::NFFT, 512);
    pages::latest_result(s, cache, counted.solver());
    EXPECT_EQ(counted.calls, 2);
    // Two results have been computed, yet one entry remains: storing a contribution for a new key
    // must not let the older ones pile up.
    EXPECT_EQ(cache.size(pages::CONTRIBUTION), 1u) << "the older contribution entry went";
    EXPECT_TRUE(cache.contains(psd_key)) << "other families stay";
}

TEST(LatestResult, AFailureStoresNothingAndTheOlderResultStaysGone)
{
    files::Session s = contribution_testing::partial_session({IN, OUT});
    pages::ResultCache cache;
    CountedSolver counted{made({0}, {1})};
    // A first success fills the cache, so that the failure below has an older entry to drop.
    pages::latest_result(s, cache, counted.solver());
    files::set_setting(s.settings, files::NFFT, 512);
    counted.error = "Recording: 1 averages are too few.";
    // The error passes through to the caller with its text unchanged.
    EXPECT_EQ(user_error_of([&] { pages::latest_result(s, cache, counted.solver()); }),
              counted.error);
    // The older entry is gone although nothing replaced it, so going back to the former block size
    // would compute again as well.
    EXPECT_EQ(cache.size(pages::CONTRIBUTION), 0u);
    EXPECT_EQ(user_error_of([&] { pages::latest_result(s, cache, counted.solver()); }),
              counted.error);
    // One success and two failures. A failure leaves no entry behind, so the same settings run the
    // solver each time.
    EXPECT_EQ(counted.calls, 3) << "every draw after a failure computes again";
}

// --- rows and image -----------------------------------------------------------------------

TEST(ContributionRows, MeasuredThenSumThenOneRowPerInputOfTheChosenOutput)
{
    files::Session s = contribution_testing::partial_session({IN, IN, OUT, OUT});
    // Channel 3 is the second entry in the list of outputs, so its densities are in column 1 of
    // the record. The test would fail if the channel index were used as the column.
    files::set_setting(s.settings, files::OUTPUT_CHANNEL, 3);
    const auto solution = made({0, 1}, {2, 3});
    const ContributionRows rows = pages::contribution_rows(s, *solution);
    // The channel index is given back, 3, and not the place in the list of outputs, 1.
    EXPECT_EQ(rows.k, 3);
    EXPECT_EQ(rows.f, solution->record.f);
    ASSERT_EQ(rows.rows.size(), 4u);
    const std::vector<std::string> names = {rows.rows[0].name, rows.rows[1].name, rows.rows[2].name,
                                            rows.rows[3].name};
    EXPECT_EQ(names, (std::vector<std::string>{"Measured output", "Sum of contributions", "rec ch1",
                                               "rec ch2"}));
    EXPECT_EQ(rows.rows[0].density, solution->record.measured.col(1));
    EXPECT_EQ(rows.rows[1].density, solution->record.total.col(1));
    for (Eigen::Index k = 0; k < 5; ++k) {
        EXPECT_EQ(rows.rows[2].density[k], solution->record.sources(k, 0, 1));
        EXPECT_EQ(rows.rows[3].density[k], solution->record.sources(k, 1, 1));
    }
}

TEST(ContributionRows, AChoiceThatIsNoOutputShowsTheFirstOutputAndIsKept)
{
    files::Session s = contribution_testing::partial_session({IN, IN, OUT, OUT});
    // Channel 0 is an input, so it cannot be shown as an output.
    files::set_setting(s.settings, files::OUTPUT_CHANNEL, 0);
    const ContributionRows rows = pages::contribution_rows(s, *made({0, 1}, {2, 3}));
    EXPECT_EQ(rows.k, 2);
    // The fallback is for the drawing alone. The stored choice stays as it was, so it would apply
    // again if that channel became an output.
    EXPECT_EQ(files::setting(s.settings, files::OUTPUT_CHANNEL), 0);
}

TEST(ContributionImage, RowJLiesAtMinusJWithItsNameAndItsLevelsAgainstTheOutputsReference)
{
    files::Session s = contribution_testing::partial_session({IN, OUT});
    files::ChannelRecord& output = s.channels[1];
    // A reference other than 1 makes the levels depend on it; with 1 a forgotten reference would
    // go unnoticed.
    output.ref = 2e-05;
    const ContributionRows rows = pages::contribution_rows(s, *made({0}, {1}));
    const auto image = pages::contribution_image(rows, output);
    EXPECT_EQ(image->channel, 1);
    EXPECT_EQ(image->name, "rec ch2");
    EXPECT_EQ(values(image->x), (std::vector<double>{0, 100, 200, 300, 400}));
    // The y values rise, as the image runs from the bottom up, whereas the rows are listed from
    // the top down.
    EXPECT_EQ(values(image->y), (std::vector<double>{-2, -1, 0}));
    // -0.0 compares equal to 0.0, so the comparison above cannot tell them apart. Negating a row
    // number of 0 as a double would give -0.0.
    EXPECT_FALSE(std::signbit(image->y[2])) << "the top row lies at +0";
    ASSERT_TRUE(image->rows);
    EXPECT_EQ(*image->rows,
              (gui::RowNameMap{
                  {-2.0, "rec ch1"}, {-1.0, "Sum of contributions"}, {0.0, "Measured output"}}));
    // Three rows of five lines, stored row after row.
    ASSERT_EQ(image->z.size, 15u);
    // Image row i is list row 2 - i: i = 0 is the input, i = 2 the measured output. So z[14], from
    // i = 2 and c = 4, is the level of the measured density 5 at 400 Hz.
    for (std::size_t i = 0; i < 3; ++i) {
        const Eigen::VectorXd& density = rows.rows[2 - i].density;  // bottom row first
        for (std::size_t c = 0; c < 5; ++c)
            EXPECT_NEAR(image->z[i * 5 + c],
                        dsp::power_to_db(density[static_cast<Eigen::Index>(c)], 2e-05), 1e-9)
                << "image row " << i << ", line " << c;
    }
}

// --- the overall note ---------------------------------------------------------------------

struct Overall {
    // The two sums handed to overall_note and the exact text expected from them.
    const char* why;
    double measured;
    double modelled;
    const char* note;  // null: no note
};

// The level is 10 log10(modelled / measured), so half gives -3.01 dB, shown as -3.0. The odd
// ratios are powers of ten made to test rounding: 10^-0.004 is -0.04 dB, which must not print as
// -0.0, and 10^-0.006 is -0.06 dB. With either sum at zero the ratio has no finite level, so no
// note is given.
const Overall OVERALL[] = {
    {"equal sums", 2.0, 2.0, "Overall, the sum is +0.0 dB relative to the measured output."},
    {"half", 2.0, 1.0, "Overall, the sum is -3.0 dB relative to the measured output."},
    {"twice", 1.0, 2.0, "Overall, the sum is +3.0 dB relative to the measured output."},
    {"-0.04 dB rounds to zero without a minus", 1.0, 0.9908319448927676,
     "Overall, the sum is +0.0 dB relative to the measured output."},
    {"-0.06 dB keeps its sign", 1.0, 0.9862794856312105,
     "Overall, the sum is -0.1 dB relative to the measured output."},
    {"+0.26 dB", 1.0, 1.0616955571987245,
     "Overall, the sum is +0.3 dB relative to the measured output."},
    {"a silent output", 0.0, 1.0, nullptr},
    {"nothing modelled", 1.0, 0.0, nullptr},
};

TEST(OverallNote, TheModelledOverTheMeasuredSumWithItsSignAndOneDecimal)
{
    for (const Overall& row : OVERALL) {
        const std::optional<std::string> note = pages::overall_note(row.measured, row.modelled);
        if (row.note == nullptr) {
            EXPECT_FALSE(note) << row.why;
        } else {
            // A missing note turns into the text "none", which fails with a readable message
            // instead of reading an empty optional.
            EXPECT_EQ(note.value_or("none"), row.note) << row.why;
        }
    }
}

// --- the tab ------------------------------------------------------------------------------

TEST(ContributionTab, TheImageItsNamesViewIdAndNotes)
{
    files::Session s = contribution_testing::partial_session({IN, OUT});
    // Unit and reference both differ from the defaults, so they can be recognised in the axis name
    // and the view id.
    s.channels[1].unit = "Pa";
    s.channels[1].ref = 2e-05;
    pages::ResultCache cache;
    CountedSolver counted{made({0}, {1})};
    const pages::ContributionTab tab = pages::contribution_tab(s, cache, counted.solver(), quality);
    EXPECT_FALSE(tab.error);
    ASSERT_TRUE(tab.image);
    EXPECT_EQ(tab.image->y.size, 3u);
    EXPECT_EQ(tab.x_name, "Frequency [Hz]");
    EXPECT_EQ(tab.y_name, "Contributions to rec ch2");
    // The reference is put in brackets with its unit because the density is in the unit squared
    // per hertz.
    EXPECT_EQ(tab.z_name, "PSD [dB re (2e-05 Pa)²/Hz]");
    // The inner tuple holds the output's channel index, calibration, unit and reference, so a
    // change to any of them gives another view.
    EXPECT_EQ(tab.view_id, R"((3,((1,1.0,"Pa",2e-05))))");
    // The overall note comes first and the page's quality notes follow. The total is half of the
    // measured density on every line, so the sums differ by -3.0 dB whichever lines are added up.
    EXPECT_EQ(tab.notes,
              (std::vector<std::string>{
                  "Overall, the sum is -3.0 dB relative to the measured output.", "quality"}));
}

TEST(ContributionTab, TheViewIdFollowsTheOutputAndItsScalingOnly)
{
    files::Session s = contribution_testing::partial_session({IN, OUT, OUT});
    pages::ResultCache cache;
    CountedSolver counted{made({0}, {1, 2})};
    // Builds the whole tab again on the same cache and captures by reference, so each call sees
    // the session as edited so far.
    const auto view_id = [&] {
        return pages::contribution_tab(s, cache, counted.solver(), quality).view_id;
    };
    const std::string first = view_id();
    // Channel 0 is an input; the levels of all rows are taken against the output's reference, so
    // the view may stay.
    s.channels[0].ref = 2.0;
    EXPECT_EQ(view_id(), first) << "an input's reference";
    s.channels[1].ref = 2.0;
    const std::string rescaled = view_id();
    EXPECT_NE(rescaled, first) << "the output's reference";
    // Channel 2 still has its default reference, but the id also names the channel and must
    // change.
    files::set_setting(s.settings, files::OUTPUT_CHANNEL, 2);
    EXPECT_NE(view_id(), rescaled) << "another output";
    // Neither references nor the output choice are in the cache key, so all four tabs come from
    // one solution.
    EXPECT_EQ(counted.calls, 1) << "none of these computes";
}

TEST(ContributionTab, AUserErrorOfTheComputationIsTheTabsOnlyText)
{
    files::Session s = contribution_testing::partial_session({IN, OUT});
    pages::ResultCache cache;
    // The solver raises its error before it would return, so the null solution is never handed
    // out.
    CountedSolver counted{nullptr,
                          "Set the type of at least one channel to Input and one to Output."};
    const pages::ContributionTab tab = pages::contribution_tab(s, cache, counted.solver(), quality);
    // The tab catches the user error and carries its text, so a page can show it in place of the
    // notes.
    EXPECT_EQ(tab.error.value_or(""), counted.error);
    EXPECT_FALSE(tab.image);
    EXPECT_TRUE(tab.notes.empty());
}

// --- the range table ----------------------------------------------------------------------

TEST(ContributionTable, BandValuesOfEveryRowInTheOutputsUnit)
{
    files::Session s = contribution_testing::partial_session({IN, OUT});
    s.channels[1].unit = "Pa";
    s.channels[1].ref = 2e-05;
    pages::ResultCache cache;
    CountedSolver counted{made({0}, {1})};
    // The lines end at 400 Hz, below the upper limit of 500 Hz. The band uses the lines that
    // exist, while the Range column keeps the limits as asked for.
    const gui::RangeTable table = pages::contribution_table(s, cache, counted.solver(), 100, 500);
    EXPECT_EQ(table.columns,
              (std::vector<std::string>{"Row", "Range", "Band RMS", "Band level", "Peak at"}));
    ASSERT_EQ(table.rows.size(), 3u);
    // Measured densities 2, 3, 4, 5 on the lines 100 ... 400 Hz, 100 Hz apart.
    const double rms = std::sqrt((2.0 + 3.0 + 4.0 + 5.0) * 100.0);
    // The RMS is sqrt(1400) = 37.42 Pa and the level 20 log10(37.42 / 2e-05) = 125.44 dB. The
    // densities rise with frequency, so the peak is at the last line, 400 Hz.
    EXPECT_EQ(table.rows[0],
              (std::vector<std::string>{
                  "Measured output", "100 to 500 Hz", common::format_g(rms, 4) + " Pa",
                  common::format_f(dsp::rms_to_db(rms, 2e-05), 2) + " dB re 2e-05 Pa", "400 Hz"}));
    EXPECT_EQ(table.rows[1][0], "Sum of contributions");
    EXPECT_EQ(table.rows[2][0], "rec ch1");
}

TEST(ContributionTable, NoLineInTheRangeOrAFailureGivesTheColumnsAlone)
{
    files::Session s = contribution_testing::partial_session({IN, OUT});
    pages::ResultCache cache;
    CountedSolver counted{made({0}, {1})};
    // The lines lie at 100 and 200 Hz with none between 110 and 190 Hz, so there is nothing to add
    // up and no row is made.
    const gui::RangeTable between = pages::contribution_table(s, cache, counted.solver(), 110, 190);
    EXPECT_EQ(between.columns.size(), 5u);
    EXPECT_TRUE(between.rows.empty());
    // The block size has to change before the failure is tried: with the old key the first
    // solution would be found in the cache and the solver would not run.
    files::set_setting(s.settings, files::NFFT, 512);
    counted.error = "Block size must be at least 2 samples.";
    // The user error is not passed on to the caller; the table keeps its headings and stays empty,
    // and the tab is the place that shows the text.
    const gui::RangeTable failed = pages::contribution_table(s, cache, counted.solver(), 0, 400);
    EXPECT_EQ(failed.columns.size(), 5u);
    EXPECT_TRUE(failed.rows.empty());
}

}  // namespace
