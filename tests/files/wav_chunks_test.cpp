// WAV files whose chunk structure is unsound end in the "Cannot read" user error before
// libsndfile parses them (some of them made it loop for ever); sound but unusual structures
// (a recording cut short, odd-sized chunks, a tag after the RIFF, big-endian RIFX) still read.

#include "files/wav_chunks.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/user_error.hpp"
#include "files/wav.hpp"
#include "support/user_error_text.hpp"
#include "wav_fixtures.hpp"

namespace {

using testing_files::TempDir;
using testing_files::write_text;

// The RIFF numbers, short for the many header fields spelled out below.
constexpr auto le = &testing_files::little_endian;

// One chunk: id, the size field as written (by default the payload's), the payload, its pad.
std::string chunk(const std::string& id, const std::string& payload,
                  std::uint64_t size = ~std::uint64_t{0}) {
    const std::uint64_t field = size == ~std::uint64_t{0} ? payload.size() : size;
    return id + le(field, 4) + payload + (payload.size() % 2 ? std::string(1, '\0') : "");
}

// 16-bit PCM, mono, 8000 Hz; `tag` 0xFFFE makes it WAVE_FORMAT_EXTENSIBLE (with its 22
// further bytes when `whole`).
std::string fmt_payload(unsigned tag = 1, bool whole = true) {
    std::string p = le(tag, 2) + le(1, 2) + le(8000, 4) + le(16000, 4) + le(2, 2) + le(16, 2);
    if (tag == 0xFFFE) {
        p += le(22, 2);
        if (whole)
            p += le(16, 2) + le(4, 4) + le(1, 2) +
                 std::string("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
    }
    return p;
}

const std::string SAMPLES = le(0x1000, 2) + le(0xF000, 2) + le(0, 2) + le(0x7FFF, 2);

std::string riff(const std::string& chunks) {
    return "RIFF" + le(4 + chunks.size(), 4) + "WAVE" + chunks;
}

// An RF64 file: the ds64 chunk (sizes, then `table` entries) and the chunks after it.
std::string rf64(const std::string& chunks, std::uint64_t data_size, const std::string& table = "",
                 std::uint64_t table_entries = 0, std::uint64_t ds64_size = ~std::uint64_t{0}) {
    const std::string ds64 = le(4 + 36 + chunks.size(), 8) + le(data_size, 8) +
                             le(data_size / 2, 8) + le(table_entries, 4) + table;
    return "RF64" + le(0xFFFFFFFF, 4) + "WAVE" + chunk("ds64", ds64, ds64_size) + chunks;
}

struct Row {
    const char* what;
    std::string bytes;
    bool reads;  // else "Cannot read x.wav as a WAV file."
};

TEST(WavChunks, EachRuleWithASmallCraftedFile) {
    const std::string fmt = chunk("fmt ", fmt_payload());
    const std::string data = chunk("data", SAMPLES);
    const std::string info = chunk("LIST", "INFO" + chunk("ISFT", "tool"));
    const std::vector<Row> rows = {
        {"plain 16-bit PCM", riff(fmt + data), true},
        {"extensible format", riff(chunk("fmt ", fmt_payload(0xFFFE)) + data), true},
        {"RF64, data size in ds64", rf64(fmt + chunk("data", SAMPLES, 0xFFFFFFFF), SAMPLES.size()),
         true},
        {"a LIST chunk of tags", riff(fmt + info + data), true},
        {"an odd-sized chunk and its pad byte", riff(fmt + chunk("junk", "abc") + data), true},
        {"a recording cut short: data runs past the end", riff(fmt + chunk("data", SAMPLES, 4096)),
         true},
        {"a tag appended after the RIFF's own end", riff(fmt + data) + "ID3\x03garbage", true},

        {"no fmt chunk", riff(data), false},
        {"two fmt chunks", riff(fmt + fmt + data), false},
        {"data before fmt", riff(data + fmt), false},
        {"two data chunks", riff(fmt + data + data), false},
        {"no data chunk", riff(fmt + info), false},
        {"a fmt chunk too small for its format",
         riff(chunk("fmt ", fmt_payload().substr(0, 14)) + data), false},
        {"an extensible fmt chunk without its extension",
         riff(chunk("fmt ", fmt_payload(0xFFFE, false)) + data), false},
        {"a chunk past the end of the file", riff(fmt + data + chunk("LIST", "INFO", 1 << 28)),
         false},
        {"a LIST entry past its chunk",
         riff(fmt + chunk("LIST", "INFO" + chunk("ISFT", "tool", 300)) + data), false},
        {"a LIST chunk too small for its type", riff(fmt + chunk("LIST", "IN") + data), false},
        {"RF64 without its ds64 chunk", "RF64" + le(0xFFFFFFFF, 4) + "WAVE" + fmt + data, false},
        {"a ds64 chunk too small for its sizes", rf64(fmt + data, SAMPLES.size(), "", 0, 20),
         false},
        {"a ds64 table longer than its chunk", rf64(fmt + data, SAMPLES.size(), "", 5), false},
        {"RF64 data cut short: its 64-bit size runs past the file",
         rf64(fmt + chunk("data", SAMPLES, 0xFFFFFFFF), 1 << 20), true},
    };
    TempDir dir;
    const std::string path = dir.file("x.wav");
    for (const Row& row : rows) {
        write_text(path, row.bytes);
        const std::string message =
            test_support::user_error_of([&] { (void)files::read_wav(path); });
        EXPECT_EQ(message, row.reads ? "" : "Cannot read x.wav as a WAV file.") << row.what;
        if (!row.reads) {
            EXPECT_THROW(files::check_wav_chunks(path), files::BadChunks) << row.what;
        }
    }
}

TEST(WavChunks, BigEndianRiffReads) {
    TempDir dir;
    const std::string path = dir.file("rifx.wav");
    testing_files::write_sound(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16 | SF_ENDIAN_BIG, 2, 8000,
                               testing_files::ramp(64, 2));
    std::string head(4, '\0');
    std::ifstream(path, std::ios::binary).read(head.data(), 4);
    ASSERT_EQ(head, "RIFX");
    EXPECT_EQ(files::read_wav(path).x.rows(), 64);
}

TEST(WavChunks, FindingsEndInTheUserError) {
    // Inputs that made libsndfile loop without end inside sf_open.
    const std::filesystem::path folder =
        std::filesystem::path(ORVANE_TEST_DATA) / "data" / "fuzz" / "read_wav";
    std::vector<std::filesystem::path> inputs;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        inputs.push_back(entry.path());
    ASSERT_FALSE(inputs.empty()) << folder;
    for (const auto& input : inputs)
        EXPECT_EQ(test_support::user_error_of([&] { (void)files::read_wav(input.string()); }),
                  "Cannot read " + input.filename().string() + " as a WAV file.")
            << input.filename();
}

}  // namespace
