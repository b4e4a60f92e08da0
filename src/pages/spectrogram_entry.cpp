#include "pages/spectrogram_entry.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <new>

#include "common/format.hpp"
#include "common/memory.hpp"
#include "common/user_error.hpp"
#include "pages/channel_signals.hpp"

namespace pages {

namespace {

// `value` rounded to two significant digits, written without an exponent: 6.9, 23, 410, 0.31.
std::string two_significant_digits(double value) {
    if (!(value > 0.0)) return "0";
    const double unit = std::pow(10.0, std::floor(std::log10(value)) - 1.0);
    const double rounded = std::nearbyint(value / unit) * unit;
    const int decimals = std::max(0, 1 - static_cast<int>(std::floor(std::log10(rounded))));
    return common::format_f(rounded, decimals);
}

// A count as an unsigned integer; the largest for a count beyond it (far beyond any machine
// either way), where the cast would not be defined.
std::uint64_t saturated(double count) {
    if (count >= 0x1p63) return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(count);
}

std::uint64_t bytes_of(double values) { return saturated(values * sizeof(double)); }

}  // namespace

SpectrogramMemory spectrogram_memory(dsp::Index lines, dsp::Index blocks) {
    const double cells = static_cast<double>(lines) * static_cast<double>(blocks);
    const double axes = 2.0 * static_cast<double>(lines + blocks);
    return {saturated(cells), bytes_of(2.0 * cells + axes), bytes_of(3.0 * cells + axes)};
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
                // The image's array and the one of the draw before, when the spare fits.
                const std::size_t kept = need.with_spare_levels <= limit ? 2 : 0;
                SpectrogramEntry entry;
                entry.levels = std::make_shared<LevelPool>(need.cells, kept);
                // The image's array takes its memory before the spectrogram is computed, while
                // the memory of the spectrogram the cache has just dropped is still the
                // process's: left free through the computation, a virtual machine may hand it
                // back to its host and fault it in again, slowly, when the levels are written.
                entry.levels->prepare();
                entry.result = function.compute(raw.x, raw.fs, settings.nfft, settings.overlap,
                                                settings.window);
                const auto cells = static_cast<std::size_t>(entry.result.S.size());
                if (cells != entry.levels->cells())
                    entry.levels = std::make_shared<LevelPool>(cells, kept);
                return entry;
            } catch (const std::bad_alloc&) {
                throw common::UserError(spectrogram_memory_message(need.least),
                                        std::current_exception());
            }
        });
}

}  // namespace pages
