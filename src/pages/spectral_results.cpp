#include "pages/spectral_results.hpp"

#include <algorithm>
#include <cstddef>
#include <map>

#include "common/user_error.hpp"
#include "files/settings.hpp"
#include "pages/channel_signals.hpp"
#include "pages/spectrogram_entry.hpp"

namespace pages {

namespace {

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

// The channels of one file whose PSDs the cache lacks: one entry per distinct key, with the
// positions of the request that asked for it.
struct MissingPsd {
    CacheKey key;
    int index;
    std::vector<std::size_t> positions;
};

}  // namespace

BlockSettings block_settings(const files::Session& session) {
    return {files::setting(session.settings, files::NFFT),
            files::setting(session.settings, files::OVERLAP),
            files::setting(session.settings, files::WINDOW),
            files::setting(session.settings, files::REMOVE_MEAN)};
}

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
    const dsp::SpectrogramResult* spectrogram = &entry->result;
    return {std::move(entry), spectrogram};
}

std::vector<PsdOutcome> psd_results(const files::Session& session, ResultCache& cache,
                                    const std::vector<int>& indices, const WelchPsd& function) {
    std::vector<PsdOutcome> outcomes(indices.size());
    std::map<int, std::vector<MissingPsd>> missing;  // by file index
    for (std::size_t i = 0; i < indices.size(); ++i) {
        const int k = indices[i];
        CacheKey key = spectral_key(session, WelchPsd::family, k);
        if (auto hit = cache.find<dsp::PsdResult>(key)) {
            outcomes[i].psd = std::move(hit);
            continue;
        }
        std::vector<MissingPsd>& group = missing[channel_record(session, k).file];
        auto same = std::find_if(group.begin(), group.end(),
                                 [&](const MissingPsd& m) { return m.key == key; });
        if (same == group.end()) same = group.insert(group.end(), MissingPsd{key, k, {}});
        same->positions.push_back(i);
    }

    const BlockSettings settings = block_settings(session);
    for (const auto& [file, group] : missing) {
        std::vector<int> columns;
        columns.reserve(group.size());
        for (const MissingPsd& m : group) columns.push_back(m.index);
        try {
            const files::ChannelColumns raw = raw_signals(session, columns);
            const dsp::PsdResult all = function.compute(raw.x, raw.fs, settings.nfft,
                                                        settings.overlap, settings.window);
            for (std::size_t j = 0; j < group.size(); ++j) {
                auto one = std::make_shared<const dsp::PsdResult>(dsp::PsdResult{
                    all.f, all.Pxx.col(static_cast<Eigen::Index>(j)), all.navg});
                cache.store<dsp::PsdResult>(group[j].key, one);
                for (const std::size_t i : group[j].positions) outcomes[i].psd = one;
            }
        } catch (const common::UserError& e) {
            for (const MissingPsd& m : group)
                for (const std::size_t i : m.positions) outcomes[i].error = e.what();
        }
    }
    return outcomes;
}

Eigen::VectorXd calibrated_density(const dsp::PsdResult& psd, double cal) {
    return psd.Pxx.col(0) * (cal * cal);
}

}  // namespace pages
