/*
 * Checks the conversion of densities to dB levels, the shortcut that shifts levels already
 * converted when only the scaling changes, and the pool that lends arrays of levels to images.
 * converted() and finite_extent() are the yardsticks: levels must match a fresh conversion bit for
 * bit where the code has to convert, and within a rounding bound where it may shift. The pool
 * tests turn on shared ownership: an array may be written again once no image holds it, so the
 * order in which handles are dropped and drawn decides which array comes back.
 */
#include "pages/spectrogram_levels.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <stdexcept>
#include <vector>

#include "dsp/levels.hpp"

namespace {

using pages::Densities;

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();
// A density of 0 has no logarithm and gets the lowest level instead, which is the value expected
// of floored cells throughout.
const double FLOOR = dsp::power_to_db(0.0, 1.0);

// Densities from 1e-45 to 1e12 spread evenly in dB, two lines of 100000 blocks, with odd cells
// among them: about the floor at a gain of 1 (zero, below it, at it, a hair above it), not a
// number, infinite, and near the largest double.
Densities wide_densities() {
    // The fixed seed makes the cell number in a failure message repeatable.
    std::mt19937_64 gen(17);
    std::uniform_real_distribution<double> exponent(-45.0, 12.0);
    Densities S(2, 100000);
    for (Eigen::Index i = 0; i < S.size(); ++i) S.data()[i] = std::pow(10.0, exponent(gen));
    const double odd[] = {0.0, 1e-40, 1e-30, 1.0000000001e-30, NaN, INF, 1e299, 1e305, 0.0};
    // The odd cells land at 0, 61, 122 and so on up to 488. In either storage order that is within
    // the first 600 blocks, so the narrower densities of the pool tests keep them.
    for (std::size_t k = 0; k < std::size(odd); ++k) S.data()[k * 61] = odd[k];
    return S;
}

std::vector<double> converted(const Densities& S, double cal, double ref) {
    std::vector<double> levels(static_cast<std::size_t>(S.size()));
    // The gain is cal² / ref²: 0.37 and 2e-05 give 3.4225e8, which raises a level by about 85.3
    // dB.
    dsp::power_levels(std::span<const double>(S.data(), levels.size()), (cal * cal) / (ref * ref),
                      levels);
    return levels;
}

// The extent of the finite values, one at a time.
gui::LevelRange finite_extent(std::span<const double> levels) {
    // Stays the default range when no value is finite, as happens with the reference of 1e-200
    // below.
    gui::LevelRange range;
    for (const double v : levels) {
        if (!std::isfinite(v)) continue;
        range.low = std::min(range.low, v);
        range.high = std::max(range.high, v);
    }
    return range;
}

// Compares bytes because NaN == NaN is false and the levels hold such cells. The sizes are
// compared first, so memcmp does not read past the shorter array.
bool same_bits(std::span<const double> a, std::span<const double> b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size_bytes()) == 0;
}

// How many dB a calibration or reference contributes to a shift, without its sign, because
// rounding error grows with magnitude: 2e-05 gives about 94.
double db(double x) { return std::abs(10.0 * std::log10(x * x)); }

struct Scaling {
    double cal;
    double ref;
};

// A scaling edit, from the levels of one scaling to those of another.
struct Edit {
    Scaling from;
    Scaling to;
    const char* reason;
};

TEST(ChannelLevels, AreTheDensitiesConvertedWithTheExtentOfTheFiniteOnes) {
    const Densities S = wide_densities();
    // 1e-200 squared underflows to 0, so the gain is infinite: a density above 0 becomes infinite
    // and 0 times infinity is not a number.
    const struct {
        Scaling scaling;
        const char* reason;
    } rows[] = {
        {{1.0, 1.0}, "a gain of 1"},
        {{0.37, 2e-05}, "Pa"},
        {{1.0, 1e-200}, "a reference whose square is 0: every level infinite or not a number"},
        {{0.0, 1.0}, "a calibration of 0: the floor everywhere"},
    };
    std::vector<double> levels(static_cast<std::size_t>(S.size()));
    for (const auto& r : rows) {
        const gui::LevelRange range = pages::channel_levels(S, r.scaling.cal, r.scaling.ref, levels);
        EXPECT_TRUE(same_bits(levels, converted(S, r.scaling.cal, r.scaling.ref))) << r.reason;
        EXPECT_EQ(range, finite_extent(levels)) << r.reason;
    }
}

TEST(ShiftedLevels, LieWithinTheirBoundOfConvertingAfresh) {
    const Densities S = wide_densities();
    const Edit rows[] = {
        {{1.0, 1.0}, {1.0, 1.0}, "no shift"},
        {{1.0, 1.0}, {0.37, 1.0}, "a negative shift"},
        {{1.0, 1.0}, {1.0, 2e-05}, "Pa: a positive shift"},
        {{0.37, 1.0}, {0.37, 1e-12}, "a shift of 240 dB lifts floored cells"},
        {{1.0, 1.0}, {1e5, 1e-12}, "a shift above 300 dB, beyond the largest double at the top"},
        {{1e5, 1e-12}, {1.0, 1.0}, "down from levels that overflowed"},
        {{1.0, 1.0}, {1.0000001, 1.0}, "a tiny shift"},
        {{1e-3, 1e-6}, {2e-3, 1e-6}, "doubled from a small calibration and reference"},
        {{0.37, 2e-05}, {0.5, 1e-06}, "from one unit's reference to another's"},
    };
    std::vector<double> from(static_cast<std::size_t>(S.size()));
    std::vector<double> levels(from.size());
    for (const Edit& r : rows) {
        pages::channel_levels(S, r.from.cal, r.from.ref, from);
        const gui::LevelRange range = pages::shifted_levels(S, from, r.from.cal, r.from.ref,
                                                            r.to.cal, r.to.ref, levels);
        EXPECT_EQ(range, finite_extent(levels)) << r.reason;
        const std::vector<double> afresh = converted(S, r.to.cal, r.to.ref);
        const double terms = db(r.to.cal) + db(r.to.ref) + db(r.from.cal) + db(r.from.ref);
        for (std::size_t i = 0; i < levels.size(); ++i) {
            // An infinite level cannot be shifted back to a number: 1e305 at a gain of 1e34
            // overflows, yet has a finite level again at a gain of 1. Such cells have to come from
            // the density itself, so they must equal the conversion exactly.
            if (!std::isfinite(afresh[i]) || !std::isfinite(from[i])) {
                ASSERT_TRUE(same_bits({&levels[i], 1}, {&afresh[i], 1}))
                    << r.reason << ", cell " << i << ": " << levels[i] << " for " << afresh[i];
                continue;
            }
            const double ratio = S.data()[i] * r.to.cal * r.to.cal / (r.to.ref * r.to.ref);
            // ratio is worked out here in another order than the gain and may round differently.
            // The factor 0.999 keeps cells right at the floor out of this exact check and leaves
            // them to the bound below.
            if (ratio < 0.999e-30) {
                ASSERT_EQ(levels[i], FLOOR) << r.reason << ", cell " << i << ": the floor exactly";
            }
            // 2^-49 is eight double epsilons, applied to the magnitude of each number that goes
            // into the shift; the constant covers levels near 0. Magnitudes that add up to 300 dB
            // allow an error of about 5.4e-13.
            const double bound =
                0x1p-49 * (std::abs(afresh[i]) + std::abs(from[i]) + terms) + 1e-14;
            ASSERT_NEAR(levels[i], afresh[i], bound) << r.reason << ", cell " << i;
        }
    }
}

TEST(ShiftedLevels, TakeFlooredCellsThatAShiftLiftsFromTheirDensities) {
    // ref 1e-12 lifts every level by 240 dB: 1e-40 lies at -400 dB at a gain of 1, floored,
    // but at -160 dB once calibrated.
    Densities S(2, 2);
    S << 0.0, 1e-40, 1e-31, 1e-20;
    std::vector<double> from(4);
    pages::channel_levels(S, 1.0, 1.0, from);
    ASSERT_EQ(from[1], FLOOR);
    std::vector<double> levels(4);
    // 1e-40 / 1e-24 is 1e-16, so -160 dB. Adding 240 to its floored level of -300 would give -60
    // instead, which is why floored cells must be read from S again.
    const gui::LevelRange range = pages::shifted_levels(S, from, 1.0, 1.0, 1.0, 1e-12, levels);
    EXPECT_EQ(levels[0], FLOOR) << "a density of 0 stays at the floor";
    EXPECT_NEAR(levels[1], -160.0, 1e-12);
    EXPECT_NEAR(levels[2], -70.0, 1e-12);
    EXPECT_NEAR(levels[3], 40.0, 1e-12);
    EXPECT_EQ(range, (gui::LevelRange{FLOOR, levels[3]}));
    // Source and target are the same array here, and the shift is -300 dB. 1e-20 goes from 40 to
    // -260, while 1e-31 would land at -370 and is held at the floor.
    pages::shifted_levels(S, levels, 1.0, 1e-12, 1.0, 1e3, levels);
    EXPECT_EQ(std::vector<double>(levels.begin(), levels.begin() + 3),
              (std::vector<double>{FLOOR, FLOOR, FLOOR}))
        << "shifted down, the floored cells stay at the floor";
    EXPECT_NEAR(levels[3], -260.0, 1e-12);
}

TEST(ShiftedLevels, InPlaceGiveWhatTheyGiveIntoAnotherArray) {
    const Densities S = wide_densities();
    std::vector<double> from(static_cast<std::size_t>(S.size()));
    pages::channel_levels(S, 0.37, 2e-05, from);
    std::vector<double> apart(from.size());
    // The separate array has to be filled first, because the in-place call overwrites the levels
    // it shifts from.
    const gui::LevelRange range = pages::shifted_levels(S, from, 0.37, 2e-05, 0.37, 1e-12, apart);
    EXPECT_EQ(pages::shifted_levels(S, from, 0.37, 2e-05, 0.37, 1e-12, from), range);
    EXPECT_TRUE(same_bits(from, apart));
}

TEST(ShiftedLevels, ConvertEveryCellWhenAGainIsNoUsableNumber) {
    const Densities S = wide_densities();
    const Edit rows[] = {
        {{1.0, 1.0}, {0.0, 1.0}, "to a calibration of 0"},
        {{1.0, 1.0}, {1.0, 1e-200}, "to a reference whose square is 0"},
        {{0.0, 1.0}, {0.37, 2e-05}, "from a calibration of 0, whose levels say nothing"},
        {{1.0, 1.0}, {NaN, 1.0}, "to a calibration that is no number"},
    };
    std::vector<double> from(static_cast<std::size_t>(S.size()));
    std::vector<double> levels(from.size());
    for (const Edit& r : rows) {
        pages::channel_levels(S, r.from.cal, r.from.ref, from);
        // A gain that is 0, infinite or not a number yields no finite shift, so the bits must be
        // those of a conversion, not merely close to them.
        pages::shifted_levels(S, from, r.from.cal, r.from.ref, r.to.cal, r.to.ref, levels);
        EXPECT_TRUE(same_bits(levels, converted(S, r.to.cal, r.to.ref))) << r.reason;
    }
}

TEST(SpectrogramLevels, WantOneLevelPerCell) {
    Densities S(2, 2);
    S << 1.0, 2.0, 3.0, 4.0;
    std::vector<double> four(4);
    std::vector<double> three(3);
    // Each call meets one wrong length in turn: the levels to write, the levels to shift from, the
    // target of a shift, and a pool made for three cells.
    EXPECT_THROW(pages::channel_levels(S, 1.0, 1.0, three), std::invalid_argument);
    EXPECT_THROW(pages::shifted_levels(S, three, 1.0, 1.0, 2.0, 1.0, four), std::invalid_argument);
    EXPECT_THROW(pages::shifted_levels(S, four, 1.0, 1.0, 2.0, 1.0, three), std::invalid_argument);
    pages::LevelPool pool(3, 2);
    EXPECT_THROW(pool.levels(S, 1.0, 1.0), std::invalid_argument);
}

// Only a view: the ImageLevels passed in must outlive it, since its shared pointer is what keeps
// the array alive.
std::span<const double> values(const pages::ImageLevels& levels) {
    return {levels.values.get(), levels.cells};
}

// A small spectrogram's densities and a pool for them that keeps two arrays.
struct PoolTest : ::testing::Test {
    // Must stay declared before the pool, which takes its cell count from S; members are
    // initialised in order of declaration. Two lines of 600 blocks make 1200 cells.
    Densities S = wide_densities().leftCols(600);
    pages::LevelPool pool{static_cast<std::size_t>(S.size()), 2};
};

TEST_F(PoolTest, NeverWritesAnArrayAnImageHolds) {
    const pages::ImageLevels shown = pool.levels(S, 1.0, 1.0);
    const std::vector<double> before(values(shown).begin(), values(shown).end());
    pages::ImageLevels other = pool.levels(S, 0.5, 1.0);
    // The last value repeats the scaling of `shown` and still has to come back in another array,
    // because `shown` has not let go of its own.
    for (const double cal : {2.0, 3.0, 4.0, 1.0}) {
        // `other` is let go before each draw, as the panel lets go of the image it replaces.
        other = {};
        other = pool.levels(S, cal, 1.0);
        EXPECT_NE(other.values, shown.values) << "cal " << cal;
    }
    EXPECT_TRUE(same_bits(values(shown), before));
    // While both are held, a third array is made, and not kept.
    const pages::ImageLevels third = pool.levels(S, 7.0, 1.0);
    EXPECT_NE(third.values, shown.values);
    EXPECT_NE(third.values, other.values);
    EXPECT_EQ(third.values.use_count(), 1);
}

TEST_F(PoolTest, WritesAnArrayAgainOnceItsImageLetsItGo) {
    pages::ImageLevels first = pool.levels(S, 1.0, 1.0);
    // The address can be compared later because the pool keeps the array alive; a freed one might
    // be handed out again by the allocator by chance.
    const double* array = first.values.get();
    first = {};
    const pages::ImageLevels again = pool.levels(S, 0.37, 2e-05);
    EXPECT_EQ(again.values.get(), array);
    EXPECT_EQ(again.values.use_count(), 2) << "the pool still keeps it";
}

TEST_F(PoolTest, WritesOverTheConvertedArrayLast) {
    pages::ImageLevels converted_first = pool.levels(S, 1.0, 1.0);
    pages::ImageLevels shifted = pool.levels(S, 2.0, 1.0);
    const double* shifted_array = shifted.values.get();
    // With both arrays free the pool has a choice. Writing over the levels for 2.0 keeps those
    // converted at 1.0 as the source, so the draw for 3.0 is a single shift from a conversion and
    // rounding errors do not pile up.
    converted_first = {};
    shifted = {};
    const pages::ImageLevels next = pool.levels(S, 3.0, 1.0);
    EXPECT_EQ(next.values.get(), shifted_array) << "the conversion stays to shift from";
    std::vector<double> expected(values(next).size());
    pages::shifted_levels(S, converted(S, 1.0, 1.0), 1.0, 1.0, 3.0, 1.0, expected);
    EXPECT_TRUE(same_bits(values(next), expected));
}

TEST_F(PoolTest, HandsOutLevelsItHoldsForTheSameScalingAsTheyAre) {
    pages::ImageLevels first = pool.levels(S, 0.37, 2e-05);
    const double* array = first.values.get();
    const std::vector<double> before(values(first).begin(), values(first).end());
    // Drawn while `first` is still held, so it goes into the second array and the levels for 0.37
    // survive to be handed out again.
    const pages::ImageLevels second = pool.levels(S, 0.74, 2e-05);
    first = {};
    const pages::ImageLevels back = pool.levels(S, 0.37, 2e-05);
    EXPECT_EQ(back.values.get(), array);
    EXPECT_TRUE(same_bits(values(back), before));
    EXPECT_EQ(back.range, finite_extent(before));
}

TEST_F(PoolTest, EveryArrayIsConvertedOrOneShiftFromAConversion) {
    const Scaling scalings[] = {{1.0, 1.0},    {0.37, 2e-05}, {0.74, 2e-05}, {0.74, 1e-06},
                                {1.48, 1e-06}, {0.1, 1e-12},  {3.0, 1.0},    {1.0, 1e-09},
                                {0.5, 0.5},    {2.0, 2e-05},  {0.25, 1e-06}, {9.0, 1.0}};
    pages::ImageLevels shown;
    for (std::size_t k = 0; k < std::size(scalings); ++k) {
        const Scaling to = scalings[k];
        const pages::ImageLevels drawn = pool.levels(S, to.cal, to.ref);
        // Holding one image across the next draw, as a panel does, leaves the pool one of its two
        // arrays to write.
        shown = drawn;  // the image before is let go
        EXPECT_EQ(drawn.range, finite_extent(values(drawn))) << "draw " << k;
        // Converted now, or shifted from a conversion made for one of the scalings before.
        bool made = same_bits(values(drawn), converted(S, to.cal, to.ref));
        std::vector<double> shifted(values(drawn).size());
        // The pool does not tell which conversion it shifted from, so each earlier scaling is
        // tried. A shift of shifted levels would in general round differently and match none of
        // them. At draw 0 only a conversion can match.
        for (std::size_t j = 0; j < k && !made; ++j) {
            const Scaling from = scalings[j];
            pages::shifted_levels(S, converted(S, from.cal, from.ref), from.cal, from.ref, to.cal,
                                  to.ref, shifted);
            made = same_bits(values(drawn), shifted);
        }
        EXPECT_TRUE(made) << "draw " << k;
    }
}

TEST(LevelPool, KeepingNoArrayConvertsEveryDrawIntoAnArrayOfItsOwn) {
    const Densities S = wide_densities().leftCols(600);
    pages::LevelPool pool(static_cast<std::size_t>(S.size()), 0);
    // 1.0 comes twice: with nothing kept, the second draw has no earlier levels to return or shift
    // from and converts again.
    for (const double cal : {1.0, 2.0, 1.0}) {
        const pages::ImageLevels levels = pool.levels(S, cal, 1.0);
        EXPECT_EQ(levels.values.use_count(), 1) << "cal " << cal;
        EXPECT_TRUE(same_bits(values(levels), converted(S, cal, 1.0))) << "cal " << cal;
    }
}

}  // namespace
