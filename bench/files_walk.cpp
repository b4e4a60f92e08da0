// What our own walk of a session file's metadata costs against opening the whole session:
// 1000 mono files of 4096 float samples (dense links in a fractal heap and B-trees, 1000
// object headers, 3000 texts in the global heap). BM_walk is the walk alone, BM_load the whole
// load_session, walk included; the walk must stay a small part of the load.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "files/session.hpp"
#include "files/session_file.hpp"
#include "files/session_file_walk.hpp"

namespace {

namespace fs = std::filesystem;

constexpr int FILES = 1000;
constexpr Eigen::Index SAMPLES = 4096;

// The session file, written once for the whole run in a folder removed at exit.
const std::string& session_path() {
    static const std::string path = [] {
        std::string pattern = (fs::temp_directory_path() / "orvane-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        static const fs::path dir = pattern;
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(dir, ignored);
        });
        files::Session s = files::new_session("spectral");
        for (int f = 0; f < FILES; ++f) {
            files::FloatMatrix x = files::FloatMatrix::Constant(SAMPLES, 1, 0.001f * f);
            const std::string name = "rec" + std::to_string(f) + ".wav";
            s.files.push_back(
                {name, "/recordings/" + name, 48000.0, files::Samples(std::move(x)), ""});
            files::ChannelRecord c;
            c.file = f;
            c.name = "rec" + std::to_string(f);
            c.type = "Not labelled";
            s.channels.push_back(c);
        }
        const std::string file = (dir / "many.orv").string();
        files::save_session(file, s);
        return file;
    }();
    return path;
}

void BM_walk(benchmark::State& state) {
    const std::string& path = session_path();
    for (auto _ : state) files::session_walk::check_session_file(path);
}

void BM_load(benchmark::State& state) {
    const std::string& path = session_path();
    for (auto _ : state) benchmark::DoNotOptimize(files::load_session(path));
}

}  // namespace

BENCHMARK(BM_walk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_load)->Unit(benchmark::kMillisecond);
