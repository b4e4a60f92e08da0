/*
 * Builds the canonical text that cache entries are stored under, and counts or erases one family's
 * entries by scanning the whole map.
 */
#include "pages/result_cache.hpp"

#include <algorithm>

namespace pages {

CacheKey::CacheKey(const CacheFamily& family, const std::vector<common::TupleItem>& rest)
    : family_(family) {
    std::vector<common::TupleItem> items;
    items.reserve(rest.size() + 1);
    // The family name goes first, so equal `rest` items in two families still give different keys.
    items.emplace_back(family.name);
    items.insert(items.end(), rest.begin(), rest.end());
    text_ = common::tuple_text(items);
}

std::size_t ResultCache::size(const CacheFamily& family) const {
    return static_cast<std::size_t>(std::count_if(
        entries_.begin(), entries_.end(),
        [&](const auto& entry) { return entry.second.family == family.name; }));
}

void ResultCache::drop_family(std::string_view family) {
    std::erase_if(entries_, [&](const auto& entry) { return entry.second.family == family; });
}

}  // namespace pages
