#include "pages/spectrogram_levels.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "common/memory.hpp"
#include "dsp/levels.hpp"

namespace pages {

namespace {

// Cells worked on per pass: few enough that they are still in the nearest cache when their
// extent is taken and their odd cells are put right.
constexpr std::size_t RUN = 512;

const double FLOOR = dsp::power_to_db(0.0, 1.0);

// Below this level a shifted sum is far from overflowing: the ratio stays under 1e300.
constexpr double HIGHEST_SHIFTED = 3000.0;

double gain_of(double cal, double ref) { return (cal * cal) / (ref * ref); }

bool usable_gain(double gain) { return gain > 0.0 && std::isfinite(gain); }

// 10 log10(cal² / ref²) in dB, each square on its own.
double level_shift(double cal, double ref) {
    return 10.0 * std::log10(cal * cal) - 10.0 * std::log10(ref * ref);
}

void check_cells(const Densities& S, std::size_t size) {
    if (size != static_cast<std::size_t>(S.size()))
        throw std::invalid_argument("spectrogram levels: one level per cell");
}

// The passes over a run, written on vectors of two where the compiler has the notion (as
// selects, which become compare, minimum and maximum instructions), one value at a time
// elsewhere; both give the same values.
#if defined(__GNUC__)
typedef double Two __attribute__((vector_size(2 * sizeof(double))));
#endif

// out[i] = max(from[i] + shift, FLOOR) for `n` levels (`out` may be `from`), and the extent of
// the results, NaN left out (a NaN stays NaN, and infinities count).
gui::LevelRange shift_run(const double* from, std::size_t n, double shift, double* out) {
    gui::LevelRange range;
    std::size_t i = 0;
#if defined(__GNUC__)
    Two low = {range.low, range.low};
    Two high = {range.high, range.high};
    for (; i + 2 <= n; i += 2) {
        Two v;
        std::memcpy(&v, from + i, sizeof v);
        v += shift;
        v = v < FLOOR ? FLOOR : v;
        std::memcpy(out + i, &v, sizeof v);
        low = v < low ? v : low;
        high = v > high ? v : high;
    }
    range.low = std::min(low[0], low[1]);
    range.high = std::max(high[0], high[1]);
#endif
    for (; i < n; ++i) {
        const double v = std::max(from[i] + shift, FLOOR);
        out[i] = v;
        range.low = std::min(range.low, v);
        range.high = std::max(range.high, v);
    }
    return range;
}

// The cells of a shifted run whose levels lie at or below `low` or at or above `high`, converted
// from their densities as channel_levels converts them.
void convert_outside(const double* S, double gain, double low, double high, std::span<double> run) {
    std::array<double, RUN> gathered;
    std::array<std::uint32_t, RUN> at;
    std::size_t count = 0;
    for (std::size_t i = 0; i < run.size(); ++i) {
        if (!(run[i] <= low || run[i] >= high)) continue;
        at[count] = static_cast<std::uint32_t>(i);
        gathered[count++] = S[i];
    }
    const std::span<double> values(gathered.data(), count);
    dsp::power_levels(values, gain, values);
    for (std::size_t k = 0; k < count; ++k) run[at[k]] = gathered[k];
}

}  // namespace

gui::LevelRange channel_levels(const Densities& S, double cal, double ref, std::span<double> out) {
    check_cells(S, out.size());
    const double gain = gain_of(cal, ref);
    gui::LevelRange range;
    for (std::size_t start = 0; start < out.size(); start += RUN) {
        const std::size_t count = std::min(RUN, out.size() - start);
        const std::span<double> run = out.subspan(start, count);
        dsp::power_levels(std::span<const double>(S.data() + start, count), gain, run);
        range = gui::widened(range, run);
    }
    return range;
}

gui::LevelRange shifted_levels(const Densities& S, std::span<const double> from, double from_cal,
                               double from_ref, double cal, double ref, std::span<double> out) {
    check_cells(S, from.size());
    check_cells(S, out.size());
    const double gain = gain_of(cal, ref);
    if (!usable_gain(gain) || !usable_gain(gain_of(from_cal, from_ref)))
        return channel_levels(S, cal, ref, out);
    const double shift = level_shift(cal, ref) - level_shift(from_cal, from_ref);
    // The cells converted from their densities instead are told by their shifted levels alone,
    // since `out` may be `from`, which at worst takes a few more than need it. A positive shift
    // must not lift a floored level, so levels up to the floor moved up are converted; so are
    // levels that reach HIGHEST_SHIFTED, before the shift or after it, infinite ones among them.
    // A level that is not a number stays one: so is its density, and every level made of it.
    const double low = shift > 0.0 ? FLOOR + shift : -HUGE_VAL;
    const double high = std::min(HIGHEST_SHIFTED, HIGHEST_SHIFTED + shift);
    gui::LevelRange range;
    for (std::size_t start = 0; start < out.size(); start += RUN) {
        const std::size_t count = std::min(RUN, out.size() - start);
        const gui::LevelRange run = shift_run(from.data() + start, count, shift, out.data() + start);
        if (run.low > low && run.high < high) {
            range = {std::min(range.low, run.low), std::max(range.high, run.high)};
            continue;
        }
        const std::span<double> levels = out.subspan(start, count);
        convert_outside(S.data() + start, gain, low, high, levels);
        range = gui::widened(range, levels);
    }
    return range;
}

LevelPool::LevelPool(std::size_t cells, std::size_t kept) : cells_(cells), kept_(kept) {}

LevelPool::Array* LevelPool::free_array(double cal, double ref) {
    Array* found = nullptr;
    for (Array& array : arrays_) {
        if (array.values.use_count() != 1) continue;
        if (array.cal == cal && array.ref == ref) return &array;
        // A converted array is written over last: it is what the others are shifted from.
        if (!found || (found->converted && !array.converted)) found = &array;
    }
    return found;
}

const LevelPool::Array* LevelPool::converted_array(const Array* preferred) const {
    if (preferred && preferred->converted) return preferred;
    for (const Array& array : arrays_)
        if (array.converted) return &array;
    return nullptr;
}

std::shared_ptr<double[]> LevelPool::new_values() const {
    // Left uninitialised: every cell is written before it is read, and zeroing would touch each
    // page once more.
    std::shared_ptr<double[]> values(new double[cells_]);
    common::prefer_huge_pages(values.get(), cells_ * sizeof(double));
    return values;
}

void LevelPool::prepare() {
    if (arrays_.size() >= kept_) return;
    Array array;
    array.values = new_values();
    // One value a page of the smallest size: the system hands each page over as it is first
    // written.
    constexpr std::size_t PAGE = 4096 / sizeof(double);
    for (std::size_t i = 0; i < cells_; i += PAGE) array.values[i] = 0.0;
    arrays_.push_back(std::move(array));
}

ImageLevels LevelPool::levels(const Densities& S, double cal, double ref) {
    check_cells(S, cells_);
    Array fresh;
    Array* target = free_array(cal, ref);
    if (target && target->cal == cal && target->ref == ref) return image_levels(*target);
    if (!target) {
        fresh.values = new_values();
        if (arrays_.size() < kept_) {
            arrays_.push_back(fresh);
            target = &arrays_.back();
        } else {
            target = &fresh;
        }
    }
    const std::span<double> out(target->values.get(), cells_);
    const Array* source = converted_array(target);
    if (source) {
        target->range = shifted_levels(S, std::span<const double>(source->values.get(), cells_),
                                       source->cal, source->ref, cal, ref, out);
    } else {
        target->range = channel_levels(S, cal, ref, out);
    }
    target->converted = source == nullptr;
    target->cal = cal;
    target->ref = ref;
    return image_levels(*target);
}

ImageLevels LevelPool::image_levels(const Array& array) const {
    return {std::shared_ptr<const double>(array.values, array.values.get()), cells_, array.range};
}

}  // namespace pages
