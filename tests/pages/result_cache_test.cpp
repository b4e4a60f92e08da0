/*
 * Checks the text and equality of CacheKey and how ResultCache finds, stores, computes and drops
 * values. Families come in two kinds: WELCH_PSD and COHERENCE entries accumulate, while
 * SPECTROGRAM and CONTRIBUTION keep just the latest value, and obtain empties such a family before
 * it computes a miss. Values are handed out as shared pointers, so the tests compare pointers to
 * tell a stored value from a newly computed one.
 */
#include "pages/result_cache.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using pages::CacheKey;
using pages::ResultCache;

struct KeyText {
    CacheKey key;
    std::string text;
    const char* reason;
};

// The text keeps the kinds apart: 0.0 is written with its point, a text is quoted, and a missing
// value is a bare none, which a quoted "none" could not be mistaken for.
TEST(CacheKey, HoldsTheFamilyNameFirstThenEveryItemWithItsKind) {
    const KeyText cases[] = {
        {CacheKey(pages::WELCH_PSD, {0, 1, 4096, 0.5, "hann", false}),
         R"(("welch_psd",0,1,4096,0.5,"hann",false))", "integers, a float, a text, a flag"},
        {CacheKey(pages::SPECTROGRAM, {2, 0, 1024, 0.0, "boxcar", true}),
         R"(("spectrogram",2,0,1024,0.0,"boxcar",true))", "an overlap of 0 stays a float"},
        {CacheKey(pages::CONTRIBUTION, {4096, std::nullopt}), R"(("contribution",4096,none))",
         "a missing excitation is none"},
    };
    for (const KeyText& c : cases) {
        EXPECT_EQ(c.key.text(), c.text) << c.reason;
    }
}

TEST(CacheKey, KeysAreEqualExactlyWhenFamilyAndItemsAreEqual) {
    const CacheKey psd(pages::WELCH_PSD, {0, 1, 4096});
    EXPECT_EQ(psd, CacheKey(pages::WELCH_PSD, {0, 1, 4096}));
    // 4096 == 4096.0 is true in C++, so a key has to compare the kind of an item as well as its
    // value.
    EXPECT_FALSE(psd == CacheKey(pages::WELCH_PSD, {0, 1, 4096.0})) << "an integer is no float";
    EXPECT_FALSE(psd == CacheKey(pages::SPECTROGRAM, {0, 1, 4096})) << "another family";
    EXPECT_FALSE(psd == CacheKey(pages::WELCH_PSD, {1, 0, 4096})) << "items in another order";
}

TEST(ResultCache, HandsOutTheStoredValueAndChecksItsType) {
    ResultCache cache;
    const CacheKey key(pages::WELCH_PSD, {0});
    EXPECT_EQ(cache.find<int>(key), nullptr);
    const auto value = std::make_shared<const int>(7);
    cache.store(key, value);
    EXPECT_EQ(cache.find<int>(key), value);
    // A wrong type is not treated as a miss: an absent key gives null, a key held with another
    // type throws.
    EXPECT_THROW(cache.find<double>(key), std::logic_error);
}

TEST(ResultCache, ComputesOnlyOnAMiss) {
    ResultCache cache;
    int computed = 0;
    const auto compute = [&] { return ++computed; };
    const CacheKey a(pages::COHERENCE, {0, 1}), b(pages::COHERENCE, {0, 2});
    const auto first = cache.obtain<int>(a, compute);
    EXPECT_EQ(cache.obtain<int>(a, compute), first);
    cache.obtain<int>(b, compute);
    EXPECT_EQ(computed, 2);
    EXPECT_EQ(cache.size(pages::COHERENCE), 2u) << "coherence values accumulate";
}

TEST(ResultCache, AFamilyOfLatestValuesLosesItsEntriesBeforeAMissIsComputed) {
    ResultCache cache;
    const CacheKey psd(pages::WELCH_PSD, {0});
    cache.store(psd, std::make_shared<const int>(1));
    const CacheKey s0(pages::SPECTROGRAM, {0}), s1(pages::SPECTROGRAM, {1});
    std::vector<std::size_t> held_while_computing;
    const auto compute = [&] {
        // Taken from inside the computation, where a leftover entry would still be counted. The
        // zeros show that the drop comes first, so the cache does not hold the old value while the
        // new one is being made.
        held_while_computing.push_back(cache.size(pages::SPECTROGRAM));
        return 0;
    };
    const auto first = cache.obtain<int>(s0, compute);
    cache.obtain<int>(s1, compute);
    const auto again = cache.obtain<int>(s0, compute);
    EXPECT_EQ(held_while_computing, (std::vector<std::size_t>{0, 0, 0}));
    // first still owns its object, so the new one cannot have been given the same address, and
    // unequal pointers do prove a second computation.
    EXPECT_NE(again, first) << "computed anew";
    EXPECT_EQ(*first, 0) << "a dropped value lives on with whoever holds it";
    EXPECT_EQ(cache.size(pages::SPECTROGRAM), 1u);
    EXPECT_TRUE(cache.contains(psd)) << "other families are untouched";
}

TEST(ResultCache, AFailedComputationStoresNothing) {
    ResultCache cache;
    const auto fail = []() -> int { throw std::runtime_error("no"); };
    const CacheKey psd(pages::WELCH_PSD, {0});
    EXPECT_THROW(cache.obtain<int>(psd, fail), std::runtime_error);
    EXPECT_EQ(cache.size(), 0u);

    const CacheKey older(pages::CONTRIBUTION, {0}), newer(pages::CONTRIBUTION, {1});
    // The price of dropping first: when newer fails, older is gone as well and has to be computed
    // again when it is next wanted.
    cache.obtain<int>(older, [] { return 1; });
    EXPECT_THROW(cache.obtain<int>(newer, fail), std::runtime_error);
    EXPECT_EQ(cache.size(pages::CONTRIBUTION), 0u) << "the older entry went before computing";
}

TEST(ResultCache, StoringALatestValueDropsTheOthersOfItsFamily) {
    ResultCache cache;
    // store alone keeps to the rule of one entry; it does not depend on obtain having emptied the
    // family.
    cache.store(CacheKey(pages::SPECTROGRAM, {0}), std::make_shared<const int>(0));
    cache.store(CacheKey(pages::SPECTROGRAM, {1}), std::make_shared<const int>(1));
    EXPECT_EQ(cache.size(pages::SPECTROGRAM), 1u);
    EXPECT_TRUE(cache.contains(CacheKey(pages::SPECTROGRAM, {1})));
}

TEST(ResultCache, ClearingEmptiesEveryFamily) {
    ResultCache cache;
    cache.store(CacheKey(pages::WELCH_PSD, {0}), std::make_shared<const int>(0));
    cache.store(CacheKey(pages::SPECTROGRAM, {0}), std::make_shared<const int>(0));
    cache.store(CacheKey(pages::COHERENCE, {0}), std::make_shared<const int>(0));
    cache.clear();
    EXPECT_EQ(cache.size(), 0u);
}

// A page's own result type, unknown to the cache.
struct Roles {
    std::vector<int> inputs;
    std::vector<int> outputs;
};

TEST(ResultCache, HoldsAnyTypeAPageStores) {
    ResultCache cache;
    using Contribution = std::pair<Roles, std::vector<double>>;
    const CacheKey key(pages::CONTRIBUTION, {4096});
    // The outer braces make the pair, the first inner group the Roles with inputs {0, 1} and
    // outputs {2}, the second the values. The find below has to name the same type, or it would
    // throw.
    cache.obtain<Contribution>(key, [] { return Contribution{{{0, 1}, {2}}, {1.0, 2.0}}; });
    const auto held = cache.find<Contribution>(key);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->first.inputs, (std::vector<int>{0, 1}));
    EXPECT_EQ(held->second, (std::vector<double>{1.0, 2.0}));
}

}  // namespace
