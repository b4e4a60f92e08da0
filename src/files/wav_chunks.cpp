#include "files/wav_chunks.hpp"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <system_error>
#include <vector>

#include "files/paths.hpp"

namespace files {

namespace {

using Id = std::uint32_t;  // a chunk id's four characters, the first in the lowest byte

constexpr Id id(const char (&text)[5]) {
    return static_cast<Id>(static_cast<unsigned char>(text[0])) |
           static_cast<Id>(static_cast<unsigned char>(text[1])) << 8 |
           static_cast<Id>(static_cast<unsigned char>(text[2])) << 16 |
           static_cast<Id>(static_cast<unsigned char>(text[3])) << 24;
}

constexpr Id RIFF = id("RIFF");
constexpr Id RIFX = id("RIFX");
constexpr Id RF64 = id("RF64");
constexpr Id BW64 = id("BW64");
constexpr Id WAVE = id("WAVE");
constexpr Id DS64 = id("ds64");
constexpr Id FMT = id("fmt ");
constexpr Id DATA = id("data");
constexpr Id LIST = id("LIST");

// An RF64 chunk whose 32-bit size is this takes its size from the ds64 chunk.
constexpr std::uint64_t SIZE_IN_DS64 = 0xFFFFFFFF;
constexpr std::uint64_t DS64_FIXED = 28;  // RIFF size, data size, sample count, table length
constexpr std::uint64_t EXTENSIBLE_FMT = 40;
constexpr unsigned EXTENSIBLE_TAG = 0xFFFE;

[[noreturn]] void bad(const char* why) {
    throw BadChunks(why);
}

class Reader {
public:
    explicit Reader(const std::string& path) : path_(to_path(path)), in_(path_, std::ios::binary) {
        std::error_code error;
        size_ = std::filesystem::file_size(path_, error);
        if (!error && !in_) error = std::make_error_code(std::errc::io_error);
        if (error) throw std::filesystem::filesystem_error("cannot read", path_, error);
    }

    std::uint64_t size() const { return size_; }

    // `n` (at most 8) bytes at `offset`, which lie inside the file. Served from a window of
    // the file, so a walk over many small chunks reads the file once, not once per chunk.
    const unsigned char* bytes(std::uint64_t offset, std::size_t n) {
        if (offset < window_start_ || offset + n > window_start_ + window_.size()) {
            window_start_ = offset;
            window_.resize(static_cast<std::size_t>(std::min<std::uint64_t>(WINDOW, size_ - offset)));
            in_.clear();
            in_.seekg(static_cast<std::streamoff>(offset));
            in_.read(reinterpret_cast<char*>(window_.data()),
                     static_cast<std::streamsize>(window_.size()));
            if (static_cast<std::size_t>(in_.gcount()) != window_.size() || window_.size() < n)
                throw std::filesystem::filesystem_error(
                    "cannot read", path_, std::make_error_code(std::errc::io_error));
        }
        return window_.data() + (offset - window_start_);
    }

    std::uint64_t number(std::uint64_t offset, std::size_t n, bool big_endian) {
        const unsigned char* p = bytes(offset, n);
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < n; ++i) value = (value << 8) | p[big_endian ? i : n - 1 - i];
        return value;
    }
    Id chunk_id(std::uint64_t offset) { return static_cast<Id>(number(offset, 4, false)); }

private:
    static constexpr std::uint64_t WINDOW = 64 * 1024;

    std::filesystem::path path_;
    std::ifstream in_;
    std::uint64_t size_ = 0;
    std::vector<unsigned char> window_;
    std::uint64_t window_start_ = 0;
};

// The sub-chunks of a LIST chunk (after its four-character type) must lie inside it.
void check_list(Reader& r, std::uint64_t body, std::uint64_t size, bool big_endian) {
    if (size < 4) bad("a LIST chunk too small for its type");
    std::uint64_t at = body + 4;
    const std::uint64_t end = body + size;
    while (end - at >= 8) {
        const std::uint64_t sub = r.number(at + 4, 4, big_endian);
        if (sub > end - at - 8) bad("a LIST entry that runs past its chunk");
        at += 8 + sub;
        if ((sub & 1) && at < end) ++at;
    }
    // At most a pad byte may follow the last entry; anything else would be read as an entry.
    if (end - at > 1) bad("a LIST chunk with a broken entry");
}

}  // namespace

void check_wav_chunks(const std::string& path) {
    Reader r(path);
    if (r.size() < 12) return;
    const Id form = r.chunk_id(0);
    const bool big_endian = form == RIFX;
    const bool rf64 = form == RF64 || form == BW64;
    if ((form != RIFF && !big_endian && !rf64) || r.chunk_id(8) != WAVE) return;

    std::uint64_t riff_size = r.number(4, 4, big_endian);
    std::uint64_t at = 12;
    std::map<Id, std::uint64_t> large_sizes;  // RF64: chunk id -> its 64-bit size
    if (rf64) {
        if (r.size() - at < 8 || r.chunk_id(at) != DS64) bad("an RF64 file without its ds64 chunk");
        const std::uint64_t size = r.number(at + 4, 4, false);
        if (size < DS64_FIXED || size > r.size() - at - 8) bad("a ds64 chunk of a bad size");
        const std::uint64_t body = at + 8;
        riff_size = r.number(body, 8, false);
        large_sizes[DATA] = r.number(body + 8, 8, false);
        const std::uint64_t table = r.number(body + 24, 4, false);
        if (table > (size - DS64_FIXED) / 12) bad("a ds64 table longer than its chunk");
        for (std::uint64_t i = 0; i < table; ++i)
            large_sizes[r.chunk_id(body + DS64_FIXED + 12 * i)] =
                r.number(body + DS64_FIXED + 12 * i + 4, 8, false);
        at = body + size + (size & 1);
    }
    // Bytes after the RIFF's own end (a tag appended by another tool) are not its chunks.
    const std::uint64_t riff_end =
        riff_size >= 4 && riff_size <= r.size() - 8 ? riff_size + 8 : r.size();

    int fmt_chunks = 0;
    int data_chunks = 0;
    while (at < r.size() && r.size() - at >= 8) {
        if (data_chunks > 0 && at >= riff_end) break;
        const Id chunk = r.chunk_id(at);
        std::uint64_t size = r.number(at + 4, 4, big_endian);
        if (rf64 && size == SIZE_IN_DS64 && large_sizes.count(chunk)) size = large_sizes[chunk];
        const std::uint64_t body = at + 8;
        const bool past_end = size > r.size() - body;
        if (chunk == FMT) {
            if (fmt_chunks++ > 0 || data_chunks > 0)
                bad("a fmt chunk that is not the only one before the data");
            if (past_end || size < 16) bad("a fmt chunk too small for its format");
            if (r.number(body, 2, big_endian) == EXTENSIBLE_TAG && size < EXTENSIBLE_FMT)
                bad("an extensible fmt chunk too small for its format");
        } else if (chunk == DATA) {
            if (data_chunks++ > 0 || fmt_chunks == 0)
                bad("a data chunk that is not the only one after the fmt");
            if (past_end) break;  // a recording cut short: libsndfile reads what is there
        } else if (past_end) {
            bad("a chunk that runs past the end of the file");
        } else if (chunk == LIST) {
            check_list(r, body, size, big_endian);
        }
        at = body + size + (size & 1);
    }
    if (fmt_chunks == 0) bad("no fmt chunk");
    if (data_chunks == 0) bad("no data chunk");
}

}  // namespace files
