/*
 * Checks the coherence tab from the choice of pairs to the table of measured values.
 * coherence_pairs matches shown Input channels with shown Output channels, coherence_results and
 * pair_result compute what the cache lacks, coherence_tab turns the results into curves, notes and
 * axis names, and coherence_table measures those curves again from the cached results. Many tests
 * hand in a counting wrapper around dsp::coherence, which shows when a result was reused. Curves
 * carry their pair in extra, which is how the table finds its way back to the result.
 */
#include "pages/coherence_tab.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/format.hpp"
#include "dsp/metrics.hpp"
#include "files/settings.hpp"
#include "pages/channel_signals.hpp"
#include "pages/coherence_pairs.hpp"
#include "pages/coherence_results.hpp"
#include "session_fixture.hpp"
#include "support/same_bits.hpp"

namespace {

using dsp::Index;
using pages::CoherencePair;
using pages::ResultCache;
using pages_testing::noise_file;
using Texts = std::vector<std::string>;

// With the block size 256 used here, the frequency lines are 1000 / 256 = 3.90625 Hz apart, which
// the notes show as 3.906 Hz.
constexpr double FS = 1000.0;

// A coherence session of the files, in order, each channel typed by the letters of `types`
// (I Input, O Output, - Not labelled), block size 256.
files::Session coherence_session(std::vector<files::FileRecord> recordings, const std::string& types) {
    // Needs one letter in types for each channel of all files together, counted on from file to
    // file. The files are appended first because the loop over the types runs over the channels
    // they bring.
    files::Session s = files::new_session("coherence");
    for (files::FileRecord& f : recordings) pages_testing::append_file(s, std::move(f));
    for (std::size_t k = 0; k < s.channels.size(); ++k)
        s.channels[k].type = types[k] == 'I' ? "Input" : types[k] == 'O' ? "Output" : "Not labelled";
    files::set_setting(s.settings, files::NFFT, 256);
    return s;
}

// The number of letters is also the number of channels in the file.
files::Session one_file(const std::string& types, Index rows = 4096) {
    return coherence_session(
        {noise_file("take.wav", FS, rows, static_cast<Index>(types.size()), 7)}, types);
}

// A recording of two channels whose second is the first plus noise: they cohere.
files::FileRecord related(const std::string& name, double fs, Index rows, unsigned seed) {
    // The last argument asks for double storage, without which the access through doubles() below
    // would not fit the record.
    files::FileRecord f = noise_file(name, fs, rows, 2, seed, true);
    files::DoubleMatrix& x = f.x.doubles();
    // As 0.8² + 0.6² = 1, independent columns of equal power give a second channel of the same
    // power, of which the share 0.64 comes from the first.
    x.col(1) = 0.8 * x.col(0) + 0.6 * x.col(1);
    return f;
}

// The letters in types are those of coherence_session, and hidden lists the channel indices whose
// show flag is cleared before the pairs are formed.
struct PairRow {
    std::string types;
    std::vector<int> hidden;
    std::vector<CoherencePair> pairs;
    const char* reason;
};

TEST(CoherencePairs, NumberEachCurveByItsOutputAndTheInputsPosition) {
    // A curve's number is the input's position among the shown inputs times the channel count n,
    // plus the output's index. For "IO-I-" n is 5, so input 3 at position 1 with output 1 gives 1
    // * 5 + 1 = 6; with input 0 hidden it moves to position 0 and gives 1. Since an output index
    // is below n, two pairs cannot get the same number.
    const PairRow rows[] = {
        {"IOOO", {}, {{0, 1, 1}, {0, 2, 2}, {0, 3, 3}}, "one input: the output's index"},
        {"IO-I-", {}, {{0, 1, 1}, {3, 1, 6}}, "the second input adds n = 5"},
        {"IO-I-", {0}, {{3, 1, 1}}, "a hidden input lowers the later inputs' numbers by n"},
        {"IOOO", {2}, {{0, 1, 1}, {0, 3, 3}}, "a hidden output leaves the others' numbers"},
        {"OIOI", {}, {{1, 0, 0}, {1, 2, 2}, {3, 0, 4}, {3, 2, 6}}, "input-major"},
        {"II--", {}, {}, "no output"},
        {"OO--", {}, {}, "no input"},
    };
    for (const PairRow& r : rows) {
        files::Session s = one_file(r.types);
        for (const int k : r.hidden) s.channels[static_cast<std::size_t>(k)].show = false;
        EXPECT_EQ(pages::coherence_pairs(s).pairs, r.pairs) << r.reason;
    }
    files::Session s = one_file("II--");
    EXPECT_EQ(pages::coherence_pairs(s).inputs, (std::vector<int>{0, 1})) << "inputs without pairs";
}

TEST(CoherenceTab, ANewSessionOfFourChannelsDrawsThreeCurvesNamedByTheOutputs) {
    const files::Session s = one_file("IOOO");
    ResultCache cache;
    const pages::CoherenceTab tab = pages::coherence_tab(s, cache);
    ASSERT_EQ(tab.curves.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        const gui::CurveRecord& curve = tab.curves[i];
        // The input is channel 0, so curve i belongs to output i + 1; with a single input that is
        // also the curve's number.
        const int k = static_cast<int>(i) + 1;
        EXPECT_EQ(curve.channel, k);
        EXPECT_EQ(curve.name, "take ch" + std::to_string(k + 1));
        EXPECT_EQ(curve.extra, (nlohmann::ordered_json{{"input", 0}, {"output", k}}));
        // Asks the same cache the tab was given, so this returns the stored result and the
        // addresses can be compared below.
        const auto result = pages::pair_result(s, cache, 0, k);
        EXPECT_EQ(curve.x.doubles(), result->f.data()) << "shared with the cache, not copied";
        EXPECT_EQ(curve.y.doubles(), result->C.data());
        // A block of 256 real samples gives 256 / 2 + 1 = 129 lines, from 0 Hz to half the sample
        // rate.
        EXPECT_EQ(curve.y.size(), 129u);
    }
    EXPECT_EQ(tab.x_name, "Frequency [Hz]");
    EXPECT_EQ(tab.y_name, "Coherence with take ch1 [-]");
    // Blocks of 256 with an overlap of 0.5 advance by 128 samples, so 4096 samples hold (4096 -
    // 256) / 128 + 1 = 31 of them. The level named for unrelated signals is 1 / 31, about 0.032.
    EXPECT_EQ(tab.notes,
              Texts{"31 averages, Δf = 3.906 Hz. Unrelated signals still show about 0.032 or more."});
    // The identifier holds the logarithmic flag and then input, output and number of each pair.
    EXPECT_EQ(tab.view_id, "(false,((0,1,1),(0,2,2),(0,3,3)))");
}

TEST(CoherenceTab, WithTwoInputsTheCurveNamesSayWhichAndTheAxisNamesNoInput) {
    const files::Session s = one_file("IO-I-");
    ResultCache cache;
    const pages::CoherenceTab tab = pages::coherence_tab(s, cache);
    ASSERT_EQ(tab.curves.size(), 2u);
    EXPECT_EQ(tab.curves[0].name, "take ch2 vs take ch1");
    EXPECT_EQ(tab.curves[0].channel, 1);
    EXPECT_EQ(tab.curves[1].name, "take ch2 vs take ch4");
    // The second input has position 1 and the session five channels: 1 * 5 + 1 = 6. Both curves
    // share output 1, so the output index alone would not tell them apart.
    EXPECT_EQ(tab.curves[1].channel, 6);
    EXPECT_EQ(tab.y_name, "Coherence [-]");
}

TEST(CoherenceTab, WithoutPairsTheOneNoteAsksForThem) {
    for (const char* types : {"OOO", "III"}) {
        const files::Session s = one_file(types);
        ResultCache cache;
        const pages::CoherenceTab tab = pages::coherence_tab(s, cache);
        EXPECT_TRUE(tab.curves.empty());
        EXPECT_EQ(tab.notes, Texts{"Show at least one channel of type Input and one of type Output."});
    }
    ResultCache cache;
    EXPECT_EQ(pages::coherence_tab(one_file("OOO"), cache).y_name, "Coherence [-]");
}

TEST(CoherenceTab, PairsThatMayNotBeAnalysedTogetherAreLeftOutWithTheReason) {
    // Each row leaves one obstacle: the first has equal rate and length but is not marked as
    // recorded together, the other two are marked and differ in rate or in length.
    const struct {
        files::FileRecord second;
        bool simultaneous;
        const char* reason;
    } rows[] = {
        {noise_file("b.wav", FS, 4096, 1, 2), false, "it is in another file than a ch1"},
        {noise_file("b.wav", 2 * FS, 4096, 1, 2), true, "its sample rate differs from a ch1"},
        {noise_file("b.wav", FS, 5000, 1, 2), true, "its length differs from a ch1"},
    };
    for (const auto& r : rows) {
        files::Session s =
            coherence_session({noise_file("a.wav", FS, 4096, 2, 1), r.second}, "IOO");
        files::set_setting(s.settings, files::SIMULTANEOUS, r.simultaneous);
        ResultCache cache;
        const pages::CoherenceTab tab = pages::coherence_tab(s, cache);
        ASSERT_EQ(tab.curves.size(), 1u) << r.reason;
        // Entry 0 is the averages note of the pair within a.wav, which is still drawn; the
        // left-out pair follows it.
        EXPECT_EQ(tab.notes[1], std::string("b left out: ") + r.reason + ".");
        EXPECT_EQ(tab.view_id, "(false,((0,1,1),(0,2,2)))") << "left-out pairs count in the view";
    }
}

TEST(CoherenceTab, TooLargeABlockSizeGivesOneNotePerPairAndNothingElse) {
    // 200 samples do not fill one block, while 256 fill exactly one, and a single average is
    // refused because its coherence is 1 whatever the signals are.
    const struct {
        Index rows;
        const char* message;
    } rows[] = {
        {200, "Signal has 200 samples, shorter than one block of 256. Use a smaller block size."},
        {256,
         "Coherence needs at least 2 averages: with 1 it is always 1. Use a smaller block size."},
    };
    for (const auto& r : rows) {
        const files::Session s = one_file("IOO", r.rows);
        ResultCache cache;
        const pages::CoherenceTab tab = pages::coherence_tab(s, cache);
        EXPECT_TRUE(tab.curves.empty());
        // With no pair drawn there is no averages note, so the list holds only one message for
        // each output.
        EXPECT_EQ(tab.notes, (Texts{std::string("take ch2: ") + r.message,
                                    std::string("take ch3: ") + r.message}));
        // Failures are not stored, so they take up no room in the cache.
        EXPECT_EQ(cache.size(), 0u);
    }
}

TEST(CoherenceTab, TheAveragesNoteIsThatOfTheLastPairDrawn) {
    // a.wav: input A and output; b.wav, four times as long: input and output. Across the files
    // the pairs are left out; the last drawn is b's own pair.
    files::Session s = coherence_session(
        {related("a.wav", FS, 1024, 1), related("b.wav", FS, 4096, 2)}, "IOIO");
    ResultCache cache;
    const pages::CoherenceTab tab = pages::coherence_tab(s, cache);
    ASSERT_EQ(tab.curves.size(), 2u);
    // a.wav alone would give (1024 - 256) / 128 + 1 = 7 averages, so the 31 can only come from the
    // pair of b.wav.
    EXPECT_EQ(tab.notes[0],
              "31 averages, Δf = 3.906 Hz. Unrelated signals still show about 0.032 or more.");
    EXPECT_EQ(tab.notes.size(), 3u) << "the averages note and two left-out pairs";
}

TEST(CoherenceTab, ACalibrationUnitOrReferenceEditComputesNothing) {
    files::Session s = coherence_session({related("a.wav", FS, 4096, 3)}, "IO");
    ResultCache cache;
    int calls = 0;
    // Forwards to the real function and counts, so the results stay genuine while a second
    // computation would show.
    const pages::Coherence counted{[&calls](const dsp::ColumnSet& x, const dsp::ColumnSet& y,
                                            double fs, Index nfft, double overlap,
                                            std::string_view window) {
        ++calls;
        return dsp::coherence(x, y, fs, nfft, overlap, window);
    }};
    const pages::CoherenceTab before = pages::coherence_tab(s, cache, counted);
    pages_testing::set_scaling(s.channels[1], "Pa", 2e-05, 10.0);
    s.channels[0].cal = 0.5;
    const pages::CoherenceTab after = pages::coherence_tab(s, cache, counted);
    // Coherence is a normalised ratio in which a constant factor on either channel cancels, so a
    // calibration edit must find the cached result again.
    EXPECT_EQ(calls, 1);
    ASSERT_EQ(after.curves.size(), 1u);
    EXPECT_TRUE(after.curves[0].y.sameSource(before.curves[0].y)) << "the same cached curve";
    EXPECT_EQ(after.view_id, before.view_id);
}

TEST(CoherenceTab, TheViewIdFollowsTheLogarithmicAxis) {
    files::Session s = one_file("IO");
    ResultCache cache;
    s.formats.at("coherence").x_log = true;
    const pages::CoherenceTab tab = pages::coherence_tab(s, cache);
    EXPECT_TRUE(tab.x_log);
    EXPECT_EQ(tab.view_id, "(true,((0,1,1)))");
}

// Compares bit patterns instead of values within a tolerance. Both results must have a single
// column, that is, belong to one pair.
bool same_coherence(const dsp::CoherenceResult& a, const dsp::CoherenceResult& b) {
    return a.navg == b.navg && a.C.cols() == 1 && b.C.cols() == 1 &&
           test_support::same_bits(a.f, b.f) && test_support::same_bits(a.C, b.C);
}

TEST(CoherenceResults, EqualOneCallPerPairToTheLastBitWithOneCallPerInput) {
    for (const bool remove_mean : {false, true}) {
        // Two files recorded together: floats with two inputs, doubles with three outputs.
        files::Session s = coherence_session({noise_file("a.wav", FS, 6000, 4, 21),
                                              noise_file("b.wav", FS, 6000, 3, 22, true)},
                                             "IOIOOO-");
        // Without this setting the pairs across the two files would be left out, and fewer than
        // eight would remain.
        files::set_setting(s.settings, files::SIMULTANEOUS, true);
        files::set_setting(s.settings, files::REMOVE_MEAN, remove_mean);
        files::set_setting(s.settings, files::OVERLAP, 0.75);
        // This factor must have no effect: the single calls below read raw_signal, which leaves
        // calibration out.
        for (files::ChannelRecord& c : s.channels) c.cal = 0.37;
        std::vector<pages::CoherenceRequest> requests;
        for (const CoherencePair& p : pages::coherence_pairs(s).pairs)
            requests.push_back({p.input, p.output});
        // Inputs 0 and 2 meet outputs 1, 3, 4 and 5, which makes 2 * 4 = 8 pairs.
        ASSERT_EQ(requests.size(), 8u);
        requests.push_back(requests[3]);  // a pair asked twice

        ResultCache cache;
        std::vector<Index> responses;  // per call
        const pages::Coherence counted{[&](const dsp::ColumnSet& x, const dsp::ColumnSet& y,
                                           double fs, Index nfft, double overlap,
                                           std::string_view window) {
            // The number of response columns in a call tells how many outputs were computed
            // together.
            responses.push_back(y.cols());
            return dsp::coherence(x, y, fs, nfft, overlap, window);
        }};
        const std::vector<pages::CoherenceOutcome> batched =
            pages::coherence_results(s, cache, requests, counted);
        // Two calls with four outputs each; the repeated request at the end adds neither a call
        // nor a column.
        EXPECT_EQ(responses, (std::vector<Index>{4, 4})) << "one call per input";
        for (std::size_t i = 0; i < requests.size(); ++i) {
            const auto [ref, k] = requests[i];
            // The reference value: one pair alone, with the block size, overlap and window of the
            // session written out.
            const dsp::CoherenceResult single = dsp::coherence(
                pages::raw_signal(s, ref).x, pages::raw_signal(s, k).x, FS, 256, 0.75, "hann");
            ASSERT_NE(batched[i].result, nullptr);
            EXPECT_TRUE(same_coherence(*batched[i].result, single))
                << "pair " << ref << ", " << k << ", remove_mean " << remove_mean;
            // Equal pointers show that the batch stored each pair under its own key, so a later
            // request for one pair finds it.
            EXPECT_EQ(pages::pair_result(s, cache, ref, k, counted), batched[i].result)
                << "stored per pair";
        }
        EXPECT_EQ(batched[8].result, batched[3].result);
        EXPECT_EQ(responses.size(), 2u) << "nothing computed again";
    }
}

TEST(CoherenceResults, ComputeOnlyTheMissingPairsAndKeepEachCallsErrorToItsPairs) {
    files::Session s = coherence_session(
        {noise_file("long.wav", FS, 4096, 3, 31), noise_file("short.wav", FS, 200, 2, 32)},
        "IOOIO");
    ResultCache cache;
    // Puts pair (0, 1) into the cache before the counter exists, so the batch below must take it
    // from there.
    const auto cached = pages::pair_result(s, cache, 0, 1);
    int calls = 0;
    const pages::Coherence counted{[&](const dsp::ColumnSet& x, const dsp::ColumnSet& y,
                                       double fs, Index nfft, double overlap,
                                       std::string_view window) {
        ++calls;
        return dsp::coherence(x, y, fs, nfft, overlap, window);
    }};
    const std::vector<pages::CoherenceOutcome> out =
        pages::coherence_results(s, cache, {{0, 1}, {0, 2}, {3, 4}}, counted);
    EXPECT_EQ(out[0].result, cached);
    EXPECT_NE(out[1].result, nullptr);
    EXPECT_EQ(out[2].result, nullptr);
    // A failed request carries a message instead of a result and leaves the others intact. The
    // channel name is missing here; the tab puts it in front when it makes the note.
    EXPECT_EQ(out[2].error,
              "Signal has 200 samples, shorter than one block of 256. Use a smaller block size.");
    // One call for (0, 2) and one for (3, 4), which is counted although it fails. The cached pair
    // costs none.
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(cache.size(pages::COHERENCE), 2u) << "nothing stored for the failed pair";
}

TEST(CoherenceKey, NamesThePairAndTheBlockSettingsWithTheirKinds) {
    files::Session s = one_file("IOO");
    files::set_setting(s.settings, files::WINDOW, "flattop");
    // Strings are quoted and numbers are not, so values of different kinds cannot be mistaken for
    // each other. Calibration, unit and reference do not appear, which is why editing them leaves
    // the cached result valid.
    EXPECT_EQ(pages::coherence_key(s, 0, 2).text(),
              R"(("coherence",0,2,256,0.5,"flattop",false))");
}

// These two repeat the table's number formats: three decimals for coherence values, five
// significant digits for frequencies.
std::string f3(double v) { return common::format_f(v, 3); }
std::string g5(double v) { return common::format_g(v, 5); }

// The same titles are expected from a table without rows.
const Texts COLUMNS = {"Channel", "Range", "Mean", "Lowest", "Lowest at", "Highest", "Highest at"};

TEST(CoherenceTable, MeasuresEveryDrawnCurveOverEveryLineOfItsResult) {
    const files::Session s = coherence_session({related("a.wav", FS, 4096, 5)}, "IO");
    ResultCache cache;
    const pages::CoherenceTab tab = pages::coherence_tab(s, cache);
    const auto result = pages::pair_result(s, cache, 0, 1);
    const gui::RangeTable table = pages::coherence_table(s, cache, tab.curves, 0.0, 100.0);
    EXPECT_EQ(table.columns, COLUMNS);
    ASSERT_EQ(table.rows.size(), 1u);
    // The result can be dereferenced because the band has lines in it: 0, 3.906 and so on up to 25
    // * 3.90625 = 97.66 Hz.
    const dsp::CoherenceMetrics m = *dsp::coherence_metrics(result->f, result->C.col(0), 0.0, 100.0);
    EXPECT_EQ(table.rows[0],
              (Texts{"a ch2", "0 to 100 Hz", f3(m.mean), f3(m.min), g5(m.min_freq) + " Hz",
                     f3(m.max), g5(m.max_freq) + " Hz"}));

    // The line at 0 Hz, which a logarithmic axis does not draw, still counts.
    const gui::RangeTable at_zero = pages::coherence_table(s, cache, tab.curves, 0.0, 0.0);
    ASSERT_EQ(at_zero.rows.size(), 1u);
    EXPECT_EQ(at_zero.rows[0][1], "0 to 0 Hz");
    EXPECT_EQ(at_zero.rows[0][4], "0 Hz");
}

TEST(CoherenceTable, GivesNoRowForABandWithoutALineOrACurveWithoutItsPair) {
    const files::Session s = coherence_session({related("a.wav", FS, 4096, 5)}, "IO");
    ResultCache cache;
    std::vector<gui::CurveRecord> curves = pages::coherence_tab(s, cache).curves;
    EXPECT_TRUE(pages::coherence_table(s, cache, curves, 1.0, 2.0).rows.empty())
        << "no line between 1 and 2 Hz (3.9 Hz apart)";
    // The table trusts the pair in extra only after checking it against the session, which has two
    // channels; the curve is passed over without an error.
    curves[0].extra["output"] = 9;
    EXPECT_TRUE(pages::coherence_table(s, cache, curves, 0.0, 100.0).rows.empty())
        << "a channel the session does not have";
    const gui::RangeTable empty = pages::coherence_table(s, cache, {}, 0.0, 100.0);
    EXPECT_EQ(empty.columns, COLUMNS);
    EXPECT_TRUE(empty.rows.empty());
}

}  // namespace
