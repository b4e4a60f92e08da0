// Saving and opening a session against the floor of plain file I/O on the same bytes in the
// same folder: 4 files of 2^22 samples x 4 channels float32 (256 MB in all). BM_raw_write is
// fwrite + fflush of the four sample arrays, BM_raw_read fread of them into arrays of the same
// size; the session cases must stay within a small factor of these.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "files/session.hpp"
#include "files/session_file.hpp"

namespace {

namespace fs = std::filesystem;

constexpr int FILES = 4;
constexpr Eigen::Index SAMPLES = Eigen::Index{1} << 22;
constexpr Eigen::Index CHANNELS = 4;
constexpr std::size_t FILE_BYTES = static_cast<std::size_t>(SAMPLES * CHANNELS) * sizeof(float);

// A temporary folder for the whole run, removed at exit.
const fs::path& folder() {
    static const fs::path dir = [] {
        std::string pattern = (fs::temp_directory_path() / "orvane-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(folder(), ignored);
        });
        return fs::path(pattern);
    }();
    return dir;
}

const files::Session& session() {
    static const files::Session s = [] {
        files::Session session = files::new_session("spectral");
        for (int f = 0; f < FILES; ++f) {
            files::FloatMatrix x(SAMPLES, CHANNELS);
            for (Eigen::Index r = 0; r < SAMPLES; ++r)
                for (Eigen::Index c = 0; c < CHANNELS; ++c)
                    x(r, c) = static_cast<float>(((r * 7 + c * 13 + f) % 2001) - 1000) * 1e-3f;
            const std::string name = "rec" + std::to_string(f) + ".wav";
            session.files.push_back({name, "/recordings/" + name, 48000.0,
                                     files::Samples(std::move(x)), ""});
            for (int c = 0; c < CHANNELS; ++c) {
                files::ChannelRecord ch;
                ch.file = f;
                ch.column = c;
                ch.name = "rec" + std::to_string(f) + " ch" + std::to_string(c + 1);
                ch.type = "Not labelled";
                session.channels.push_back(ch);
            }
        }
        return session;
    }();
    return s;
}

std::string session_path() { return (folder() / "bench.orv").string(); }
std::string raw_path(int f) { return (folder() / ("raw" + std::to_string(f) + ".bin")).string(); }

void set_bytes(benchmark::State& state) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * FILES *
                            static_cast<int64_t>(FILE_BYTES));
}

void BM_save_session(benchmark::State& state) {
    const files::Session& s = session();
    for (auto _ : state) files::save_session(session_path(), s);
    set_bytes(state);
}

void BM_load_session(benchmark::State& state) {
    files::save_session(session_path(), session());
    for (auto _ : state) {
        files::Session loaded = files::load_session(session_path());
        benchmark::DoNotOptimize(loaded.files.data());
    }
    set_bytes(state);
}

void BM_raw_write(benchmark::State& state) {
    const files::Session& s = session();
    for (auto _ : state) {
        for (int f = 0; f < FILES; ++f) {
            std::FILE* out = std::fopen(raw_path(f).c_str(), "wb");
            if (!out) state.SkipWithError("cannot create a raw file");
            if (!out) return;
            std::fwrite(s.files[static_cast<std::size_t>(f)].x.floats().data(), 1, FILE_BYTES, out);
            std::fflush(out);
            std::fclose(out);
        }
    }
    set_bytes(state);
}

void BM_raw_read(benchmark::State& state) {
    const files::Session& s = session();
    for (int f = 0; f < FILES; ++f) {
        std::FILE* out = std::fopen(raw_path(f).c_str(), "wb");
        if (!out) return state.SkipWithError("cannot create a raw file");
        std::fwrite(s.files[static_cast<std::size_t>(f)].x.floats().data(), 1, FILE_BYTES, out);
        std::fclose(out);
    }
    for (auto _ : state) {
        // Fresh arrays per pass, as loading makes them.
        std::vector<files::FloatMatrix> arrays;
        for (int f = 0; f < FILES; ++f) {
            files::FloatMatrix x(SAMPLES, CHANNELS);
            std::FILE* in = std::fopen(raw_path(f).c_str(), "rb");
            if (!in) return state.SkipWithError("cannot open a raw file");
            const std::size_t got = std::fread(x.data(), 1, FILE_BYTES, in);
            std::fclose(in);
            if (got != FILE_BYTES) return state.SkipWithError("short read");
            arrays.push_back(std::move(x));
        }
        benchmark::DoNotOptimize(arrays.data());
    }
    set_bytes(state);
}

// Each pass moves 256 MB, so the default minimum time already gives a few passes.
BENCHMARK(BM_save_session)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_raw_write)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_load_session)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_raw_read)->Unit(benchmark::kMillisecond);

}  // namespace
