// The self-test's recordings: 24-bit WAV files that read back as written, within one step of
// 24 bits, and white noise of the asked level from a generator that each case makes anew.

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/selftest_recordings.hpp"
#include "app/wav_writer.hpp"
#include "common/user_error.hpp"
#include "files/wav.hpp"

namespace {

constexpr double STEP_24 = 1.0 / 8388608.0;  // one step of 24-bit PCM at full scale 1.0

TEST(WavWriter, ReadsBackAsWrittenWithinOneStepAndClippedAtFullScale)
{
    QTemporaryDir folder;
    const std::string path = folder.filePath("take.wav").toStdString();
    files::DoubleMatrix samples(3, 2);
    samples << 0.0, -0.5,  //
        0.25, 1.5,         // beyond full scale: clipped, not wrapped round to the other sign
        -0.123456, -2.0;
    app::write_wav_pcm24(path, samples, 8000);

    const files::WavData read = files::read_wav(path);
    EXPECT_EQ(read.fs, 8000.0);
    ASSERT_EQ(read.x.rows(), 3);
    ASSERT_EQ(read.x.cols(), 2);
    const files::DoubleMatrix expected = samples.cwiseMax(-1.0).cwiseMin(1.0);
    for (files::Index r = 0; r < 3; ++r) {
        for (files::Index c = 0; c < 2; ++c) {
            EXPECT_NEAR(read.x.floats()(r, c), expected(r, c), STEP_24) << r << ", " << c;
        }
    }
}

TEST(WavWriter, AFileThatCannotBeWrittenIsAUserErrorWithLibsndfilesCause)
{
    QTemporaryDir folder;
    const std::string path = folder.filePath("missing/take.wav").toStdString();
    try {
        app::write_wav_pcm24(path, files::DoubleMatrix::Zero(4, 1), 8000);
        ADD_FAILURE() << "a file was written into a missing folder";
    } catch (const common::UserError& e) {
        EXPECT_STREQ(e.what(), "Cannot write take.wav as a WAV file.");
        EXPECT_TRUE(e.cause());
    }
    EXPECT_TRUE(QDir(folder.path()).isEmpty());
}

TEST(SelfTestRecordings, NoiseHasTheAskedLevelAndEachCaseStartsTheSameStream)
{
    app::NoiseGenerator generator(0);
    const files::DoubleMatrix first = app::normal_noise(generator, 100000, 4, 0.1);
    const files::DoubleMatrix second = app::normal_noise(generator, 100000, 4, 0.1);
    app::NoiseGenerator again(0);
    const files::DoubleMatrix repeated = app::normal_noise(again, 100000, 4, 0.1);

    EXPECT_EQ(first, repeated) << "a generator seeded with 0 gives the same recording";
    EXPECT_NE(first, second) << "the second file of a case continues the stream";
    for (files::Index c = 0; c < 4; ++c) {
        const double mean = first.col(c).mean();
        const double rms = std::sqrt((first.col(c).array() - mean).square().mean());
        // 100000 draws: the mean's spread is 0.1 / sqrt(1e5) = 3e-4, the rms's about 2e-4.
        EXPECT_NEAR(mean, 0.0, 2e-3) << c;
        EXPECT_NEAR(rms, 0.1, 2e-3) << c;
    }
}

TEST(SelfTestRecordings, FilesAreNamedByTypeAndDataset)
{
    EXPECT_EQ(app::case_datasets("tpa"), (std::vector<std::string_view>{"frf", "operational"}));
    EXPECT_EQ(app::case_datasets("spectral"), (std::vector<std::string_view>{""}));
    EXPECT_EQ(app::recording_path("/t", "tpa", "frf"), "/t/tpafrf.wav");
    EXPECT_EQ(app::recording_path("/t", "spectral", ""), "/t/spectral.wav");
}

}  // namespace
