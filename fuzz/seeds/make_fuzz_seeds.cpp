// Writes the fuzzers' starting inputs: small valid files of every kind that the loaders read,
// made with the program's own writers (sessions, templates) and with libsndfile (WAV), so no
// binary seed is kept in the repository.
//   make_fuzz_seeds FOLDER   -> FOLDER/load_session, FOLDER/read_wav, FOLDER/load_template

#include <sndfile.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "files/hdf5_handles.hpp"
#include "files/session.hpp"
#include "files/session_file.hpp"
#include "files/session_setup.hpp"
#include "files/template.hpp"
#include "files/foreign_session_writer.hpp"  // tests/files

namespace {

namespace fs = std::filesystem;

// Builds a record in memory, with no file behind its "/rec/" path. The Matrix argument picks the
// sample type, so callers can produce both float and double recordings. The values follow from row
// and column alone, which keeps the seeds repeatable: row 3, column 1 gives 0.03 - 0.5 = -0.47.
template <class Matrix>
files::FileRecord small_file(const std::string& name, Eigen::Index rows, Eigen::Index cols,
                             const std::string& dataset) {
    Matrix m(rows, cols);
    for (Eigen::Index r = 0; r < rows; ++r)
        for (Eigen::Index c = 0; c < cols; ++c)
            m(r, c) = static_cast<typename Matrix::Scalar>(0.01 * r - 0.5 * c);
    return files::FileRecord{name, "/rec/" + name, 8000.0, files::Samples(std::move(m)), dataset};
}

// `file` is the position in s.files of the recording the channels belong to, and `columns` should
// equal that recording's column count. Callers therefore push the recordings in the order these
// indices assume. Names join both numbers: file 1, column 0 becomes "ch10".
void add_channels(files::Session& s, int file, int columns, const char* type) {
    for (int c = 0; c < columns; ++c) {
        files::ChannelRecord ch;
        ch.file = file;
        ch.column = c;
        ch.name = "ch" + std::to_string(file) + std::to_string(c);
        ch.type = type;
        // Column 0 gets a unit with a character outside ASCII, so the stored text includes
        // multi-byte UTF-8.
        ch.unit = c ? "Pa" : "m/s²";
        s.channels.push_back(ch);
    }
}

// Writes two sessions through the test writer instead of save_session, varying the HDF5 format
// bounds and the user block while the session content stays the same.
void write_foreign_sessions(const fs::path& dir) {
    files::Session stereo = files::new_session("spectral");
    stereo.files.push_back(small_file<files::FloatMatrix>("a.wav", 8, 2, ""));
    add_channels(stereo, 0, 2, "Not labelled");
    const files::Session twelve = test_support::mono_session(12);
    using test_support::ForeignLayout;
    using test_support::write_foreign_session;
    // The two constants are the lowest and highest HDF5 format versions the library may use. A low
    // bound of EARLIEST favours the oldest structures that can hold the data, LATEST the newest.
    const ForeignLayout earliest{H5F_LIBVER_EARLIEST, H5F_LIBVER_LATEST, 0};
    const ForeignLayout latest{H5F_LIBVER_LATEST, H5F_LIBVER_LATEST, 0};
    write_foreign_session(dir / "earliest_format.orv", stereo, earliest);
    write_foreign_session(dir / "latest_format.orv", stereo, latest);
    write_foreign_session(dir / "earliest_format_twelve_files.orv", twelve, earliest);
    write_foreign_session(dir / "latest_format_twelve_files.orv", twelve, latest);
    // HDF5 takes a user block of zero or a power of two from 512 bytes up, so 512 here is the
    // smallest that moves the HDF5 data away from the start of the file.
    write_foreign_session(dir / "earliest_format_user_block.orv", stereo,
                          {H5F_LIBVER_EARLIEST, H5F_LIBVER_LATEST, 512});
    write_foreign_session(dir / "latest_format_user_block.orv", stereo,
                          {H5F_LIBVER_LATEST, H5F_LIBVER_LATEST, 1024});
}

void write_sessions(const fs::path& dir) {
    files::save_session((dir / "empty.orv").string(), files::new_session("spectral"));

    files::Session spectral = files::new_session("spectral");
    spectral.files.push_back(small_file<files::FloatMatrix>("a.wav", 8, 2, ""));
    add_channels(spectral, 0, 2, "Not labelled");
    // One label leaves its last field empty and the next one fills it, so both states of the
    // optional are saved.
    spectral.labels["psd"].push_back({1, 10.5, "peak", std::nullopt});
    spectral.labels["spectrogram"].push_back({0, 0.25, "here", 100.0});
    spectral.formats["psd"].title = "PSD";
    files::save_session((dir / "spectral.orv").string(), spectral);

    files::Session tpa = files::new_session("tpa");
    // The push order matters: "frf" becomes file 0 and "operational" file 1, the indices passed to
    // add_channels below.
    tpa.files.push_back(small_file<files::FloatMatrix>("frf.wav", 4, 2, "frf"));
    tpa.files.push_back(small_file<files::DoubleMatrix>("op.wav", 4, 2, "operational"));
    add_channels(tpa, 0, 2, "FRF input");
    add_channels(tpa, 1, 2, "Operational target");
    tpa.settings["excitation"] = "running";
    files::save_session((dir / "tpa.orv").string(), tpa);

    files::Session coherence = files::new_session("coherence");
    coherence.files.push_back(small_file<files::DoubleMatrix>("c.wav", 3, 3, ""));
    add_channels(coherence, 0, 3, "Input");
    coherence.settings["reference_channel"] = 1;
    files::save_session((dir / "coherence.orv").string(), coherence);

    files::save_session((dir / "twelve_files.orv").string(), test_support::mono_session(12));
    write_foreign_sessions(dir);
}

// Whether libsndfile could write the file (a build may read encodings it cannot write).
bool write_wav(const fs::path& path, int format, int channels, int frames) {
    // Returns false for an encoding that cannot be opened for writing or read back, and leaves no
    // file at `path` in either case.
    SF_INFO info{};
    info.samplerate = 8000;
    info.channels = channels;
    info.format = format;
    SNDFILE* f = sf_open(path.string().c_str(), SFM_WRITE, &info);
    if (!f) {
        fs::remove(path);  // libsndfile may leave an empty file behind
        return false;
    }
    std::vector<double> samples(static_cast<std::size_t>(frames * channels));
    // A ramp over the interleaved samples that repeats every 16 values, from 0.9 * -1 = -0.9 up to
    // 0.9 * 0.875 = 0.7875. It stays inside the -1 to 1 range, so integer encodings need not clip.
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = 0.9 * (static_cast<double>(i % 16) / 8.0 - 1.0);
    sf_writef_double(f, samples.data(), frames);
    // Closing completes the header and any buffered block, so it has to come before the file is
    // opened again.
    sf_close(f);
    // Some encoders need a part of the library this build lacks and write nothing readable.
    SF_INFO check{};
    SNDFILE* back = sf_open(path.string().c_str(), SFM_READ, &check);
    const bool readable = back && check.frames > 0;
    if (back) sf_close(back);
    if (!readable) fs::remove(path);
    return readable;
}

// Every sample encoding libsndfile can write in each of the three WAV containers (plain,
// extensible, RF64): PCM of every width, floats, the companded and the ADPCM and GSM codecs,
// MPEG where the library has it; and one AIFF file, which the loader must refuse.
void write_wavs(const fs::path& dir) {
    const struct {
        const char* name;
        int major;
    } containers[] = {{"wav", SF_FORMAT_WAV}, {"wavex", SF_FORMAT_WAVEX}, {"rf64", SF_FORMAT_RF64}};
    int subtypes = 0;
    sf_command(nullptr, SFC_GET_FORMAT_SUBTYPE_COUNT, &subtypes, sizeof subtypes);
    for (const auto& container : containers) {
        for (int i = 0; i < subtypes; ++i) {
            SF_FORMAT_INFO subtype{};
            // The field works both ways: it carries the list index into the call and holds the
            // subtype's format code afterwards.
            subtype.format = i;
            if (sf_command(nullptr, SFC_GET_FORMAT_SUBTYPE, &subtype, sizeof subtype) != 0) continue;
            for (int channels : {1, 2}) {
                SF_INFO probe{};
                probe.samplerate = 8000;
                probe.channels = channels;
                probe.format = container.major | subtype.format;
                // Not every container takes every subtype, and some codecs accept only one
                // channel, so unsupported combinations are skipped before a file is created.
                if (!sf_format_check(&probe)) continue;
                // Container, subtype code and channel count together keep names distinct: mono
                // 16-bit PCM, code 2, in plain WAV becomes "wav_2_1.wav".
                const std::string name = std::string(container.name) + "_" +
                                         std::to_string(subtype.format & SF_FORMAT_SUBMASK) + "_" +
                                         std::to_string(channels) + ".wav";
                // Codecs work in blocks: enough frames for a few of them.
                (void)write_wav(dir / name, probe.format, channels, 1200);
            }
        }
    }
    // Unlike the encodings above, which may be missing from a build, this file is required, and
    // failing to write it ends the run.
    if (!write_wav(dir / "aiff.aif", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 1, 12))
        throw std::runtime_error(std::string("libsndfile: ") + sf_strerror(nullptr));
}

void write_templates(const fs::path& dir) {
    files::save_template((dir / "default.json").string(), files::DEFAULT_FORMAT);
    files::PlotFormat changed;
    changed.title = "Δf";
    changed.title_size = 20;
    changed.line_width = 2.5;
    changed.grid = false;
    changed.y_scale = "log";
    files::save_template((dir / "changed.json").string(), changed);
    // Writes the JSON of the format directly, without save_template. The temporary stream closes
    // at the end of the statement.
    std::ofstream(dir / "format.json", std::ios::binary)
        << files::format_to_json(changed).dump();
}

}  // namespace

// Exits with 2 for wrong usage, 1 when a step throws and 0 on success. Seeds written before a
// failure stay in place.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    try {
        const fs::path root = argv[1];
        // Folders that already exist are accepted, so the program can run again on the same
        // FOLDER.
        for (const char* target : {"load_session", "read_wav", "load_template"})
            fs::create_directories(root / target);
        write_sessions(root / "load_session");
        write_wavs(root / "read_wav");
        write_templates(root / "load_template");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_fuzz_seeds: %s\n", e.what());
        return 1;
    }
    return 0;
}
