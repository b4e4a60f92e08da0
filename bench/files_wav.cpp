// Speed and memory of reading a WAV file against libsndfile's own floor: one minute of 8
// channels at 48 kHz in 24-bit PCM (made here in a temporary folder), read whole by read_wav
// and, for comparison, by sf_readf_float into one buffer allocated once outside the loop.
// Both include opening and closing the file; the file sits in the page cache after it is
// written, so both measure decoding, not the disk.
//
// Memory: read_wav's peak resident growth while reading, against the size of its result array
// (counter "peak_over_result"). The peak comes from the kernel's high-water mark, reset just
// before the read (Linux only; elsewhere the counter is left out).

#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "files/wav.hpp"

namespace {

constexpr int FS = 48000;
constexpr int CHANNELS = 8;
constexpr sf_count_t FRAMES = sf_count_t{60} * FS;

// The recording, written once per process and removed at exit.
class Recording {
public:
    Recording() {
        std::random_device rd;
        dir_ =
            std::filesystem::temp_directory_path() / ("orvane-bench-wav-" + std::to_string(rd()));
        std::filesystem::create_directories(dir_);
        path_ = (dir_ / "minute.wav").string();

        SF_INFO info{};
        info.samplerate = FS;
        info.channels = CHANNELS;
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_24;
        SNDFILE* f = sf_open(path_.c_str(), SFM_WRITE, &info);
        if (!f) throw std::runtime_error(sf_strerror(nullptr));
        // Written in slices of a second, so making the file needs no full-size buffer.
        std::mt19937 gen(20261231);
        std::normal_distribution<float> noise(0.0f, 0.05f);
        std::vector<float> slice(static_cast<std::size_t>(FS) * CHANNELS);
        for (sf_count_t start = 0; start < FRAMES; start += FS) {
            for (int i = 0; i < FS; ++i)
                for (int c = 0; c < CHANNELS; ++c)
                    slice[static_cast<std::size_t>(i * CHANNELS + c)] =
                        0.3f * std::sin(0.01f * static_cast<float>((start + i) % 100000) *
                                        static_cast<float>(c + 1)) +
                        noise(gen);
            sf_writef_float(f, slice.data(), FS);
        }
        sf_close(f);
    }
    ~Recording() {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    const std::string& path() const { return path_; }

private:
    std::filesystem::path dir_;
    std::string path_;
};

const Recording& recording() {
    static const Recording r;
    return r;
}

#ifdef __linux__
// A field of /proc/self/status in bytes ("VmHWM", "VmRSS").
double status_bytes(const std::string& field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field + ":", 0) == 0)
            return std::stod(line.substr(field.size() + 1)) * 1024.0;
    return -1.0;
}

// Peak resident growth of one read_wav call and the size of its result, in bytes; false when
// the kernel does not let the high-water mark be reset.
bool measure_peak(const std::string& path, double& growth, double& result_bytes) {
    {
        std::ofstream reset("/proc/self/clear_refs");
        reset << "5";
        if (!reset) return false;
    }
    const double before = status_bytes("VmRSS");
    const files::WavData wav = files::read_wav(path);
    growth = status_bytes("VmHWM") - before;
    result_bytes = static_cast<double>(wav.x.rows() * wav.x.cols()) *
                   (wav.x.is_double() ? sizeof(double) : sizeof(float));
    return before >= 0 && growth >= 0;
}
#endif

void set_rate(benchmark::State& state) {
    state.SetItemsProcessed(state.iterations() * FRAMES * CHANNELS);
    state.SetBytesProcessed(state.iterations() * FRAMES * CHANNELS * 3);
}

void BM_read_wav(benchmark::State& state) {
    const std::string& path = recording().path();
#ifdef __linux__
    double growth = 0.0, result_bytes = 0.0;
    if (measure_peak(path, growth, result_bytes)) {
        state.counters["result_MB"] = result_bytes / 1e6;
        state.counters["peak_MB"] = growth / 1e6;
        state.counters["peak_over_result"] = growth / result_bytes;
    }
#endif
    for (auto _ : state) {
        files::WavData wav = files::read_wav(path);
        benchmark::DoNotOptimize(wav.x.floats().data());
        benchmark::ClobberMemory();
    }
    set_rate(state);
}

void BM_sf_readf_float(benchmark::State& state) {
    const std::string& path = recording().path();
    std::vector<float> buffer(static_cast<std::size_t>(FRAMES) * CHANNELS);
    for (auto _ : state) {
        SF_INFO info{};
        SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
        if (!f) {
            state.SkipWithError(sf_strerror(nullptr));
            break;
        }
        const sf_count_t got = sf_readf_float(f, buffer.data(), info.frames);
        sf_close(f);
        if (got != FRAMES) {
            state.SkipWithError("short read");
            break;
        }
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    set_rate(state);
}

BENCHMARK(BM_read_wav)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_sf_readf_float)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
