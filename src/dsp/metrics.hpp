#pragma once
// The numbers of the range metrics tables: time metrics of a signal over a time range, band
// metrics of a density over a frequency band, coherence metrics over a band. A range that
// holds no sample or no line is no error: the result is empty and the caller decides what
// to show. Free functions without state; arguments are never modified.

#include <Eigen/Core>

#include <cstdint>
#include <optional>

#include "dsp/signal.hpp"

namespace dsp {

struct TimeMetrics {
    double rms = 0.0;       // root mean square, in the signal's unit
    double peak = 0.0;      // largest absolute sample value
    double mean = 0.0;      // mean sample value, with sign
    double level_db = 0.0;  // rms in dB re ref
};

struct BandMetrics {
    double rms = 0.0;        // sqrt(sum of the band's density times the line spacing)
    double peak = 0.0;       // largest density in the band
    double peak_freq = 0.0;  // its frequency in Hz (the lowest of equal peaks)
    double mean = 0.0;       // mean density over the band's lines
    double level_db = 0.0;   // rms in dB re ref
};

struct CoherenceMetrics {
    double mean = 0.0;      // mean coherence over the band's lines
    double min = 0.0;       // lowest coherence
    double min_freq = 0.0;  // its frequency in Hz (the lowest of equal minima)
    double max = 0.0;       // highest coherence
    double max_freq = 0.0;  // its frequency in Hz (the lowest of equal maxima)
};

// Any 1-D vector of doubles: a column of a result matrix, a row, a plain vector.
using LineValues = Eigen::Ref<const Eigen::VectorXd, 0, Eigen::InnerStride<>>;

// Samples k of the first column of x with lo fs - 1e-6 <= k <= hi fs + 1e-6 (the tolerance
// counted in samples), clipped to the signal; t1 and t2 in either order, in s. The samples
// are read as the column describes them (calibrated, less its mean). A set of no column is
// std::invalid_argument.
std::optional<TimeMetrics> time_metrics(const ColumnSet& x, double fs, double t1, double t2,
                                        double ref = 1.0);

// Lines of f (ascending, evenly spaced, at least two) with min(f1, f2) <= f <= max(f1, f2);
// the line spacing is f[1] - f[0], wherever the band lies. Fewer lines, or a density of
// another length, are a programming error (std::invalid_argument).
std::optional<BandMetrics> band_metrics(const LineValues& f, const LineValues& Pxx, double f1,
                                        double f2, double ref = 1.0);

// The band's lines as in band_metrics, with the same requirements.
std::optional<CoherenceMetrics> coherence_metrics(const LineValues& f, const LineValues& C,
                                                  double f1, double f2);

}  // namespace dsp
