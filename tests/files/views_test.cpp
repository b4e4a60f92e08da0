// The analyses read the session's recordings through views, never through copies: on the
// views every analysis must give, to the last bit, what it gives on the copies that
// channel_signal and signal_matrix make (the product in the sample type, the mean of the
// whole column taken in double and taken away), for float files, double files and both.

#include "files/roles.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstring>
#include <iterator>
#include <ostream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "dsp/coherence.hpp"
#include "dsp/hammer.hpp"
#include "dsp/metrics.hpp"
#include "dsp/mimo.hpp"
#include "dsp/spectral.hpp"
#include "dsp/tpa.hpp"
#include "files/settings.hpp"
#include "support/same_bits.hpp"
#include "wav_fixtures.hpp"

namespace {

using dsp::ColumnSet;
using dsp::Index;
using files::ChannelList;
using files::Session;
using test_support::same_bits;
using testing_files::append_file;

constexpr double FS = 1000.0;
// Six seconds at FS, so the time range 0.5 to 4.5 used below lies inside the recording and 0 to
// 100 runs past its end.
constexpr Index ROWS = 6000;
constexpr Index NFFT = 256;

// a.wav: float, a force of short hits (channel 0) and four responses; b.wav: double, three
// responses; c.wav (float) and d.wav (double): nine channels each, enough to be windowed row
// by row. Every channel has an offset, so that taking the mean away changes every value, and
// a calibration factor that changes the bits of every product but one.
Session recordings() {
    Session s = files::new_session("partial");
    // The seed is fixed, so each call builds the same recordings. The values depend on the order
    // of the draws: one more draw anywhere changes all that follow.
    std::mt19937 gen(17);
    std::normal_distribution<double> normal(0.0, 1.0);
    files::FloatMatrix a(ROWS, 5);
    files::DoubleMatrix b(ROWS, 3);
    for (Index r = 0; r < ROWS; ++r) {
        // A hit lasts four rows, 301 to 304 of every 700. In 6000 rows that makes nine hits,
        // starting at 301, 1001 and so on up to 5901.
        const bool hit = r % 700 > 300 && r % 700 < 305;
        a(r, 0) = static_cast<float>((hit ? 1.0 : 0.0) + 0.001 * normal(gen) + 0.02);
        // The responses contain a share of the force, so the transfer functions and coherences
        // hold more than noise. Each column also gets its own offset, 0.1 for column 1 up to 0.4
        // for column 4.
        for (Index c = 1; c < 5; ++c)
            a(r, c) = static_cast<float>(0.3 * static_cast<double>(a(r, 0)) + normal(gen) +
                                         0.1 * static_cast<double>(c));
        for (Index c = 0; c < 3; ++c)
            b(r, c) = 1e-3 * (0.5 * static_cast<double>(a(r, 1)) + normal(gen) - 0.3);
    }
    files::FloatMatrix c(ROWS, 9);
    files::DoubleMatrix d(ROWS, 9);
    for (Index r = 0; r < ROWS; ++r)
        for (Index k = 0; k < 9; ++k) {
            c(r, k) = static_cast<float>(normal(gen) + 0.5 * static_cast<double>(a(r, 1)) + 0.05);
            d(r, k) = normal(gen) + 0.2 * static_cast<double>(c(r, k)) - 0.01;
        }
    // The order of appending gives the channel numbers used in all cases: a.wav has 0 to 4, b.wav
    // 5 to 7, c.wav 8 to 16 and d.wav 17 to 25. The matrices are moved away here, so this must
    // come after the loops above, which still read a and c.
    append_file(s, files::FileRecord{"a.wav", "/a.wav", FS, files::Samples(std::move(a)), ""});
    append_file(s, files::FileRecord{"b.wav", "/b.wav", FS, files::Samples(std::move(b)), ""});
    append_file(s, files::FileRecord{"c.wav", "/c.wav", FS, files::Samples(std::move(c)), ""});
    append_file(s, files::FileRecord{"d.wav", "/d.wav", FS, files::Samples(std::move(d)), ""});
    // One factor for each channel of a.wav and b.wav; channel 2 has the factor 1. Channels from 8
    // on get a computed factor, 1.3 for channel 8.
    const double cal[] = {2.0, 0.37, 1.0, 9.81, 0.051, 2.5e3, 1.1, 0.7};
    for (size_t i = 0; i < s.channels.size(); ++i)
        s.channels[i].cal = i < std::size(cal) ? cal[i] : 0.5 + 0.1 * static_cast<double>(i);
    files::set_setting(s.settings, files::SIMULTANEOUS, true);
    return s;
}

// The channels as signal_matrix copies them, and as a set of columns reading that copy.
struct Copy {
    // x reads the samples held in m, so a Copy has to live as long as its columns are in use.
    files::SignalMatrix m;
    ColumnSet x;
};

Copy copy_of(const Session& s, const ChannelList& indices) {
    Copy c{files::signal_matrix(s, indices), {}};
    // Taken from c.m, where the matrix stays, and not from the temporary that signal_matrix
    // returned. The lambda is generic because the matrix may hold floats or doubles; both give a
    // ColumnSet.
    c.x = c.m.x.visit_view([](const auto& v) { return ColumnSet(v); });
    return c;
}

// The inputs and outputs are channel numbers of the session that recordings builds.
struct Case {
    const char* why;
    bool remove_mean;
    ChannelList inputs;
    ChannelList outputs;
};

// Channel 0, the force, is in no case, since the hammer test adds it itself. The case with 6, 2, 1
// mixes both files and lists its channels out of order. The last two cases take all nine channels
// of c.wav and of d.wav, which lie side by side once inputs and outputs are joined.
const Case CASES[] = {
    {"float file, mean kept", false, {1, 2}, {3, 4}},
    {"float file, mean removed", true, {1, 2}, {3, 4}},
    {"double file, mean removed", true, {5}, {6, 7}},
    {"float and double files, mean kept", false, {1, 5}, {3, 6}},
    {"float and double files, mean removed", true, {6, 2, 1}, {7, 4}},
    {"nine side by side in a float file, mean removed", true, {8, 9, 10, 11, 12, 13, 14}, {15, 16}},
    {"nine side by side in a double file, mean kept", false, {17, 18, 19, 20, 21, 22, 23}, {24, 25}},
};

// GoogleTest finds this function through the namespace of Case and prints the description instead
// of the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) { *os << c.why; }

class ViewsAndCopies : public testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        s = recordings();
        // signal_columns and signal_matrix take no argument for the mean and read it from the
        // session, so it has to be set before a test asks either of them for channels.
        files::set_setting(s.settings, files::REMOVE_MEAN, GetParam().remove_mean);
        ins = GetParam().inputs;
        outs = GetParam().outputs;
        // The inputs come first. Every case has at least three channels in all, so the columns 0,
        // 1 and 2 read by the first test exist.
        all = ins;
        all.insert(all.end(), outs.begin(), outs.end());
    }

    Session s;
    ChannelList ins, outs, all;
};

TEST_P(ViewsAndCopies, SpectraAndCoherence) {
    const Copy copy = copy_of(s, all);
    const ColumnSet view = files::signal_columns(s, all).x;

    const dsp::PsdResult a = dsp::welch_psd(view, FS, NFFT, 0.5, "hann");
    const dsp::PsdResult b = dsp::welch_psd(copy.x, FS, NFFT, 0.5, "hann");
    EXPECT_TRUE(same_bits(a.Pxx, b.Pxx));

    const auto sa = dsp::spectrogram(view.column(1), FS, NFFT, 0.25, "flattop");
    const auto sb = dsp::spectrogram(copy.x.column(1), FS, NFFT, 0.25, "flattop");
    EXPECT_TRUE(same_bits(sa.S, sb.S));

    const auto ca = dsp::coherence(view.column(0), files::signal_columns(s, outs).x, FS, NFFT);
    // The temporary Copy lives until the end of the whole expression, so its columns stay valid
    // during the call.
    const auto cb = dsp::coherence(copy.x.column(0), copy_of(s, outs).x, FS, NFFT);
    EXPECT_TRUE(same_bits(ca.C, cb.C));

    const auto ma = dsp::time_metrics(view.column(2), FS, 0.5, 4.5, 2e-05);
    const auto mb = dsp::time_metrics(copy.x.column(2), FS, 0.5, 4.5, 2e-05);
    // Both results may be empty, and the comparison below reads through them, so the test has to
    // stop here if one is.
    ASSERT_TRUE(ma && mb);
    // Comparing bytes tells 0.0 from -0.0 and accepts identical NaNs, which a comparison with ==
    // would not. It covers the whole struct, so padding bytes would count as well.
    EXPECT_EQ(std::memcmp(&*ma, &*mb, sizeof *ma), 0);
}

TEST_P(ViewsAndCopies, CrossSpectraTransferFunctionsAndContributions) {
    const ColumnSet x = files::signal_columns(s, ins).x, y = files::signal_columns(s, outs).x;
    const Copy cx = copy_of(s, ins), cy = copy_of(s, outs);

    EXPECT_TRUE(same_bits(dsp::cross_spectral_matrix(x, y, FS, NFFT).G,
                          dsp::cross_spectral_matrix(cx.x, cy.x, FS, NFFT).G));
    EXPECT_TRUE(same_bits(dsp::running_transfer_functions(x, y, FS, NFFT, 0.5, "hamming").H,
                          dsp::running_transfer_functions(cx.x, cy.x, FS, NFFT, 0.5, "hamming").H));
    const dsp::Contributions a = dsp::partial_contributions(x, y, FS, NFFT);
    const dsp::Contributions b = dsp::partial_contributions(cx.x, cy.x, FS, NFFT);
    EXPECT_TRUE(same_bits(a.H, b.H));
    EXPECT_TRUE(same_bits(a.measured, b.measured));
    EXPECT_TRUE(same_bits(a.total, b.total));
    EXPECT_TRUE(same_bits(a.sources, b.sources));
}

TEST_P(ViewsAndCopies, HammerHitsAndTransferFunctions) {
    // The input is the force in every case; only the outputs and the removal of the mean vary.
    const ColumnSet force = files::signal_columns(s, {0}).x;
    const Copy copy_force = copy_of(s, {0});
    EXPECT_EQ(dsp::find_hits(force, NFFT), dsp::find_hits(copy_force.x, NFFT));
    const auto a = dsp::hammer_transfer_functions(force, files::signal_columns(s, outs).x, FS, NFFT);
    const auto b = dsp::hammer_transfer_functions(copy_force.x, copy_of(s, outs).x, FS, NFFT);
    // The ninth hit starts at row 5901 and has 99 rows left, fewer than the 256 of NFFT, so eight
    // count. Changing ROWS, NFFT or the spacing of the hits changes this number.
    EXPECT_EQ(a.hits, 8);
    EXPECT_EQ(a.hits, b.hits);
    EXPECT_TRUE(same_bits(a.H, b.H));
    EXPECT_EQ(std::memcmp(&a.tail, &b.tail, sizeof a.tail), 0);
}

TEST_P(ViewsAndCopies, TransferPathAnalysis) {
    // The inputs' transfer functions to the outputs serve as indicators and targets: the
    // outputs then act as operational data of as many indicators as inputs.
    const ChannelList indicators(outs.begin(), outs.begin() + 1);
    // Each case has two outputs, so this leaves one target beside the one indicator. A case with a
    // single output would have no target.
    const ChannelList targets(outs.begin() + 1, outs.end());
    const ChannelList one_input(ins.begin(), ins.begin() + 1);
    const ColumnSet x = files::signal_columns(s, one_input).x;
    const ColumnSet a_op = files::signal_columns(s, indicators).x;
    const ColumnSet y_op = files::signal_columns(s, targets).x;
    const Copy cx = copy_of(s, one_input), ca = copy_of(s, indicators), cy = copy_of(s, targets);

    // The same indicator and target columns are passed twice, once for measuring the transfer
    // functions and once as operational data.
    const dsp::TpaRunningResult a = dsp::tpa_contributions(x, a_op, y_op, a_op, y_op, FS, NFFT);
    const dsp::TpaRunningResult b =
        dsp::tpa_contributions(cx.x, ca.x, cy.x, ca.x, cy.x, FS, NFFT);
    EXPECT_TRUE(same_bits(a.H_indicator, b.H_indicator));
    EXPECT_TRUE(same_bits(a.inputs, b.inputs));
    EXPECT_TRUE(same_bits(a.measured, b.measured));
    EXPECT_TRUE(same_bits(a.total, b.total));
    EXPECT_TRUE(same_bits(a.sources, b.sources));
    EXPECT_TRUE(same_bits(a.condition, b.condition));

    // Given transfer functions with the operational data read both ways.
    const dsp::TpaResult c = dsp::tpa_from_transfer_functions(b.H_indicator, b.H_target, a_op,
                                                               y_op, FS, NFFT, 0.25, "hann");
    // Both calls take the transfer functions from b, so a difference can only come from how the
    // operational data is read.
    const dsp::TpaResult d = dsp::tpa_from_transfer_functions(b.H_indicator, b.H_target, ca.x,
                                                               cy.x, FS, NFFT, 0.25, "hann");
    EXPECT_TRUE(same_bits(c.total, d.total));
    EXPECT_TRUE(same_bits(c.sources, d.sources));
}

INSTANTIATE_TEST_SUITE_P(Cases, ViewsAndCopies, testing::ValuesIn(CASES),
                         [](const testing::TestParamInfo<Case>& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, and they must differ. "float file, mean kept" becomes
                             // floatfilemeankept, so two descriptions that differ only in spaces
                             // or punctuation would clash.
                             std::string name = info.param.why;
                             // The parameter is an unsigned char because isalnum is undefined for
                             // negative values, which a plain char can have.
                             std::erase_if(name, [](unsigned char c) { return !std::isalnum(c); });
                             return name;
                         });

// One channel as channel_signal copies it (calibrated, mean kept), float and double files.
TEST(ChannelView, GivesWhatChannelSignalGivesToEveryOneChannelAnalysis) {
    const Session s = recordings();
    // Channels 1 and 4 come from the float file, 6 from the double file.
    for (const int index : {1, 4, 6}) {
        SCOPED_TRACE(testing::Message() << "channel " << index);
        const files::ChannelSignal copy = files::channel_signal(s, index);
        const files::ChannelColumns view = files::channel_view(s, index);
        EXPECT_EQ(view.fs, copy.fs);
        ASSERT_TRUE(view.x.one_d());
        // Reads the samples inside copy.y, so copy has to stay in scope for the comparisons below.
        const ColumnSet copied = dsp::channel_view(copy.y);
        EXPECT_TRUE(same_bits(dsp::welch_psd(view.x, FS, NFFT).Pxx,
                              dsp::welch_psd(copied, FS, NFFT).Pxx));
        EXPECT_TRUE(same_bits(dsp::spectrogram(view.x, FS, NFFT, 0.75, "blackmanharris").S,
                              dsp::spectrogram(copied, FS, NFFT, 0.75, "blackmanharris").S));
        // The range ends far beyond the six seconds recorded, so both ways must handle the missing
        // part alike.
        const auto ma = dsp::time_metrics(view.x, FS, 0.0, 100.0);
        const auto mb = dsp::time_metrics(copied, FS, 0.0, 100.0);
        ASSERT_TRUE(ma && mb);
        EXPECT_EQ(std::memcmp(&*ma, &*mb, sizeof *ma), 0);
    }
}

// Uncalibrated and less its mean: the signal the session page's spectra are computed from,
// against its copy (the samples as doubles less their mean).
TEST(ChannelView, UncalibratedLessItsMeanIsTheRawSignal) {
    const Session s = recordings();
    for (const int index : {3, 7}) {
        SCOPED_TRACE(testing::Message() << "channel " << index);
        // Only this copy of the session loses its factors. The view is taken from s, which keeps
        // 9.81 for channel 3 and 0.7 for channel 7, so it must leave them out by its own option.
        Session uncalibrated = s;
        for (auto& c : uncalibrated.channels) c.cal = 1.0;
        files::set_setting(uncalibrated.settings, files::REMOVE_MEAN, true);
        const Copy copy = copy_of(uncalibrated, {index});
        const files::ChannelColumns view =
            files::channel_view(s, index, {.calibrated = false, .remove_mean = true});
        // With a mean of zero, the comparisons below would pass even if the mean were not taken
        // away.
        EXPECT_NE(view.x[0].mean, 0.0);
        EXPECT_TRUE(same_bits(dsp::welch_psd(view.x, FS, NFFT).Pxx,
                              dsp::welch_psd(copy.x, FS, NFFT).Pxx));
        EXPECT_TRUE(same_bits(dsp::spectrogram(view.x, FS, NFFT).S,
                              dsp::spectrogram(copy.x.column(0), FS, NFFT).S));
    }
}

TEST(ChannelViews, PointIntoTheFilesAndOutliveAddedFiles) {
    Session s = recordings();
    // Listed against the order of the files: column 0 is channel 6, double with the factor 1.1,
    // and column 1 is channel 2, float.
    const files::ChannelColumns view = files::channel_views(s, std::vector<int>{6, 2}, {});
    ASSERT_EQ(view.x.cols(), 2);
    EXPECT_EQ(view.x[0].type, dsp::SampleType::float64);
    EXPECT_EQ(view.x[1].type, dsp::SampleType::float32);
    EXPECT_EQ(view.x[0].scale, 1.1);
    EXPECT_EQ(view.fs, FS);
    // Computed before files are added, as the reference for reading the very same view again
    // afterwards.
    const dsp::PsdResult before = dsp::welch_psd(view.x, FS, NFFT);
    // Adding files moves the file records, not their samples.
    for (int i = 0; i < 40; ++i)
        append_file(s, testing_files::memory_file(std::to_string(i) + ".wav", FS, 10, 2));
    // The view is not made anew. Were the samples stored inside the records that move, it would
    // now point to freed memory.
    EXPECT_TRUE(same_bits(dsp::welch_psd(view.x, FS, NFFT).Pxx, before.Pxx));
}

TEST(ChannelViews, NoChannelOrUnequalLengthsAreRefused) {
    Session s = recordings();
    append_file(s, testing_files::memory_file("short.wav", FS, 100, 2));
    // The last channel of the session belongs to short.wav, with 100 rows against 6000 in the
    // others.
    const int short_channel = static_cast<int>(s.channels.size()) - 1;
    // Without a channel there is no file to take a rate or a length from.
    EXPECT_THROW(files::channel_views(s, std::vector<int>{}, {}), std::invalid_argument);
    EXPECT_THROW(files::channel_views(s, std::vector<int>{1, short_channel}, {}),
                 std::invalid_argument);
    // Here the short channel comes first, so the mismatch must be found whichever channel sets the
    // length.
    EXPECT_THROW(files::signal_columns(s, {short_channel, 0}), std::invalid_argument);
}

}  // namespace
