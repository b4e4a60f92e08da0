/*
 * Builds test recordings in three ways: through libsndfile, as hand-assembled bytes, and as
 * records that exist only in memory. The disk writers take a path, usually from a TempDir that
 * must outlive the use of its files. write_sparse_rf64 assembles its header with little_endian and
 * stores it through write_text, and huge_recording turns an exception from it into a reason to
 * skip. session_of builds whole sessions by passing each memory_file record to append_file.
 */
#include "wav_fixtures.hpp"

#include <fstream>
#include <random>
#include <stdexcept>

#include "files/paths.hpp"

namespace testing_files {

TempDir::TempDir() {
    std::random_device rd;
    const auto base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate = base / ("orvane-files-test-" + std::to_string(rd()));
        // create_directory returns false when the name is taken, so the loop draws another number
        // and adopts only a folder this call made. The destructor can then delete everything below
        // path_ without touching older data.
        if (std::filesystem::create_directory(candidate)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot make a temporary folder");
}

TempDir::~TempDir() {
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor, which
    // would end the test program.
    std::filesystem::remove_all(path_, ignored);
}

void write_sound(const std::string& path, int format, int channels, int fs,
                 const std::vector<double>& frames) {
    SF_INFO info{};
    info.samplerate = fs;
    info.channels = channels;
    info.format = format;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!f) throw std::runtime_error(std::string("sf_open for writing: ") + sf_strerror(nullptr));
    // frames.size() counts samples: 600 values in 2 channels make 300 frames, and a trailing
    // partial frame is dropped. Without frames the write is skipped and closing leaves a file with
    // no samples.
    const sf_count_t n = static_cast<sf_count_t>(frames.size()) / channels;
    const sf_count_t written = n ? sf_writef_double(f, frames.data(), n) : 0;
    sf_close(f);
    if (written != n) throw std::runtime_error("sf_writef_double wrote too little");
}

std::vector<double> ramp(int frames, int channels) {
    std::vector<double> out(static_cast<std::size_t>(frames * channels));
    // Channel 0 climbs from -0.25 at i = 0 to about 0.242 at i = 63, then starts over. Each
    // further channel sits 0.1 higher, so up to 8 channels stay below 1.
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            out[static_cast<std::size_t>(i * channels + c)] =
                0.5 * (static_cast<double>(i % 64) / 64.0 - 0.5) + 0.1 * c;
    return out;
}

void write_text(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

std::string little_endian(std::uint64_t value, int bytes) {
    std::string s;
    // 0x1234 in 2 bytes gives 0x34, then 0x12. bytes must not exceed 8, as shifting by 64 bits is
    // undefined.
    for (int i = 0; i < bytes; ++i) s += static_cast<char>((value >> (8 * i)) & 0xFF);
    return s;
}

namespace {

void put_u32(std::string& s, std::uint32_t v) { s += little_endian(v, 4); }
void put_u64(std::string& s, std::uint64_t v) { s += little_endian(v, 8); }

}  // namespace

void write_sparse_rf64(const std::string& path, int channels, std::uint64_t data_bytes) {
    std::string h = "RF64";
    put_u32(h, 0xffffffffu);
    h += "WAVEds64";
    put_u32(h, 28);
    // 12 bytes through WAVE, 36 for ds64, 24 for fmt and 8 for the data chunk's header: 80, which
    // must equal the final h.size(). The RIFF size excludes its own first 8 bytes.
    const std::uint64_t header_bytes = 12 + 36 + 24 + 8;
    put_u64(h, header_bytes - 8 + data_bytes);        // RIFF size
    put_u64(h, data_bytes);                           // data size
    put_u64(h, data_bytes / (2u * channels));         // frames
    put_u32(h, 0);                                    // no table
    h += "fmt ";
    put_u32(h, 16);
    h += std::string("\x01\x00", 2);                  // PCM
    // Just the low byte is filled in, here and in the block size of 2 * channels below, so
    // channels must not exceed 127.
    h += static_cast<char>(channels);
    h += '\0';
    put_u32(h, 48000);
    put_u32(h, 48000u * 2u * static_cast<std::uint32_t>(channels));
    h += static_cast<char>(2 * channels);
    h += '\0';
    h += std::string("\x10\x00", 2);                  // 16 bits
    h += "data";
    put_u32(h, 0xffffffffu);
    write_text(path, h);
    std::filesystem::resize_file(path, h.size() + data_bytes);
}

std::string huge_recording(const TempDir& dir, std::string& why) {
    const std::string path = dir.file("huge.wav");
    try {
        write_sparse_rf64(path, 8, std::uint64_t{1} << 38);
    } catch (const std::exception& e) {
        why = e.what();
        return "";
    }
    return path;
}

files::FileRecord memory_file(const std::string& name, double fs, files::Index rows,
                              files::Index columns, const std::string& dataset) {
    files::FloatMatrix x(rows, columns);
    for (files::Index r = 0; r < rows; ++r)
        for (files::Index c = 0; c < columns; ++c) x(r, c) = static_cast<float>(r + 1000 * c);
    return files::FileRecord{name, "/recordings/" + name, fs, files::Samples(std::move(x)),
                             dataset};
}

void append_file(files::Session& session, files::FileRecord file, const std::string& type) {
    const int index = static_cast<int>(session.files.size());
    // columns and base are read before file is moved into the session.
    const files::Index columns = file.x.cols();
    const std::string base = files::stem(file.name);
    session.files.push_back(std::move(file));
    for (files::Index c = 0; c < columns; ++c) {
        files::ChannelRecord ch;
        ch.file = index;
        ch.column = static_cast<int>(c);
        ch.name = columns == 1 ? base : base + " ch" + std::to_string(c + 1);
        ch.type = type.empty() ? "Not labelled" : type;
        session.channels.push_back(ch);
    }
}

files::Session session_of(const std::string& type, const std::vector<FileSpec>& specs) {
    files::Session s = files::new_session(type);
    for (const FileSpec& f : specs) {
        const std::size_t first = s.channels.size();
        append_file(s, memory_file(f.name, f.fs, f.rows, static_cast<files::Index>(f.types.size()),
                                   f.dataset));
        // Replaces the default type append_file gave each new channel; first is taken before the
        // append, so earlier files' channels keep theirs.
        for (std::size_t c = 0; c < f.types.size(); ++c) s.channels[first + c].type = f.types[c];
    }
    return s;
}

}  // namespace testing_files
