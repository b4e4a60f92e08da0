#include "dsp/metrics.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "dsp/levels.hpp"

namespace dsp {

namespace {

// How far below a whole sample a range end may fall and still count it: rounding of a time
// read from the plot must not lose the sample the user pointed at.
constexpr double SAMPLE_TOLERANCE = 1e-6;

struct Band {
    Index first = 0;
    Index stop = 0;  // one past the last line
};

// Band lines, both ends included without tolerance. f ascends, so they are consecutive.
std::optional<Band> band_lines(const LineValues& f, const LineValues& values, double f1,
                               double f2) {
    if (f.size() < 2 || values.size() != f.size())
        throw std::invalid_argument("band metrics need at least two lines and a value per line");
    const double lo = std::min(f1, f2);
    const double hi = std::max(f1, f2);
    Band band;
    while (band.first < f.size() && !(f[band.first] >= lo)) ++band.first;
    band.stop = band.first;
    while (band.stop < f.size() && f[band.stop] >= lo && f[band.stop] <= hi) ++band.stop;
    if (band.stop == band.first) return std::nullopt;
    return band;
}

// Position of the first largest (sign 1) or smallest (sign -1) value of v in [first, stop);
// a value that is not a number wins, as the first NaN is where such a value lies.
Index first_extreme(const LineValues& v, Index first, Index stop, double sign) {
    Index at = first;
    for (Index i = first + 1; i < stop; ++i) {
        if (std::isnan(v[at])) break;
        if (std::isnan(v[i]) || sign * v[i] > sign * v[at]) at = i;
    }
    return at;
}

}  // namespace

std::optional<TimeMetrics> time_metrics(const ColumnSet& x, double fs, double t1, double t2,
                                        double ref) {
    if (x.cols() < 1) throw std::invalid_argument("time_metrics of no channel");
    if (std::isnan(t1) || std::isnan(t2)) return std::nullopt;
    const double lo = std::min(t1, t2);
    const double hi = std::max(t1, t2);
    // Worked in doubles and clipped before any conversion to an index, so that times far
    // outside the signal give an empty range instead of an overflow.
    const double first = std::max(0.0, std::ceil(lo * fs - SAMPLE_TOLERANCE));
    const double stop =
        std::min(static_cast<double>(x.rows()), std::floor(hi * fs + SAMPLE_TOLERANCE) + 1.0);
    if (!(stop > first)) return std::nullopt;

    const auto begin = static_cast<Index>(first);
    const auto end = static_cast<Index>(stop);
    double sum = 0.0;
    double squares = 0.0;
    double peak = 0.0;
    visit_column(x[0], [&](const auto& typed) {
        for (Index k = begin; k < end; ++k) {
            const double v = typed.value(k);
            sum += v;
            squares += v * v;
            const double magnitude = std::abs(v);
            if (magnitude > peak || std::isnan(magnitude)) peak = magnitude;
        }
    });
    const double n = static_cast<double>(end - begin);
    TimeMetrics m;
    m.rms = std::sqrt(squares / n);
    m.peak = peak;
    m.mean = sum / n;
    m.level_db = rms_to_db(m.rms, ref);
    return m;
}

std::optional<BandMetrics> band_metrics(const LineValues& f, const LineValues& Pxx, double f1,
                                        double f2, double ref) {
    const auto band = band_lines(f, Pxx, f1, f2);
    if (!band) return std::nullopt;
    const double df = f[1] - f[0];
    double sum = 0.0;
    for (Index k = band->first; k < band->stop; ++k) sum += Pxx[k];
    const Index at = first_extreme(Pxx, band->first, band->stop, 1.0);
    BandMetrics m;
    m.rms = std::sqrt(sum * df);
    m.peak = Pxx[at];
    m.peak_freq = f[at];
    m.mean = sum / static_cast<double>(band->stop - band->first);
    m.level_db = rms_to_db(m.rms, ref);
    return m;
}

std::optional<CoherenceMetrics> coherence_metrics(const LineValues& f, const LineValues& C,
                                                  double f1, double f2) {
    const auto band = band_lines(f, C, f1, f2);
    if (!band) return std::nullopt;
    double sum = 0.0;
    for (Index k = band->first; k < band->stop; ++k) sum += C[k];
    const Index low = first_extreme(C, band->first, band->stop, -1.0);
    const Index high = first_extreme(C, band->first, band->stop, 1.0);
    CoherenceMetrics m;
    m.mean = sum / static_cast<double>(band->stop - band->first);
    m.min = C[low];
    m.min_freq = f[low];
    m.max = C[high];
    m.max_freq = f[high];
    return m;
}

}  // namespace dsp
