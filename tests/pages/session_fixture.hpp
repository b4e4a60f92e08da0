#pragma once
// In-memory sessions for the pages' Qt-free tests, and spectral functions that count their
// calls, so that a test sees what the cache computes without any global state.

#include <cstddef>
#include <random>
#include <string>
#include <vector>

#include "dsp/spectral.hpp"
#include "files/paths.hpp"
#include "files/session.hpp"
#include "pages/spectral_results.hpp"

namespace pages_testing {

using files::Index;

// `rows` x `columns` samples of noise, each column with its own offset (so that taking the mean
// away changes every value), stored as floats or as doubles.
inline files::FileRecord noise_file(const std::string& name, double fs, Index rows, Index columns,
                                    unsigned seed, bool doubles = false) {
    std::mt19937 gen(seed);
    std::normal_distribution<double> normal(0.0, 1.0);
    files::DoubleMatrix x(rows, columns);
    for (Index r = 0; r < rows; ++r)
        for (Index c = 0; c < columns; ++c)
            x(r, c) = normal(gen) + 0.1 * static_cast<double>(c + 1);
    files::Samples samples = doubles ? files::Samples(std::move(x))
                                     : files::Samples(files::FloatMatrix(x.cast<float>()));
    return {name, "/recordings/" + name, fs, std::move(samples), ""};
}

// Appends `file` with one channel per column, named "<stem> ch<k>" (the stem alone for one
// column), shown, in "FS".
inline void append_file(files::Session& session, files::FileRecord file) {
    const int index = static_cast<int>(session.files.size());
    const Index columns = file.x.cols();
    const std::string name = files::stem(file.name);
    session.files.push_back(std::move(file));
    for (Index c = 0; c < columns; ++c) {
        files::ChannelRecord ch;
        ch.file = index;
        ch.column = static_cast<int>(c);
        ch.name = columns == 1 ? name : name + " ch" + std::to_string(c + 1);
        ch.type = "Not labelled";
        session.channels.push_back(ch);
    }
}

// Sets a channel's unit, reference and calibration.
inline void set_scaling(files::ChannelRecord& c, const std::string& unit, double ref, double cal) {
    c.unit = unit;
    c.ref = ref;
    c.cal = cal;
}

// A spectral session with the given files, in order.
inline files::Session session_with(std::vector<files::FileRecord> recordings) {
    files::Session s = files::new_session("spectral");
    for (files::FileRecord& f : recordings) append_file(s, std::move(f));
    return s;
}

// dsp's functions, counting their calls and the columns each call was given.
struct Calls {
    std::vector<Index> columns;  // per call
    std::size_t count() const { return columns.size(); }
};

inline pages::WelchPsd counted_psd(Calls& calls) {
    return {[&calls](const dsp::ColumnSet& x, double fs, Index nfft, double overlap,
                     std::string_view window) {
        calls.columns.push_back(x.cols());
        return dsp::welch_psd(x, fs, nfft, overlap, window);
    }};
}

inline pages::Spectrogram counted_spectrogram(Calls& calls) {
    return {[&calls](const dsp::ColumnSet& x, double fs, Index nfft, double overlap,
                     std::string_view window) {
        calls.columns.push_back(x.cols());
        return dsp::spectrogram(x, fs, nfft, overlap, window);
    }};
}

}  // namespace pages_testing
