/*
 * Turns requests for coherences into cache lookups and computes what is missing. Both entry points
 * build their keys with coherence_key, so a pair stored by a batched call is found by a later
 * pair_result and the other way round. Both also compute through the same helper, which takes one
 * reference and a list of responses.
 */
#include "pages/coherence_results.hpp"

#include <cstddef>
#include <utility>

#include "pages/batched_results.hpp"
#include "pages/channel_signals.hpp"
#include "pages/spectral_results.hpp"

namespace pages {

namespace {

// Responses are computed together when they share the reference and a length: the pairs the
// coherence tab asks for always have the reference's length, and a response of another
// length keeps the error a call of its own would give.
using GroupKey = std::pair<int, dsp::Index>;

dsp::Index length_of(const files::Session& session, int k) {
    return file_record(session, k).x.rows();
}

dsp::CoherenceResult computed(const files::Session& session, int ref,
                              const std::vector<int>& responses, const Coherence& function) {
    // remove_mean belongs to the key but is not handed to compute: it takes effect where the
    // signals are read.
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
        // A list of one response gives a C with one column, the same shape a batched call stores
        // per pair.
        return computed(session, ref, {k}, function);
    });
}

std::vector<CoherenceOutcome> coherence_results(const files::Session& session,
                                                ResultCache& cache,
                                                const std::vector<CoherenceRequest>& requests,
                                                const Coherence& function) {
    return batched_results<dsp::CoherenceResult, CoherenceOutcome, GroupKey>(
        cache, requests.size(), &CoherenceOutcome::result,
        [&](std::size_t i) {
            const auto [ref, k] = requests[i];
            // The group holds the response's own length, so a response of a deviating length lands
            // in a separate call and its error cannot spoil the others of that reference.
            return BatchedRequest<GroupKey>{coherence_key(session, ref, k), k,
                                            {ref, length_of(session, k)}};
        },
        [&](const GroupKey& group, const std::vector<int>& responses) {
            return computed(session, group.first, responses, function);
        },
        [](const dsp::CoherenceResult& all, Eigen::Index j) {
            // Column j belongs to the j-th response of the group. The lines f and navg are common
            // to the whole call and are copied into every entry, so each stands alone.
            return dsp::CoherenceResult{all.f, all.C.col(j), all.navg};
        });
}

}  // namespace pages
