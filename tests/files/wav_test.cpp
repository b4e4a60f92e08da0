/*
 * Checks read_wav from end to end: each test puts a file in its own temporary folder, reads it
 * back and compares either the samples or the exact text of the user error. Good recordings cover
 * the encodings, channel order, full scale and values beyond it. Refused ones cover foreign
 * containers, unreadable or empty files, NaN and infinity, and a recording too large for memory.
 * The truncation and damage tests accept either outcome, but hold a successful read to limits set
 * by the file. read_error turns a refusal into text, so that most error tests are a single
 * comparison.
 */
#include "files/wav.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

#include "common/user_error.hpp"
#include "wav_fixtures.hpp"

namespace {

using files::read_wav;
using testing_files::ramp;
using testing_files::TempDir;
using testing_files::write_sound;

// The message of the user error that reading `path` ends in ("" when it reads).
std::string read_error(const std::string& path) {
    // Just UserError is turned into text. Another exception type passes through and fails the
    // calling test, so a raw library error cannot be mistaken for a proper message.
    try {
        read_wav(path);
    } catch (const common::UserError& e) {
        return e.what();
    }
    return "";
}

struct SubtypeCase {
    const char* label;
    int format;
    // The element type expected after reading. Of the encodings listed, 32-bit PCM and 64-bit
    // float expect double, as a float's 24 significant bits cannot hold all their values; the
    // others expect float.
    bool is_double;
    // Largest allowed difference per sample, a little above the encoding's step: 16-bit PCM has
    // steps of 1/32768, about 0.00003, against a tolerance of 0.0001. Zero demands exact equality.
    double tolerance;  // quantisation of the encoding
};

class WavSubtype : public ::testing::TestWithParam<SubtypeCase> {};

// Writes a two-channel ramp in the encoding, then reads it back and compares every sample with the
// value that went in.
TEST_P(WavSubtype, ElementTypeAndValuesFollowTheEncoding) {
    const SubtypeCase& c = GetParam();
    TempDir dir;
    const std::string path = dir.file("rec.wav");
    const auto frames = ramp(300, 2);
    write_sound(path, c.format, 2, 48000, frames);
    {  // the fixture really is of the container and encoding under test
        SF_INFO info{};
        SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
        ASSERT_NE(f, nullptr);
        // Closed before the format check, because a failing ASSERT returns from the test at once
        // and would leave the handle open.
        sf_close(f);
        ASSERT_EQ(info.format, c.format);
    }

    const files::WavData wav = read_wav(path);
    EXPECT_EQ(wav.x.is_double(), c.is_double);
    // The shape is asserted, not just expected, since the loop below indexes 300 rows and 2
    // columns and must not run on a smaller matrix.
    ASSERT_EQ(wav.x.rows(), 300);
    ASSERT_EQ(wav.x.cols(), 2);
    EXPECT_EQ(wav.fs, 48000.0);
    for (int i = 0; i < 300; ++i)
        for (int ch = 0; ch < 2; ++ch)
            EXPECT_NEAR(wav.x.value(i, ch), frames[static_cast<std::size_t>(2 * i + ch)],
                        c.tolerance)
                << "frame " << i << " channel " << ch;
}

// The label becomes part of the test's name, so it must be unique and hold just letters, digits
// and underscores, as GoogleTest requires. A new encoding needs one more row with its element type
// and tolerance.
INSTANTIATE_TEST_SUITE_P(
    Encodings, WavSubtype,
    ::testing::Values(SubtypeCase{"pcm_u8", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, false, 1.0 / 64},
                      SubtypeCase{"pcm16", SF_FORMAT_WAV | SF_FORMAT_PCM_16, false, 1e-4},
                      SubtypeCase{"pcm24", SF_FORMAT_WAV | SF_FORMAT_PCM_24, false, 1e-6},
                      SubtypeCase{"pcm32", SF_FORMAT_WAV | SF_FORMAT_PCM_32, true, 1e-9},
                      SubtypeCase{"float", SF_FORMAT_WAV | SF_FORMAT_FLOAT, false, 1e-7},
                      SubtypeCase{"double", SF_FORMAT_WAV | SF_FORMAT_DOUBLE, true, 0.0},
                      SubtypeCase{"ulaw", SF_FORMAT_WAV | SF_FORMAT_ULAW, false, 0.02},
                      SubtypeCase{"wavex_pcm24", SF_FORMAT_WAVEX | SF_FORMAT_PCM_24, false, 1e-6},
                      SubtypeCase{"wavex_pcm32", SF_FORMAT_WAVEX | SF_FORMAT_PCM_32, true, 1e-9},
                      SubtypeCase{"rf64_pcm16", SF_FORMAT_RF64 | SF_FORMAT_PCM_16, false, 1e-4},
                      SubtypeCase{"rf64_double", SF_FORMAT_RF64 | SF_FORMAT_DOUBLE, true, 0.0}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(ReadWav, SixteenBitFullScaleAndSilence) {
    TempDir dir;
    const std::string path = dir.file("edges.wav");
    // Raw 16-bit values through the short writer: the most negative sample, silence, the most
    // positive one.
    SF_INFO info{};
    info.samplerate = 8000;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(f, nullptr);
    // Dividing by 32768 gives -1, 0 and 32767/32768. All three are exact in a float, so the checks
    // below can use equality; the positive end stays just short of 1.
    const short samples[] = {-32768, 0, 32767};
    ASSERT_EQ(sf_writef_short(f, samples, 3), 3);
    // Closing completes the file, so it has to come before read_wav opens the same path.
    sf_close(f);

    const files::WavData wav = read_wav(path);
    ASSERT_FALSE(wav.x.is_double());
    EXPECT_EQ(wav.x.floats()(0, 0), -1.0f);
    EXPECT_EQ(wav.x.floats()(1, 0), 0.0f);
    EXPECT_EQ(wav.x.floats()(2, 0), 32767.0f / 32768.0f);
}

TEST(ReadWav, ChannelsKeepTheirOrderAndMonoIsOneColumn) {
    TempDir dir;
    write_sound(dir.file("mono.wav"), SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, 44100, {0.25, -0.5});
    const files::WavData mono = read_wav(dir.file("mono.wav"));
    EXPECT_EQ(mono.x.rows(), 2);
    EXPECT_EQ(mono.x.cols(), 1);
    EXPECT_EQ(mono.fs, 44100.0);

    // Channel c holds the value c / 8 in every frame.
    std::vector<double> frames;
    // Frame-major order: the four channels of one frame, 0, 0.125, 0.25 and 0.375, come before the
    // next frame. These values are exact in a float, and swapped or shifted channels would show up
    // in the last frame, checked below.
    for (int i = 0; i < 10; ++i)
        for (int c = 0; c < 4; ++c) frames.push_back(c / 8.0);
    write_sound(dir.file("four.wav"), SF_FORMAT_WAV | SF_FORMAT_FLOAT, 4, 8000, frames);
    const files::WavData four = read_wav(dir.file("four.wav"));
    ASSERT_EQ(four.x.cols(), 4);
    for (int c = 0; c < 4; ++c) EXPECT_EQ(four.x.value(9, c), c / 8.0);
}

// 3.5 and -12.25 lie outside -1 to 1 and are exact in binary, so clipping or rescaling on the way
// in would break the equality.
TEST(ReadWav, FloatSamplesBeyondFullScaleStayAsStored) {
    TempDir dir;
    write_sound(dir.file("loud.wav"), SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, 8000, {3.5, -12.25});
    const files::WavData wav = read_wav(dir.file("loud.wav"));
    EXPECT_EQ(wav.x.floats()(0, 0), 3.5f);
    EXPECT_EQ(wav.x.floats()(1, 0), -12.25f);
}

// The format argument decides what write_sound stores, so these three files carry a .wav name over
// AIFF, FLAC and W64 content.
TEST(ReadWav, OtherContainersAreRefusedWhateverTheirName) {
    TempDir dir;
    const auto frames = ramp(100, 1);
    write_sound(dir.file("aiff.wav"), SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 1, 8000, frames);
    write_sound(dir.file("flac.wav"), SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1, 8000, frames);
    write_sound(dir.file("w64.wav"), SF_FORMAT_W64 | SF_FORMAT_PCM_16, 1, 8000, frames);
    EXPECT_EQ(read_error(dir.file("aiff.wav")), "aiff.wav is not a WAV file.");
    EXPECT_EQ(read_error(dir.file("flac.wav")), "flac.wav is not a WAV file.");
    EXPECT_EQ(read_error(dir.file("w64.wav")), "w64.wav is not a WAV file.");

    // The content decides, not the extension.
    write_sound(dir.file("really_wav.aiff"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 8000, frames);
    EXPECT_EQ(read_wav(dir.file("really_wav.aiff")).x.rows(), 100);
}

TEST(ReadWav, UnreadableFilesNameOnlyTheBaseNameAndKeepTheCause) {
    TempDir dir;
    testing_files::write_text(dir.file("empty.wav"), "");
    testing_files::write_text(dir.file("notes.wav"), "These are my notes, not a recording.\n");
    // Three different causes, namely no file, a file of zero bytes and plain text, must give the
    // same sentence. Comparing the whole message also proves that the temporary folder's path does
    // not leak into it.
    for (const std::string name : {"missing.wav", "empty.wav", "notes.wav"}) {
        try {
            read_wav(dir.file(name));
            // Reached when nothing was thrown; it records the failure and lets the remaining names
            // run.
            ADD_FAILURE() << name << " was read";
        } catch (const common::UserError& e) {
            EXPECT_EQ(std::string(e.what()), "Cannot read " + name + " as a WAV file.");
            EXPECT_TRUE(e.cause()) << name;
        }
    }
}

TEST(ReadWav, HeaderWithoutFramesHasNoSamples) {
    TempDir dir;
    write_sound(dir.file("silent.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 8000, {});
    EXPECT_EQ(read_error(dir.file("silent.wav")), "silent.wav contains no samples.");
    // The container check comes first.
    write_sound(dir.file("silent.aif"), SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 2, 8000, {});
    EXPECT_EQ(read_error(dir.file("silent.aif")), "silent.aif is not a WAV file.");
}

// Uses floating-point encodings alone, since PCM has no way to store NaN or infinity. Each
// combination of format, bad value and place gets a fresh file with one bad sample in an otherwise
// valid ramp.
TEST(ReadWav, NaNOrInfinityInAnyChannelIsRefused) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Place {
        int frames;
        int frame;    // where the bad sample sits
        int channel;  // of 3
    };
    // Inside a short file, and at the very start and end of one long enough to be read in
    // several slices.
    const Place places[] = {{50, 37, 2}, {40000, 0, 0}, {40000, 39999, 2}, {40000, 20000, 1}};
    for (int format : {SF_FORMAT_WAV | SF_FORMAT_FLOAT, SF_FORMAT_WAV | SF_FORMAT_DOUBLE,
                       SF_FORMAT_RF64 | SF_FORMAT_FLOAT}) {
        for (double bad : {nan, inf, -inf}) {
            for (const Place& p : places) {
                TempDir dir;
                std::vector<double> frames = ramp(p.frames, 3);
                // Interleaved position in 3 channels: frame 37, channel 2 is element 113, and
                // frame 39999, channel 2 is element 119999, the very last.
                frames[static_cast<std::size_t>(3 * p.frame + p.channel)] = bad;
                write_sound(dir.file("bad.wav"), format, 3, 8000, frames);
                EXPECT_EQ(read_error(dir.file("bad.wav")),
                          "bad.wav contains invalid samples (NaN or Inf).")
                    << format << " " << bad << " frame " << p.frame;
            }
        }
    }
    // The same long file without the bad sample reads whole.
    TempDir dir;
    // Guards against a reader that refuses long files for some other reason, which the loop above
    // could not tell apart.
    write_sound(dir.file("good.wav"), SF_FORMAT_WAV | SF_FORMAT_FLOAT, 3, 8000, ramp(40000, 3));
    EXPECT_EQ(read_wav(dir.file("good.wav")).x.rows(), 40000);
}

TEST(ReadWav, TruncatedFileNeverReadsPastItsData) {
    TempDir dir;
    const std::string path = dir.file("cut.wav");
    write_sound(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 8000, ramp(1000, 2));
    const auto full = std::filesystem::file_size(path);
    // The sizes must go down, because resize_file cuts the same file each time and growing it
    // again would add zeros, not the lost samples. One byte less already breaks the last 4-byte
    // frame, so fewer than 1000 rows may come back; 12 bytes leave nothing after WAVE.
    for (std::uintmax_t size : {full - 1, full / 2, std::uintmax_t{50}, std::uintmax_t{12}}) {
        std::filesystem::resize_file(path, size);
        try {
            const files::WavData wav = read_wav(path);
            EXPECT_LT(wav.x.rows(), 1000) << "size " << size;
            EXPECT_EQ(wav.x.cols(), 2);
        } catch (const common::UserError& e) {
            EXPECT_NE(std::string(e.what()).find("cut.wav"), std::string::npos) << e.what();
        }
    }
}

TEST(ReadWav, DamagedHeadersEndInAUserErrorOrARecording) {
    // Every byte of the header (and a little beyond), set to its lowest and highest value:
    // the result is a recording that matches the file or a user error naming the file, never
    // another exception, a crash or a read past the data (the sanitizer build checks that).
    TempDir dir;
    const std::string good = dir.file("good.wav");
    // WAVEX has a longer fmt chunk than plain WAV, so the damage also reaches the extension
    // fields.
    write_sound(good, SF_FORMAT_WAVEX | SF_FORMAT_PCM_24, 2, 8000, ramp(200, 2));
    const std::string bytes = [&] {
        std::ifstream in(good, std::ios::binary);
        return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }();
    const std::string path = dir.file("damaged.wav");
    int refused = 0;
    for (std::size_t at = 0; at < 96 && at < bytes.size(); ++at) {
        for (char value : {'\x00', '\xff'}) {
            // Starts from the intact bytes each time, so exactly one position is changed per file.
            // Where the byte already had that value the file stays good, which is why a successful
            // read is allowed.
            std::string damaged = bytes;
            damaged[at] = value;
            testing_files::write_text(path, damaged);
            try {
                const files::WavData wav = read_wav(path);
                EXPECT_GE(wav.x.rows(), 1) << "byte " << at;
                EXPECT_GE(wav.x.cols(), 1) << "byte " << at;
                // Samples come from the file's data: no encoding packs eight into one byte.
                EXPECT_LE(static_cast<std::size_t>(wav.x.rows() * wav.x.cols()), 8 * bytes.size())
                    << "byte " << at;
            } catch (const common::UserError& e) {
                ++refused;
                EXPECT_NE(std::string(e.what()).find("damaged.wav"), std::string::npos) << e.what();
            }
        }
    }
    // Without this the test would also pass if every damaged file were read as a recording.
    EXPECT_GT(refused, 0);  // the damage really reaches the checks
}

}  // namespace

namespace {

TEST(ReadWav, RecordingLargerThanMemoryIsAPlainUserError) {
    TempDir dir;
    std::string why;
    const std::string path = testing_files::huge_recording(dir, why);
    // GTEST_SKIP returns from the test, so read_error never sees the empty path.
    if (path.empty()) GTEST_SKIP() << "no sparse file here: " << why;
    EXPECT_EQ(read_error(path), "huge.wav is too large to fit in memory.");
}

TEST(ReadWav, SparseRf64HeaderItselfIsRead) {
    // The same hand-written header with a small data chunk reads normally, so the test above
    // really reaches the size check.
    TempDir dir;
    const std::string path = dir.file("small.wav");
    // 8 channels of 2 bytes make 16-byte frames, so 1600 data bytes are 100 frames. The file is
    // extended with zero bytes, hence the sample of 0 expected in the middle.
    testing_files::write_sparse_rf64(path, 8, 8 * 2 * 100);
    const files::WavData wav = read_wav(path);
    EXPECT_EQ(wav.x.rows(), 100);
    EXPECT_EQ(wav.x.cols(), 8);
    EXPECT_EQ(wav.x.value(50, 3), 0.0);
}

}  // namespace
