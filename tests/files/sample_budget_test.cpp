/*
 * Checks the limit on how much sample memory a session may take, from the text of a byte count up
 * to adding real files. The size of a batch is worked out from the WAV headers, as frames times
 * channels times the size of the element the reader would use. That need is added to what the
 * session holds and compared with the budget before samples are loaded, so a refused batch leaves
 * the session as it was. The helpers turn a user error into its text, with "" for success.
 */
#include "files/sample_budget.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "common/memory.hpp"
#include "common/user_error.hpp"
#include "files/session.hpp"
#include "files/wav.hpp"
#include "wav_fixtures.hpp"

namespace {

using files::Session;
using testing_files::TempDir;

// The largest value the type holds, so no byte count can exceed it; it also serves as the extreme
// input for bytes_text.
constexpr std::uint64_t NO_LIMIT = std::numeric_limits<std::uint64_t>::max();

std::string budget_error(std::uint64_t needed, std::uint64_t held, std::uint64_t budget) {
    try {
        files::check_sample_budget(needed, held, budget);
    } catch (const common::UserError& e) {
        return e.what();
    }
    return "";
}

// Works on the caller's session, not a copy, so a test can check afterwards that a refusal changed
// nothing.
std::string add_error(Session& s, const std::vector<std::string>& paths, std::uint64_t budget) {
    try {
        files::add_wavs(s, paths, "", budget);
    } catch (const common::UserError& e) {
        return e.what();
    }
    return "";
}

// `format` is the sample encoding alone; the WAV container is added here. The rate is fixed at
// 8000 Hz, as it has no part in the memory needed.
void write_wav(const std::string& path, int format, int channels, int frames) {
    testing_files::write_sound(path, SF_FORMAT_WAV | format, channels, 8000,
                               testing_files::ramp(frames, channels));
}

TEST(BytesText, ThreeDigitsInTheLargestUnitBelowAThousand) {
    struct Row {
        std::uint64_t bytes;
        const char* text;
    };
    // Units step by 1000, not 1024, so 65536 reads 65.5 kB. PB is the last unit: the largest count
    // is about 18447 PB, which three digits can show only with an exponent.
    const std::vector<Row> rows = {
        {0, "0 bytes"},
        {999, "999 bytes"},
        {1000, "1 kB"},
        {65536, "65.5 kB"},
        {999'000, "999 kB"},
        {999'600, "1 MB"},  // 999.6 kB would read "1e+03 kB"
        {11'700'000'000, "11.7 GB"},
        {NO_LIMIT, "1.84e+04 PB"},
    };
    for (const Row& row : rows) EXPECT_EQ(files::bytes_text(row.bytes), row.text) << row.bytes;
}

TEST(SampleBudget, HalfOfTheMachinesMemory) {
    const std::uint64_t memory = common::physical_memory();
    // A memory of 0 means the size could not be found, so there is no half to compare with.
    if (memory == 0) GTEST_SKIP() << "the memory of this machine is unknown";
    EXPECT_EQ(files::sample_budget(), memory / 2);
}

TEST(CheckSampleBudget, SaysWhatTheBatchWouldNeedBesideWhatIsHeld) {
    struct Row {
        std::uint64_t needed, held, budget;
        const char* message;
        const char* why;
    };
    // The comparison is on exact bytes and the budget itself is allowed: 60'000 + 40'000 fits in
    // 100'000, one more does not, although the text rounds 60'001 to 60 kB. In the last row the
    // session holds more than the budget; an unsigned budget - held would wrap to a huge number
    // there and let the batch in.
    const std::vector<Row> rows = {
        {60'000, 40'000, 100'000, "", "exactly the budget fits"},
        {0, 0, 0, "", "nothing needs nothing"},
        {60'001, 40'000, 100'000,
         "These files would need 60 kB of memory for their samples, and the session already "
         "holds 40 kB: together more than the 100 kB a session may use on this computer. No "
         "file was added; the session is unchanged. Add fewer or shorter recordings, or remove "
         "files first.",
         "one byte too many"},
        {2'500'000'000, 0, 1'000'000'000,
         "These files would need 2.5 GB of memory for their samples, more than the 1 GB a "
         "session may use on this computer. No file was added; the session is unchanged. Add "
         "fewer or shorter recordings.",
         "an empty session has nothing to remove"},
        {1'000, 2'000, 1'500,
         "These files would need 1 kB of memory for their samples, and the session already "
         "holds 2 kB: together more than the 1.5 kB a session may use on this computer. No "
         "file was added; the session is unchanged. Add fewer or shorter recordings, or remove "
         "files first.",
         "a session that holds more than the budget already (made on a larger machine) takes "
         "no more"},
    };
    for (const Row& row : rows) {
        const std::string error = budget_error(row.needed, row.held, row.budget);
        EXPECT_EQ(error, row.message) << row.why;
    }
}

TEST(WavShape, TheHeadersFramesChannelsAndTheElementTypeOfTheRead) {
    TempDir dir;
    struct Row {
        int format;
        std::size_t element;
        const char* why;
    };
    // A float has 24 significant bits, enough for each 16-bit value but not for each 32-bit one,
    // so 32-bit PCM is widened to double.
    const std::vector<Row> rows = {
        {SF_FORMAT_PCM_16, sizeof(float), "16-bit PCM reads as floats"},
        {SF_FORMAT_FLOAT, sizeof(float), "float samples stay floats"},
        {SF_FORMAT_PCM_32, sizeof(double), "32-bit PCM needs doubles"},
        {SF_FORMAT_DOUBLE, sizeof(double), "double samples stay doubles"},
    };
    for (const Row& row : rows) {
        const std::string path = dir.file("take.wav");
        write_wav(path, row.format, 3, 100);
        const files::WavShape shape = files::wav_shape(path);
        EXPECT_EQ(shape.frames, 100) << row.why;
        EXPECT_EQ(shape.channels, 3) << row.why;
        EXPECT_EQ(shape.element_size, row.element) << row.why;
        // 100 frames of 3 channels are 300 elements: 1200 bytes as floats, 2400 as doubles. The
        // size in the file does not matter; 16-bit samples take twice their file size once read.
        EXPECT_EQ(shape.bytes(), 300 * row.element) << row.why;
        // The budget relies on the predicted element type, so it is compared with a real read. If
        // the two drifted apart, the need would be wrong by a factor of two.
        const files::WavData read = files::read_wav(path);
        EXPECT_EQ(read.x.is_double(), row.element == sizeof(double))
            << row.why << ": the shape tells what read_wav makes";
    }
}

TEST(WavShape, FilesThatAreNoWavFailAsReadingThemWould) {
    TempDir dir;
    testing_files::write_sound(dir.file("take.aiff"), SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 1, 8000,
                               testing_files::ramp(10, 1));
    testing_files::write_text(dir.file("text.wav"), "not a recording");
    // Three ways to fail: a readable sound file in another container, a .wav name on plain text,
    // and a file that does not exist.
    for (const char* name : {"take.aiff", "text.wav", "gone.wav"}) {
        std::string shape_error, read_error;
        try {
            files::wav_shape(dir.file(name));
        } catch (const common::UserError& e) {
            shape_error = e.what();
        }
        try {
            files::read_wav(dir.file(name));
        } catch (const common::UserError& e) {
            read_error = e.what();
        }
        // Without this check, two calls that both succeeded would compare equal as "" and pass.
        EXPECT_NE(shape_error, "") << name;
        EXPECT_EQ(shape_error, read_error) << name;
    }
}

TEST(AddWavs, ABatchBeyondTheBudgetIsRefusedBeforeAnyFileIsRead) {
    TempDir dir;
    write_wav(dir.file("held.wav"), SF_FORMAT_PCM_16, 2, 1000);   // 8 kB as floats
    write_wav(dir.file("next.wav"), SF_FORMAT_PCM_32, 2, 1000);   // 16 kB as doubles
    testing_files::write_text(dir.file("broken.wav"), "not a recording");
    Session s = files::new_session();
    files::add_wavs(s, {dir.file("held.wav")}, "", NO_LIMIT);
    // 1000 frames * 2 channels * 4 bytes, though the file stores 2 bytes a sample.
    EXPECT_EQ(files::sample_bytes(s), 8000u);

    // The broken file after the one that breaks the budget is never reached.
    EXPECT_EQ(add_error(s, {dir.file("next.wav"), dir.file("broken.wav")}, 20'000),
              "These files would need 16 kB of memory for their samples, and the session "
              "already holds 8 kB: together more than the 20 kB a session may use on this "
              "computer. No file was added; the session is unchanged. Add fewer or shorter "
              "recordings, or remove files first.");
    // The refused batch added neither a file nor channels; what remains is held.wav and its two
    // channels.
    EXPECT_EQ(s.files.size(), 1u);
    EXPECT_EQ(s.channels.size(), 2u);

    // Repeats and unreadable headers before the file that breaks it still come first.
    EXPECT_EQ(add_error(s, {dir.file("held.wav"), dir.file("next.wav")}, 20'000),
              "held.wav is already in this session.");
    EXPECT_EQ(add_error(s, {dir.file("broken.wav"), dir.file("next.wav")}, 20'000),
              "Cannot read broken.wav as a WAV file.");

    // 8'000 held and 16'000 needed make 24'000. The same file was refused at 20'000, so that
    // refusal left no trace that would make it count as a repeat now.
    files::add_wavs(s, {dir.file("next.wav")}, "", 24'000);
    EXPECT_EQ(s.files.size(), 2u) << "exactly the budget fits";
    EXPECT_EQ(files::sample_bytes(s), 24'000u);
}

TEST(AddWavs, AHeaderClaimingMoreThanTheMachineHoldsIsRefusedByTheDefaultBudget) {
    TempDir dir;
    std::string why;
    // 256 GiB of 16-bit samples claimed, and held by a sparse file: 550 GB as floats.
    const std::string path = testing_files::huge_recording(dir, why);
    // An empty path means the file could not be made, for instance on a file system without sparse
    // files; `why` then holds the reason.
    if (path.empty()) GTEST_SKIP() << "no sparse file here: " << why;
    if (common::physical_memory() == 0) GTEST_SKIP() << "the memory of this machine is unknown";
    Session s = files::new_session();
    std::string error;
    try {
        // No budget is passed, so the default applies. 256 GiB is 274'877'906'944 bytes, or half
        // as many 16-bit samples; at 4 bytes each they need about 550 GB.
        files::add_wavs(s, {path});
    } catch (const common::UserError& e) {
        error = e.what();
    }
    // The text is compared only up to the budget's figure, which depends on the machine. The
    // session is empty, so the message does not mention memory already held.
    EXPECT_TRUE(error.starts_with("These files would need 550 GB of memory for their samples, "
                                  "more than the "))
        << error;
    EXPECT_NE(error.find("No file was added; the session is unchanged."), std::string::npos);
    EXPECT_TRUE(s.files.empty());
}

}  // namespace
