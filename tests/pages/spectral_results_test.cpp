/*
 * Checks how spectra are had from a session: result for one channel, psd_results for several, both
 * through a ResultCache under the key that spectral_key builds. Spectra are computed and stored
 * from the raw signal, and calibrated_density applies the calibration afterwards, so an edit of a
 * channel's scaling needs no new computation. result throws when a computation fails, whereas
 * psd_results puts the error text into the outcome of each channel concerned. Functions that count
 * their calls show whether a value came from the cache.
 */
#include "pages/spectral_results.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/settings.hpp"
#include "session_fixture.hpp"
#include "support/same_bits.hpp"
#include "support/user_error_text.hpp"

namespace {

using pages::ResultCache;
using pages_testing::Calls;
using pages_testing::counted_psd;
using pages_testing::counted_spectrogram;
using pages_testing::noise_file;
using pages_testing::session_with;
using test_support::same_bits;
using test_support::user_error_of;

// Sample rate of the test files in Hz, not to be confused with the channel unit "FS".
constexpr double FS = 1000.0;

// Two files of 4000 samples: a.wav of float samples (3 channels), b.wav of doubles (2).
files::Session two_files() {
    // Channel indices run on through the files: 0 to 2 are the columns of a.wav, 3 and 4 those of
    // b.wav.
    files::Session s = session_with(
        {noise_file("a.wav", FS, 4000, 3, 11), noise_file("b.wav", FS, 4000, 2, 12, true)});
    files::set_setting(s.settings, files::NFFT, 256);
    return s;
}

bool same_psd(const dsp::PsdResult& a, const dsp::PsdResult& b) {
    return a.navg == b.navg && a.Pxx.cols() == b.Pxx.cols() && same_bits(a.f, b.f) &&
           same_bits(a.Pxx, b.Pxx);
}

TEST(SpectralKey, NamesFileColumnAndBlockSettingsWithTheirKinds) {
    files::Session s = two_files();
    files::set_setting(s.settings, files::OVERLAP, 0.75);
    files::set_setting(s.settings, files::WINDOW, "flattop");
    // Channel 4 is column 1 of file 1, both counted from 0, hence 1,1 in the key.
    EXPECT_EQ(pages::spectral_key(s, pages::WELCH_PSD, 4).text(),
              R"(("welch_psd",1,1,256,0.75,"flattop",false))");
    EXPECT_EQ(pages::spectral_key(s, pages::SPECTROGRAM, 0).text(),
              R"(("spectrogram",0,0,256,0.75,"flattop",false))");
}

TEST(Result, IsTheSpectrumOfTheRawSignalWithTheFilesRateAndTheBlockSettings) {
    files::Session s = two_files();
    // The calibration of 5 must leave no trace in the result: the direct call below reads the
    // uncalibrated view of the same channel.
    s.channels[4].cal = 5.0;
    ResultCache cache;
    const auto psd = pages::result(s, cache, pages::WelchPsd{}, 4);
    const dsp::PsdResult direct =
        dsp::welch_psd(files::channel_view(s, 4, {.calibrated = false}).x, FS, 256, 0.5, "hann");
    EXPECT_TRUE(same_psd(*psd, direct));
    const auto spectrogram = pages::result(s, cache, pages::Spectrogram{}, 0);
    EXPECT_EQ(static_cast<std::size_t>(spectrogram->S.cols()),
              dsp::segment_starts(4000, 256, 0.5).size());
}

// The two files and an empty cache, with the spectral functions counting their calls.
class CachedResult : public testing::Test {
protected:
    files::Session s = two_files();
    ResultCache cache;
    Calls calls;
    // Keeps a reference to calls, which therefore stays declared before it: members are built in
    // order of declaration and destroyed in reverse.
    const pages::WelchPsd psd = counted_psd(calls);
    const pages::Spectrogram spectrogram = counted_spectrogram(calls);
};

TEST_F(CachedResult, AnEditOfCalibrationUnitReferenceOrShowReusesTheCachedValue) {
    const auto first = pages::result(s, cache, psd, 1);
    s.channels[1].cal = 10.0;
    s.channels[1].unit = "Pa";
    s.channels[1].ref = 2e-05;
    s.channels[1].show = false;
    s.channels[1].name = "renamed";
    EXPECT_EQ(pages::result(s, cache, psd, 1), first);
    EXPECT_EQ(calls.count(), 1u);
}

TEST_F(CachedResult, ABlockSizeSetBackFindsItsEntryStillThere) {
    const auto at_256 = pages::result(s, cache, psd, 0);
    // The block size is part of the key, so 512 adds an entry beside the one for 256 and replaces
    // nothing.
    files::set_setting(s.settings, files::NFFT, 512);
    const auto at_512 = pages::result(s, cache, psd, 0);
    files::set_setting(s.settings, files::NFFT, 256);
    EXPECT_EQ(pages::result(s, cache, psd, 0), at_256);
    EXPECT_NE(at_512, at_256);
    EXPECT_EQ(calls.count(), 2u);
}

TEST_F(CachedResult, KeepsOneSpectrogramAndLeavesThePsdsAlone) {
    pages::result(s, cache, psd, 0);
    pages::result(s, cache, psd, 1);
    const auto first = pages::result(s, cache, spectrogram, 0);
    pages::result(s, cache, spectrogram, 1);
    // Channel 1 has pushed channel 0 out, so this is the third spectrogram computed.
    const auto again = pages::result(s, cache, spectrogram, 0);
    EXPECT_EQ(calls.count(), 5u) << "two PSDs and three spectrograms";
    EXPECT_NE(again, first);
    EXPECT_EQ(cache.size(pages::SPECTROGRAM), 1u);
    EXPECT_EQ(cache.size(pages::WELCH_PSD), 2u);
    EXPECT_EQ(pages::result(s, cache, spectrogram, 0), again) << "the latest stays";
}

TEST_F(CachedResult, AFailedComputationStoresNothingAndFailsAgainOnTheNextDraw) {
    // This session replaces the one set to blocks of 256 and brings the default of 4096, far more
    // than its 100 samples.
    s = session_with({noise_file("short.wav", FS, 100, 1, 13)});
    const std::string message =
        "Signal has 100 samples, shorter than one block of 4096. Use a smaller block size.";
    for (int draw = 1; draw <= 2; ++draw) {
        EXPECT_EQ(user_error_of([&] { pages::result(s, cache, psd, 0); }), message);
        EXPECT_EQ(cache.size(), 0u);
        // The counter goes up before dsp::welch_psd throws, so each failed draw counts. A
        // remembered failure would leave it at 1.
        EXPECT_EQ(calls.count(), static_cast<std::size_t>(draw));
    }
}

TEST_F(CachedResult, MeanRemovalMakesADifferentEntry) {
    // Channel 2 is the third column of the noise and has an offset of 0.1 * 3 = 0.3, which mean
    // removal takes away.
    const auto kept = pages::result(s, cache, psd, 2);
    files::set_setting(s.settings, files::REMOVE_MEAN, true);
    const auto removed = pages::result(s, cache, psd, 2);
    EXPECT_NE(removed, kept);
    EXPECT_GT(kept->Pxx(0, 0), 5.0 * removed->Pxx(0, 0)) << "the offset sits at 0 Hz";
    EXPECT_EQ(cache.size(pages::WELCH_PSD), 2u);
}

TEST_F(CachedResult, AddingAFileKeepsEveryEntry) {
    const auto before = pages::result(s, cache, psd, 3);
    // The file goes to the end of the list, so b.wav keeps index 1 and its keys still match.
    // Putting a file in front would shift them.
    pages_testing::append_file(s, noise_file("c.wav", FS, 4000, 2, 14));
    EXPECT_EQ(pages::result(s, cache, psd, 3), before);
    EXPECT_EQ(calls.count(), 1u);
}

// The PSDs of `indices` one call per channel, in a cache of their own.
std::vector<std::shared_ptr<const dsp::PsdResult>> one_by_one(const files::Session& s,
                                                              const std::vector<int>& indices) {
    // Separate from the cache of the calling test, so that these values are computed here and not
    // taken from the batched call they are compared with.
    ResultCache cache;
    std::vector<std::shared_ptr<const dsp::PsdResult>> out;
    for (const int k : indices) out.push_back(pages::result(s, cache, pages::WelchPsd{}, k));
    return out;
}

TEST(PsdResults, EqualOneCallPerChannelToTheLastBit) {
    for (const bool remove_mean : {false, true}) {
        files::Session s = session_with({noise_file("a.wav", FS, 6000, 8, 21),
                                         noise_file("b.wav", FS, 5000, 3, 22, true)});
        files::set_setting(s.settings, files::NFFT, 512);
        files::set_setting(s.settings, files::REMOVE_MEAN, remove_mean);
        for (files::ChannelRecord& c : s.channels) c.cal = 0.37;
        // Channels 0 to 7 belong to a.wav and 8 to 10 to b.wav, so the batched calls get 8 and 3
        // columns. Equality has to reach the last bit because both ways store under the same keys,
        // and a cached value must not depend on which of them ran first.
        const std::vector<int> all = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
        ResultCache cache;
        Calls calls;
        const std::vector<pages::PsdOutcome> batched =
            pages::psd_results(s, cache, all, counted_psd(calls));
        const auto single = one_by_one(s, all);
        for (std::size_t i = 0; i < all.size(); ++i) {
            ASSERT_NE(batched[i].psd, nullptr);
            EXPECT_TRUE(same_psd(*batched[i].psd, *single[i]))
                << "channel " << i << ", remove_mean " << remove_mean;
            EXPECT_EQ(cache.find<dsp::PsdResult>(pages::spectral_key(s, pages::WELCH_PSD, all[i])),
                      batched[i].psd)
                << "stored per channel";
        }
        EXPECT_EQ(calls.columns, (std::vector<files::Index>{8, 3})) << "one call per file";
    }
}

TEST(PsdResults, ComputeOnlyTheMissingChannelsOfAFileTogether) {
    files::Session s = two_files();
    ResultCache cache;
    const auto cached = pages::result(s, cache, pages::WelchPsd{}, 1);
    Calls calls;
    // Channel 1 is cached, 2 and 0 are missing, and the second 2 adds no column, so one call gets
    // two columns. The outcomes follow the request: out[2] is channel 0, and checking it also
    // catches a density handed to the wrong channel.
    const std::vector<pages::PsdOutcome> out =
        pages::psd_results(s, cache, {2, 1, 0, 2}, counted_psd(calls));
    EXPECT_EQ(calls.columns, (std::vector<files::Index>{2})) << "channels 2 and 0 together";
    EXPECT_EQ(out[1].psd, cached);
    EXPECT_EQ(out[3].psd, out[0].psd) << "a channel asked twice shares its value";
    EXPECT_TRUE(same_psd(*out[2].psd, *one_by_one(s, {0})[0]));
    pages::psd_results(s, cache, {0, 1, 2}, counted_psd(calls));
    EXPECT_EQ(calls.count(), 1u) << "all cached now";
}

TEST(PsdResults, AFailedCallIsTheErrorOfEachOfItsChannels) {
    files::Session s = session_with({noise_file("short.wav", FS, 300, 2, 31),
                                     noise_file("long.wav", FS, 4000, 2, 32)});
    files::set_setting(s.settings, files::NFFT, 512);
    ResultCache cache;
    // The request alternates between the files: positions 0 and 2 are short.wav, 1 and 3 are
    // long.wav. The outcomes keep that order although the computing goes file by file.
    const std::vector<pages::PsdOutcome> out = pages::psd_results(s, cache, {0, 2, 1, 3});
    const std::string message =
        "Signal has 300 samples, shorter than one block of 512. Use a smaller block size.";
    for (const std::size_t i : {0u, 2u}) {
        EXPECT_EQ(out[i].psd, nullptr);
        EXPECT_EQ(out[i].error, message);
    }
    for (const std::size_t i : {1u, 3u}) {
        EXPECT_NE(out[i].psd, nullptr) << "the other file goes on";
        EXPECT_EQ(out[i].error, "");
    }
    EXPECT_EQ(cache.size(), 2u) << "nothing stored for the failed channels";
}

TEST(CalibratedDensity, IsTheDensityTimesCalSquared) {
    dsp::PsdResult psd;
    psd.Pxx = Eigen::MatrixXd{{1.0}, {0.5}, {0.0}};
    // The factor is 3 * 3 = 9, so 1 becomes 9, 0.5 becomes 4.5 and a density of 0 stays 0.
    const Eigen::VectorXd P = pages::calibrated_density(psd, 3.0);
    EXPECT_EQ(P, (Eigen::VectorXd{{9.0, 4.5, 0.0}}));
}

}  // namespace
