#include "pages/spectrogram_entry.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <stdexcept>
#include <utility>

#include "common/format.hpp"
#include "common/memory.hpp"
#include "common/user_error.hpp"
#include "dsp/levels.hpp"
#include "pages/channel_signals.hpp"

namespace pages {

namespace {

// Cells shifted per pass: small enough that a run is still near the processor when its few
// floored cells are put right.
constexpr std::size_t RUN = 4096;

const double FLOOR = dsp::power_to_db(0.0, 1.0);

// `value` rounded to two significant digits, written without an exponent: 6.9, 23, 410, 0.31.
std::string two_significant_digits(double value) {
    if (!(value > 0.0)) return "0";
    const double unit = std::pow(10.0, std::floor(std::log10(value)) - 1.0);
    const double rounded = std::nearbyint(value / unit) * unit;
    const int decimals = std::max(0, 1 - static_cast<int>(std::floor(std::log10(rounded))));
    return common::format_f(rounded, decimals);
}

std::uint64_t bytes_of(double values) {
    const double bytes = values * sizeof(double);
    // Far beyond any machine either way; the cast would not be defined.
    if (bytes >= 0x1p63) return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(bytes);
}

// The levels for a gain of 1. power_levels puts every ratio at or below the floor's exactly at
// the floor (its approximation can leave a ratio just above it a hair below).
void unit_levels_of(const dsp::SpectrogramResult::Densities& S,
                    dsp::SpectrogramResult::Densities& levels) {
    const auto cells = static_cast<std::size_t>(S.size());
    levels.resize(S.rows(), S.cols());
    common::prefer_huge_pages(levels.data(), cells * sizeof(double));
    dsp::power_levels(std::span<const double>(S.data(), cells), 1.0,
                      std::span<double>(levels.data(), cells));
}

}  // namespace

SpectrogramMemory spectrogram_memory(dsp::Index lines, dsp::Index blocks) {
    const double cells = static_cast<double>(lines) * static_cast<double>(blocks);
    const double axes = 2.0 * static_cast<double>(lines + blocks);
    return {bytes_of(2.0 * cells + axes), bytes_of(3.0 * cells + axes)};
}

SpectrogramMemory spectrogram_memory(dsp::Index rows, dsp::Index nfft, double overlap) {
    // The block rule's own checks, in its order, on at most one block's worth of samples, so
    // that the list of every block's start is never made; then its count of blocks.
    dsp::segment_starts(std::min(rows, nfft), nfft, overlap);
    const auto shared = static_cast<dsp::Index>(
        common::round_half_even(static_cast<double>(nfft) * overlap));
    const dsp::Index hop = std::max<dsp::Index>(1, nfft - shared);
    return spectrogram_memory(nfft / 2 + 1, (rows - nfft) / hop + 1);
}

std::string spectrogram_memory_message(std::uint64_t bytes) {
    return "The spectrogram would need " +
           two_significant_digits(static_cast<double>(bytes) / 1e9) +
           " GB of memory. Use a larger block size or a smaller overlap.";
}

std::uint64_t spectrogram_memory_limit() {
    const std::uint64_t physical = common::physical_memory();
    return physical == 0 ? std::numeric_limits<std::uint64_t>::max() : physical / 4;
}

std::shared_ptr<const SpectrogramEntry> spectrogram_entry(const files::Session& session,
                                                          ResultCache& cache, int index,
                                                          const Spectrogram& function,
                                                          std::uint64_t limit) {
    return cache.obtain<SpectrogramEntry>(
        spectral_key(session, Spectrogram::family, index), [&] {
            const BlockSettings settings = block_settings(session);
            const files::ChannelColumns raw = raw_signal(session, index);
            const SpectrogramMemory need =
                spectrogram_memory(raw.x.rows(), settings.nfft, settings.overlap);
            if (need.least > limit) throw common::UserError(spectrogram_memory_message(need.least));
            try {
                SpectrogramEntry entry;
                entry.result = function.compute(raw.x, raw.fs, settings.nfft, settings.overlap,
                                                settings.window);
                if (need.with_unit_levels <= limit)
                    unit_levels_of(entry.result.S, entry.unit_levels);
                return entry;
            } catch (const std::bad_alloc&) {
                throw common::UserError(spectrogram_memory_message(need.least),
                                        std::current_exception());
            }
        });
}

double level_shift(double cal, double ref) {
    return 10.0 * std::log10(cal * cal) - 10.0 * std::log10(ref * ref);
}

void channel_levels(const SpectrogramEntry& entry, double cal, double ref,
                    std::span<double> out) {
    const dsp::SpectrogramResult::Densities& S = entry.result.S;
    const auto cells = static_cast<std::size_t>(S.size());
    if (out.size() != cells) throw std::invalid_argument("channel_levels: one level per cell");
    if (entry.unit_levels.size() != S.size()) {
        dsp::power_levels(std::span<const double>(S.data(), cells), (cal * cal) / (ref * ref),
                          out);
        return;
    }
    const double shift = level_shift(cal, ref);
    const double* base = entry.unit_levels.data();
    double* levels = out.data();
    for (std::size_t start = 0; start < cells; start += RUN) {
        const std::size_t end = std::min(cells, start + RUN);
        for (std::size_t i = start; i < end; ++i) levels[i] = std::max(base[i] + shift, FLOOR);
        const auto at_floor = [](double level) { return level <= FLOOR; };
        if (!(shift > 0.0) || std::none_of(base + start, base + end, at_floor)) continue;
        for (std::size_t i = start; i < end; ++i) {
            if (!at_floor(base[i])) continue;
            const double density = S.data()[i];
            levels[i] = density > 0.0 ? std::max(10.0 * std::log10(density) + shift, FLOOR) : FLOOR;
        }
    }
}

}  // namespace pages
