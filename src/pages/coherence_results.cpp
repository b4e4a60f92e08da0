#include "pages/coherence_results.hpp"

#include <algorithm>
#include <cstddef>
#include <map>
#include <utility>

#include "common/user_error.hpp"
#include "pages/channel_signals.hpp"
#include "pages/spectral_results.hpp"

namespace pages {

namespace {

// A response whose coherence against the group's reference the cache lacks, with the
// positions of the requests that asked for it.
struct MissingPair {
    CacheKey key;
    int k;
    std::vector<std::size_t> positions;
};

// Responses are computed together when they share the reference and a length: the pairs the
// coherence tab asks for always have the reference's length, and a response of another
// length keeps the error a call of its own would give.
using GroupKey = std::pair<int, dsp::Index>;

dsp::Index length_of(const files::Session& session, int k) {
    return session.files[static_cast<std::size_t>(channel_record(session, k).file)].x.rows();
}

dsp::CoherenceResult computed(const files::Session& session, int ref,
                              const std::vector<int>& responses, const Coherence& function) {
    const BlockSettings settings = block_settings(session);
    const files::ChannelColumns x = raw_signal(session, ref);
    const files::ChannelColumns y = raw_signals(session, responses);
    return function.compute(x.x, y.x, x.fs, settings.nfft, settings.overlap, settings.window);
}

}  // namespace

CacheKey coherence_key(const files::Session& session, int ref, int k) {
    const BlockSettings s = block_settings(session);
    return CacheKey(COHERENCE, {ref, k, s.nfft, s.overlap, s.window, s.remove_mean});
}

std::shared_ptr<const dsp::CoherenceResult> pair_result(const files::Session& session,
                                                        ResultCache& cache, int ref, int k,
                                                        const Coherence& function) {
    return cache.obtain<dsp::CoherenceResult>(coherence_key(session, ref, k), [&] {
        return computed(session, ref, {k}, function);
    });
}

std::vector<CoherenceOutcome> coherence_results(const files::Session& session,
                                                ResultCache& cache,
                                                const std::vector<CoherenceRequest>& requests,
                                                const Coherence& function) {
    std::vector<CoherenceOutcome> outcomes(requests.size());
    std::map<GroupKey, std::vector<MissingPair>> missing;
    for (std::size_t i = 0; i < requests.size(); ++i) {
        const auto [ref, k] = requests[i];
        CacheKey key = coherence_key(session, ref, k);
        if (auto hit = cache.find<dsp::CoherenceResult>(key)) {
            outcomes[i].result = std::move(hit);
            continue;
        }
        std::vector<MissingPair>& group = missing[{ref, length_of(session, k)}];
        auto same = std::find_if(group.begin(), group.end(),
                                 [&](const MissingPair& m) { return m.key == key; });
        if (same == group.end()) same = group.insert(group.end(), MissingPair{key, k, {}});
        same->positions.push_back(i);
    }

    for (const auto& [group_key, group] : missing) {
        std::vector<int> responses;
        responses.reserve(group.size());
        for (const MissingPair& m : group) responses.push_back(m.k);
        try {
            const dsp::CoherenceResult all = computed(session, group_key.first, responses, function);
            for (std::size_t j = 0; j < group.size(); ++j) {
                auto one = std::make_shared<const dsp::CoherenceResult>(dsp::CoherenceResult{
                    all.f, all.C.col(static_cast<Eigen::Index>(j)), all.navg});
                cache.store<dsp::CoherenceResult>(group[j].key, one);
                for (const std::size_t i : group[j].positions) outcomes[i].result = one;
            }
        } catch (const common::UserError& e) {
            for (const MissingPair& m : group)
                for (const std::size_t i : m.positions) outcomes[i].error = e.what();
        }
    }
    return outcomes;
}

}  // namespace pages
