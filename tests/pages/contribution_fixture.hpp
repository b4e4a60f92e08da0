#pragma once
// Sessions of the contribution pages made in memory with real signals: partial coherence
// recordings whose outputs are made of their inputs, hammer tests whose responses ring out
// after each hit, and operational recordings; block size 256 so that every computation is
// quick. Also a column reader that hands the computations signal_matrix copies, to compare
// with the views they read by default.

#include <cmath>
#include <deque>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "files/roles.hpp"
#include "files/session.hpp"
#include "files/settings.hpp"
#include "pages/contribution_solution.hpp"
#include "support/same_bits.hpp"

namespace contribution_testing {

using files::Index;

inline constexpr double FS = 8000.0;
inline constexpr int NFFT = 256;

// Type labels of the two session kinds.
inline constexpr const char* IN = "Input";
inline constexpr const char* OUT = "Output";
inline constexpr const char* NL = "Not labelled";
inline constexpr const char* FI_IN = "FRF input";
inline constexpr const char* FI_IND = "FRF output, indicator";
inline constexpr const char* FI_TGT = "FRF output, target";
inline constexpr const char* OP_IND = "Operational indicator";
inline constexpr const char* OP_TGT = "Operational target";

// A file of these columns (one row per sample), stored as floats or as doubles, whose
// channels get the types given, named "<stem> ch<k>" (the stem alone for one column).
inline void add_file(files::Session& session, const std::string& name, const files::DoubleMatrix& x,
                     const std::vector<const char*>& types, bool doubles = false,
                     const std::string& dataset = "")
{
    files::Samples samples = doubles ? files::Samples(files::DoubleMatrix(x))
                                     : files::Samples(files::FloatMatrix(x.cast<float>()));
    const int index = static_cast<int>(session.files.size());
    session.files.push_back({name, "/recordings/" + name, FS, std::move(samples), dataset});
    const std::string stem = name.substr(0, name.rfind('.'));
    for (Index c = 0; c < x.cols(); ++c) {
        files::ChannelRecord channel;
        channel.file = index;
        channel.column = static_cast<int>(c);
        channel.name = x.cols() == 1 ? stem : stem + " ch" + std::to_string(c + 1);
        channel.type = types[static_cast<std::size_t>(c)];
        session.channels.push_back(channel);
    }
}

// `inputs` columns of noise with offsets, followed by `outputs` columns that mix them (with
// some noise of their own), `rows` samples.
inline files::DoubleMatrix mixed_recording(Index rows, Index inputs, Index outputs, unsigned seed)
{
    std::mt19937 gen(seed);
    std::normal_distribution<double> normal(0.0, 1.0);
    files::DoubleMatrix x(rows, inputs + outputs);
    for (Index r = 0; r < rows; ++r) {
        for (Index c = 0; c < inputs; ++c)
            x(r, c) = normal(gen) + 0.1 * static_cast<double>(c + 1);
        for (Index o = 0; o < outputs; ++o) {
            double y = 0.2 * normal(gen) - 0.05;
            for (Index c = 0; c < inputs; ++c)
                y += (0.3 + 0.2 * static_cast<double>(c + o)) * x(r, c);
            x(r, inputs + o) = y;
        }
    }
    return x;
}

inline files::Session partial_session(const std::vector<const char*>& types, Index rows = 4096,
                                      bool doubles = false)
{
    files::Session s = files::new_session("partial");
    Index inputs = 0;
    for (const char* type : types)
        inputs += std::string(type) == IN ? 1 : 0;
    const auto columns = static_cast<Index>(types.size());
    add_file(s, "rec.wav", mixed_recording(rows, inputs, columns - inputs, 3), types, doubles);
    files::set_setting(s.settings, files::NFFT, NFFT);
    return s;
}

// A hammer test: a force of 5-sample pulses every 700 samples from sample 300 (column 0),
// followed by `responses` channels that ring out within a few dozen samples of each hit, each
// at its own pitch (`tone` sets them apart between hammer positions).
inline files::DoubleMatrix hammer_recording(Index rows, Index responses, double tone, unsigned seed)
{
    std::mt19937 gen(seed);
    std::normal_distribution<double> normal(0.0, 1e-4);
    files::DoubleMatrix x = files::DoubleMatrix::Zero(rows, 1 + responses);
    for (Index r = 0; r < rows; ++r) {
        const bool hit = r >= 300 && (r - 300) % 700 < 5;
        x(r, 0) = (hit ? 1.0 : 0.0) + normal(gen);
    }
    for (Index c = 1; c <= responses; ++c) {
        const double gain = 0.5 + 0.25 * static_cast<double>(c);
        for (Index r = 0; r < rows; ++r) {
            double y = normal(gen);
            for (Index j = 0; j < 60 && j <= r; ++j)
                y += gain * std::exp(-static_cast<double>(j) / 8.0) *
                     std::cos(tone * static_cast<double>(c * j)) * x(r - j, 0);
            x(r, c) = y;
        }
    }
    return x;
}

// An operational recording of `indicators` indicators and `targets` targets driven by two
// sources.
inline files::DoubleMatrix operational_recording(Index rows, Index indicators, Index targets,
                                                 unsigned seed)
{
    std::mt19937 gen(seed);
    std::normal_distribution<double> normal(0.0, 1.0);
    files::DoubleMatrix x(rows, indicators + targets);
    for (Index r = 0; r < rows; ++r) {
        const double a = normal(gen);
        const double b = normal(gen);
        for (Index c = 0; c < indicators + targets; ++c)
            x(r, c) = (0.7 + 0.1 * static_cast<double>(c)) * a +
                      (0.2 + 0.3 * static_cast<double>(c)) * b + 0.05 * normal(gen) + 0.02;
    }
    return x;
}

// Two hammer files (force, two indicators, one target) and an operational file (two
// indicators, one target). `hits_rows` sets the hammer files' length: 8192 samples hold 11
// usable hits, 2600 hold 3.
struct TpaSpec {
    Index hits_rows = 8192;
    bool frf_doubles = false;
    bool operational_doubles = false;
};

inline files::Session tpa_session(const TpaSpec& spec = {})
{
    files::Session s = files::new_session("tpa");
    add_file(s, "h1.wav", hammer_recording(spec.hits_rows, 3, 0.3, 11),
             {FI_IN, FI_IND, FI_IND, FI_TGT}, spec.frf_doubles, "frf");
    add_file(s, "h2.wav", hammer_recording(spec.hits_rows, 3, 0.7, 12),
             {FI_IN, FI_IND, FI_IND, FI_TGT}, spec.frf_doubles, "frf");
    add_file(s, "op.wav", operational_recording(8192, 2, 1, 13), {OP_IND, OP_IND, OP_TGT},
             spec.operational_doubles, "operational");
    files::set_setting(s.settings, files::NFFT, NFFT);
    return s;
}

using test_support::same_bits;

// A reader that hands out signal_matrix copies (kept while the reader lives) instead of views.
class MatrixReader {
public:
    explicit MatrixReader(const files::Session& session) : session_(session) {}

    pages::ColumnReader reader()
    {
        return [this](const files::ChannelList& indices) {
            copies_.push_back(files::signal_matrix(session_, indices));
            return copies_.back().x.visit_view([](const auto& v) { return dsp::ColumnSet(v); });
        };
    }

private:
    const files::Session& session_;
    std::deque<files::SignalMatrix> copies_;
};

}  // namespace contribution_testing
