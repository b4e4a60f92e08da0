/*
 * Computes channel spectra through the result cache and hands them out as shared, read-only
 * results. block_settings supplies the settings for both the keys and the computations. A single
 * PSD goes through cached_result and a spectrogram through its own cache entry. psd_results
 * batches the channels of a file but uses the same keys as the single path, so each finds what the
 * other stored.
 */
#include "pages/spectral_results.hpp"

#include <cstddef>

#include "files/settings.hpp"
#include "pages/batched_results.hpp"
#include "pages/channel_signals.hpp"
#include "pages/spectrogram_entry.hpp"

namespace pages {

namespace {

// The key carries the family but not the compute function, so a stored result is returned even
// when `function` holds a different computation.
template <class Function>
std::shared_ptr<const typename Function::Result> cached_result(const files::Session& session,
                                                               ResultCache& cache,
                                                               const Function& function,
                                                               int index) {
    return cache.obtain<typename Function::Result>(
        spectral_key(session, Function::family, index), [&] {
            const BlockSettings settings = block_settings(session);
            const files::ChannelColumns raw = raw_signal(session, index);
            return function.compute(raw.x, raw.fs, settings.nfft, settings.overlap,
                                    settings.window);
        });
}

}  // namespace

BlockSettings block_settings(const files::Session& session) {
    return {files::setting(session.settings, files::NFFT),
            files::setting(session.settings, files::OVERLAP),
            files::setting(session.settings, files::WINDOW),
            files::setting(session.settings, files::REMOVE_MEAN)};
}

// Two channel records with the same file and column share a key, and so one result, since `index`
// itself is no part of it.
CacheKey spectral_key(const files::Session& session, const CacheFamily& family, int index) {
    const files::ChannelRecord& c = channel_record(session, index);
    const BlockSettings s = block_settings(session);
    return CacheKey(family, {c.file, c.column, s.nfft, s.overlap, s.window, s.remove_mean});
}

std::shared_ptr<const dsp::PsdResult> result(const files::Session& session, ResultCache& cache,
                                             const WelchPsd& function, int index) {
    return cached_result(session, cache, function, index);
}

std::shared_ptr<const dsp::SpectrogramResult> result(const files::Session& session,
                                                     ResultCache& cache,
                                                     const Spectrogram& function, int index) {
    std::shared_ptr<const SpectrogramEntry> entry =
        spectrogram_entry(session, cache, index, function);
    // Taken before `entry` is moved from; the returned pointer shares ownership of the whole entry
    // while pointing at its result part.
    const dsp::SpectrogramResult* spectrogram = &entry->result;
    return {std::move(entry), spectrogram};
}

std::vector<PsdOutcome> psd_results(const files::Session& session, ResultCache& cache,
                                    const std::vector<int>& indices, const WelchPsd& function) {
    const BlockSettings settings = block_settings(session);
    return batched_results<dsp::PsdResult, PsdOutcome, int>(  // grouped by file index
        cache, indices.size(), &PsdOutcome::psd,
        [&](std::size_t i) {
            const int k = indices[i];
            return BatchedRequest<int>{spectral_key(session, WelchPsd::family, k), k,
                                       channel_record(session, k).file};
        },
        [&](int, const std::vector<int>& columns) {
            // `columns` holds the channel indices k of the requests above, not column numbers
            // within the file.
            const files::ChannelColumns raw = raw_signals(session, columns);
            return function.compute(raw.x, raw.fs, settings.nfft, settings.overlap,
                                    settings.window);
        },
        [](const dsp::PsdResult& all, Eigen::Index j) {
            // Each channel gets a one-column Pxx, which calibrated_density relies on when it reads
            // column 0.
            return dsp::PsdResult{all.f, all.Pxx.col(j), all.navg};
        });
}

Eigen::VectorXd calibrated_density(const dsp::PsdResult& psd, double cal) {
    return psd.Pxx.col(0) * (cal * cal);
}

}  // namespace pages
