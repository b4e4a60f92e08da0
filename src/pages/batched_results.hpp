#pragma once
// Many cached results asked for at once, the missing ones computed together: one call of the
// computation per group of requests that can share it (a file's channels, a reference's
// responses), its result split into one cache entry per column. Each distinct key is computed
// once, however many requests ask for it. A user error of a group's call is the outcome of
// each of its requests and is stored nowhere; the other groups go on.

#include <Eigen/Core>

#include <algorithm>
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/user_error.hpp"
#include "pages/result_cache.hpp"

namespace pages {

// One request: its cache key, the channel computed for it and the group it is computed in.
template <class Group>
struct BatchedRequest {
    CacheKey key;
    int channel = 0;
    Group group;
};

// `count` requests, request i described by `request(i)`, filled into `count` outcomes (an
// outcome holds `std::shared_ptr<const R> Outcome::*slot` and a `std::string error`): from the
// cache, or by `compute(group, channels)`, whose column j belongs to channels[j] and is cut
// out as `column(all, j)`. Groups are computed in the order of `Group`.
template <class R, class Outcome, class Group, class Request, class Compute, class Column>
std::vector<Outcome> batched_results(ResultCache& cache, std::size_t count,
                                     std::shared_ptr<const R> Outcome::*slot,
                                     const Request& request, const Compute& compute,
                                     const Column& column) {
    // A key the cache lacks, with the positions of the requests that asked for it.
    struct Missing {
        CacheKey key;
        int channel;
        std::vector<std::size_t> positions;
    };

    std::vector<Outcome> outcomes(count);
    std::map<Group, std::vector<Missing>> missing;
    for (std::size_t i = 0; i < count; ++i) {
        BatchedRequest<Group> asked = request(i);
        if (auto hit = cache.find<R>(asked.key)) {
            outcomes[i].*slot = std::move(hit);
            continue;
        }
        std::vector<Missing>& group = missing[asked.group];
        auto same = std::find_if(group.begin(), group.end(),
                                 [&](const Missing& m) { return m.key == asked.key; });
        if (same == group.end())
            same = group.insert(group.end(), Missing{std::move(asked.key), asked.channel, {}});
        same->positions.push_back(i);
    }

    for (const auto& [group_key, group] : missing) {
        std::vector<int> channels;
        channels.reserve(group.size());
        for (const Missing& m : group) channels.push_back(m.channel);
        try {
            const R all = compute(group_key, channels);
            for (std::size_t j = 0; j < group.size(); ++j) {
                auto one = std::make_shared<const R>(column(all, static_cast<Eigen::Index>(j)));
                cache.store<R>(group[j].key, one);
                for (const std::size_t i : group[j].positions) outcomes[i].*slot = one;
            }
        } catch (const common::UserError& e) {
            for (const Missing& m : group)
                for (const std::size_t i : m.positions) outcomes[i].error = e.what();
        }
    }
    return outcomes;
}

}  // namespace pages
