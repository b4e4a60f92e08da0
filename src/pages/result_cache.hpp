#pragma once
// The page's result cache: computed results under canonical keys, so that a redraw after an
// edit of calibration, unit, reference, show flags, names, formats or labels computes nothing.
//
// A key is a tuple whose first item names its family; its canonical text (common/tuple_text)
// makes keys compare by value. Values are shared pointers to const results of any type the
// family's page chooses: a plot may keep drawing a value the cache has dropped, and nobody
// ever changes one. Reading checks the type (a family holds one type; reading it as another is
// a page's mistake, std::logic_error).
//
// Entries go in three ways only: `clear` (a removed file renumbers files and channels), and
// before a missing value of a family that keeps only its latest value is computed (or stored),
// every entry of that family goes. A computation that fails stores nothing. Adding files and
// every other edit keep all entries. Qt-free, single-threaded like the page that owns it.

#include <any>
#include <cstddef>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/tuple_text.hpp"

namespace pages {

// How many values a family keeps: every one computed (one per channel or pair and set of
// settings), or only the latest (a spectrogram or a contribution result is large).
enum class Retention { every, latest };

// A family of entries; the cache keeps its name by view, so families are the constants below
// or other texts that live as long as the program.
struct CacheFamily {
    std::string_view name;  // the key's first item
    Retention retention;
};

inline constexpr CacheFamily WELCH_PSD{"welch_psd", Retention::every};
inline constexpr CacheFamily SPECTROGRAM{"spectrogram", Retention::latest};
inline constexpr CacheFamily COHERENCE{"coherence", Retention::every};
inline constexpr CacheFamily CONTRIBUTION{"contribution", Retention::latest};

// The tuple (family name, rest...) as a value-comparable key.
class CacheKey {
public:
    CacheKey(const CacheFamily& family, const std::vector<common::TupleItem>& rest);

    const CacheFamily& family() const { return family_; }
    // The canonical text of the whole tuple, family name first.
    const std::string& text() const { return text_; }

    friend bool operator==(const CacheKey& a, const CacheKey& b) { return a.text_ == b.text_; }

private:
    CacheFamily family_;
    std::string text_;
};

class ResultCache {
public:
    // The value under `key`, or null when there is none.
    template <class T>
    std::shared_ptr<const T> find(const CacheKey& key) const {
        const auto it = entries_.find(key.text());
        if (it == entries_.end()) return nullptr;
        const auto* value = std::any_cast<std::shared_ptr<const T>>(&it->second.value);
        if (!value)
            throw std::logic_error("result cache entry " + key.text() + " read as another type");
        return *value;
    }

    // Stores `value` under `key`, in place of any value there; a family that keeps only its
    // latest value loses its other entries first.
    template <class T>
    void store(const CacheKey& key, std::shared_ptr<const T> value) {
        if (key.family().retention == Retention::latest) drop_family(key.family().name);
        entries_.insert_or_assign(key.text(), Entry{key.family().name, std::move(value)});
    }

    // The value under `key`; on a miss, the family's older entries go if it keeps only its
    // latest value, then compute() (returning a T) runs and its value is stored. When compute
    // throws, nothing is stored and the exception passes unchanged.
    template <class T, class Compute>
    std::shared_ptr<const T> obtain(const CacheKey& key, Compute&& compute) {
        if (auto hit = find<T>(key)) return hit;
        if (key.family().retention == Retention::latest) drop_family(key.family().name);
        auto value = std::make_shared<const T>(std::forward<Compute>(compute)());
        store<T>(key, value);
        return value;
    }

    // Empties the cache: a removed file renumbers the files and channels that keys name.
    void clear() { entries_.clear(); }

    bool contains(const CacheKey& key) const { return entries_.count(key.text()) != 0; }
    std::size_t size() const { return entries_.size(); }
    // The number of entries of one family.
    std::size_t size(const CacheFamily& family) const;

private:
    struct Entry {
        std::string_view family;
        std::any value;  // a std::shared_ptr<const T>
    };

    void drop_family(std::string_view family);

    std::map<std::string, Entry> entries_;  // by key text
};

}  // namespace pages
