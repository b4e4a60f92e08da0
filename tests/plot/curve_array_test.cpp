/*
 * Checks that CurveArray yields the right values from samples read in place and from uniform axes
 * that store nothing, and that index searches over such an axis agree with binary searches over a
 * stored copy. Expected values are recomputed here with the same arithmetic, and most are compared
 * bit for bit, so a result that is one rounding off fails. The tests move from reading values
 * through refused arguments and shared ownership to searching. Tables of cases carry a text that
 * names the failing entry.
 */
#include "plot/curve_array.hpp"
#include "plot/curve_search.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using plot::CurveArray;

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Bit-for-bit equality, so that -0 differs from 0 and NaN equals NaN.
bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// A row-major recording of `columns` float channels: noise of every size, with the awkward
// values a file can hold.
std::shared_ptr<std::vector<float>> floatRecording(std::size_t rows, std::size_t columns) {
    // The seed fixes the engine's sequence, but the standard leaves the distribution's algorithm
    // open, so the noise can differ between standard libraries. Checks must not rest on particular
    // noise values.
    std::mt19937 rng(17);
    std::normal_distribution<float> noise(0.0f, 0.3f);
    auto samples = std::make_shared<std::vector<float>>(rows * columns);
    for (float& s : *samples) s = noise(rng);
    // Rows 1 to 4 are overwritten in each channel, so whichever column a case reads meets these
    // values. The recording therefore needs at least five rows.
    for (std::size_t c = 0; c < columns; ++c) {
        (*samples)[1 * columns + c] = -0.0f;
        (*samples)[2 * columns + c] = std::numeric_limits<float>::quiet_NaN();
        (*samples)[3 * columns + c] = std::numeric_limits<float>::max();   // times 1.1 overflows in float
        (*samples)[4 * columns + c] = std::numeric_limits<float>::denorm_min();
    }
    return samples;
}

// Every value of a calibrated float channel is the float product of its sample and the float
// calibration, widened: what the session's calibrated signal holds.
TEST(CurveArray, FloatSamplesReadAsTheCalibratedSignalToTheLastBit) {
    const std::size_t rows = 500;
    const std::size_t columns = 3;
    const auto recording = floatRecording(rows, columns);
    struct Case {
        const char* why;
        std::size_t column;
        double cal;
    };
    for (const Case& c : {Case{"calibration not a float: the product rounds in float", 1, 1.1},
                          Case{"calibration 1: the samples themselves", 0, 1.0},
                          Case{"a negative calibration", 2, -3.7e-3},
                          Case{"a tiny calibration meets the denormal samples", 0, 1e-30}}) {
        SCOPED_TRACE(c.why);
        // The pointer selects the channel and the stride, counted in elements, steps over the
        // others: with column 1 of 3, value 2 is element 2 * 3 + 1 = 7.
        const CurveArray y = CurveArray::samples(recording, recording->data() + c.column, rows,
                                                 static_cast<std::ptrdiff_t>(columns), c.cal);
        ASSERT_EQ(y.kind(), CurveArray::Kind::FloatSamples);
        ASSERT_EQ(y.size(), rows);
        const float cal = static_cast<float>(c.cal);
        std::size_t widerDiffers = 0;
        for (std::size_t i = 0; i < rows; ++i) {
            const float sample = (*recording)[i * columns + c.column];
            // The calibration is narrowed before the multiplication, and the inner cast forces the
            // product to float precision even where the compiler evaluates in a wider type.
            // Widening to double afterwards is exact.
            const double want = static_cast<double>(static_cast<float>(sample * cal));
            ASSERT_TRUE(sameBits(y[i], want)) << i;
            // The reader of the hot loops gives the same value.
            ASSERT_TRUE(sameBits(y.visit([i](const auto& r) { return r[i]; }), want)) << i;
            const double wide = static_cast<double>(sample) * c.cal;
            // Row 2 (NaN) and products that overflowed in float are left out, so the count covers
            // just differences in rounding.
            if (!sameBits(wide, want) && std::isfinite(want)) ++widerDiffers;
        }
        if (c.cal == 1.1) {
            // The product formed in double would differ: the test tells the two apart.
            EXPECT_GT(widerDiffers, rows / 4);
            EXPECT_EQ(y[3], inf);   // overflowed in float, as in the calibrated signal
        }
        if (c.cal == 1.0) {
            EXPECT_EQ(widerDiffers, 0u);
        }
    }
}

TEST(CurveArray, DoubleSamplesAndUniformAxesReadExactly) {
    auto recording = std::make_shared<std::vector<double>>(400);
    std::mt19937 rng(3);
    std::normal_distribution<double> noise;
    for (double& s : *recording) s = noise(rng);
    // Starting at element 1 with stride 2, value i is element 2 * i + 1, and the 200th value is
    // element 399, the last one of the recording.
    const CurveArray scaled = CurveArray::samples(recording, recording->data() + 1, 200, 2, 0.37);
    EXPECT_EQ(scaled.kind(), CurveArray::Kind::DoubleSamples);
    for (std::size_t i = 0; i < 200; ++i) ASSERT_TRUE(sameBits(scaled[i], (*recording)[2 * i + 1] * 0.37)) << i;

    // Doubles side by side and unscaled are plain doubles: the fast loops take them.
    const CurveArray plain = CurveArray::samples(recording, recording->data(), 400);
    EXPECT_EQ(plain.kind(), CurveArray::Kind::Doubles);
    EXPECT_EQ(plain.doubles(), recording->data());

    struct Axis {
        const char* why;
        CurveArray axis;
        double start;
        double step;
        double rate;   // 0: start + i * step, else i / rate
    };
    const std::size_t n = 2'000'000;
    for (const Axis& a : {Axis{"48 kHz sample times", CurveArray::sampleTimes(48000.0, n), 0, 0, 48000.0},
                          Axis{"44.1 kHz sample times", CurveArray::sampleTimes(44100.0, n), 0, 0, 44100.0},
                          Axis{"an odd rate", CurveArray::sampleTimes(12345.678, n), 0, 0, 12345.678},
                          Axis{"start and step", CurveArray::uniform(-3.25, 0.1, n), -3.25, 0.1, 0}}) {
        SCOPED_TRACE(a.why);
        ASSERT_EQ(a.axis.size(), n);
        EXPECT_EQ(a.axis.owner(), nullptr);   // nothing stored
        // Steps of 997 check 2007 indices spread over each axis and end at 1999982, so the last
        // value is checked separately below.
        for (std::size_t i = 0; i < n; i += 997) {
            const double k = static_cast<double>(i);
            // Each value comes straight from its index, not from a running sum, so rounding errors
            // do not pile up: index 997 of the last axis is -3.25 + 99.7, about 96.45.
            const double want = a.rate > 0 ? k / a.rate : a.start + k * a.step;
            ASSERT_TRUE(sameBits(a.axis[i], want)) << i;
        }
        EXPECT_TRUE(sameBits(a.axis[n - 1], a.rate > 0 ? static_cast<double>(n - 1) / a.rate
                                                       : a.start + static_cast<double>(n - 1) * a.step));
    }
}

TEST(CurveArray, RefusesWhatCannotBeRead) {
    const float one = 1.0f;
    struct Case {
        const char* why;
        std::function<void()> make;
    };
    // The calls are wrapped in functions so that they run inside EXPECT_THROW. They build an array
    // and read no element, so the exception has to come from the factory. A step of 0 is missing
    // here because it is accepted; the search test below uses one.
    const Case cases[] = {
        {"samples without a pointer", [] { CurveArray::samples(nullptr, static_cast<const float*>(nullptr), 3); }},
        {"a stride of 0", [&] { CurveArray::samples(nullptr, &one, 2, 0); }},
        {"a backward stride", [&] { CurveArray::samples(nullptr, &one, 2, -1); }},
        {"a reach past any address",
         [&] { CurveArray::samples(nullptr, &one, std::numeric_limits<std::size_t>::max(), 4); }},
        {"a NaN step", [] { CurveArray::uniform(0.0, nan, 5); }},
        {"a descending axis", [] { CurveArray::uniform(0.0, -1.0, 5); }},
        {"an infinite start", [] { CurveArray::uniform(-inf, 1.0, 5); }},
        {"a rate of 0", [] { CurveArray::sampleTimes(0.0, 5); }},
        {"an infinite rate", [] { CurveArray::sampleTimes(inf, 5); }},
    };
    for (const Case& c : cases) EXPECT_THROW(c.make(), std::invalid_argument) << c.why;
    // No samples need no pointer.
    EXPECT_TRUE(CurveArray::samples(nullptr, static_cast<const float*>(nullptr), 0).empty());
}

TEST(CurveArray, SharesItsOwnerAndKnowsItsSource) {
    auto recording = std::make_shared<std::vector<float>>(100, 0.5f);
    // A weak pointer sees whether the samples still exist without keeping them alive itself.
    const std::weak_ptr<std::vector<float>> watch = recording;
    const float* column = recording->data() + 1;
    CurveArray y = CurveArray::samples(recording, column, 50, 2, 2.0);
    recording.reset();
    // The array alone keeps the samples alive.
    ASSERT_FALSE(watch.expired());
    // Value 49 is element 1 + 49 * 2 = 99, the last of the 100 samples, and 0.5 * 2.0 gives 1.0.
    EXPECT_EQ(y[49], 1.0);

    {   // every handle on the samples but y lives in here
        const auto owner = y.owner();
        struct Case {
            const char* why;
            CurveArray other;
            bool same;
        };
        // Two arrays match when pointer, stride, length and calibration agree, the last after
        // narrowing to float. Floats near 2 lie about 2e-7 apart, so 2.0 + 1e-12 narrows to
        // exactly 2.
        const Case cases[] = {
            {"made again over the same samples", CurveArray::samples(owner, column, 50, 2, 2.0), true},
            {"a calibration equal in float", CurveArray::samples(owner, column, 50, 2, 2.0 + 1e-12), true},
            {"another calibration", CurveArray::samples(owner, column, 50, 2, 3.0), false},
            {"another stride", CurveArray::samples(owner, column, 25, 4, 2.0), false},
            {"another column", CurveArray::samples(owner, column - 1, 50, 2, 2.0), false},
            {"shorter", y.first(49), false},
            {"cut to its own length", y.first(50), true},
            {"an axis", CurveArray::uniform(0.0, 1.0, 50), false},
        };
        for (const Case& c : cases) EXPECT_EQ(y.sameSource(c.other), c.same) << c.why;
        EXPECT_TRUE(CurveArray::sampleTimes(8000.0, 9).sameSource(CurveArray::sampleTimes(8000.0, 9)));
        // Both axes hold nearly the same numbers, but i / 8000 and i * (1 / 8000) can round
        // differently, so they are not one source.
        EXPECT_FALSE(CurveArray::sampleTimes(8000.0, 9).sameSource(CurveArray::uniform(0.0, 1.0 / 8000.0, 9)));
    }

    y = CurveArray();
    EXPECT_TRUE(watch.expired());
}

// The computed index of a uniform axis is the index a binary search over its values finds.
TEST(CurveSearch, UniformAxisFindsWhatABinarySearchFinds) {
    struct Case {
        const char* why;
        CurveArray axis;
    };
    // Doubles near 1e17 are 16 apart, so steps of 3 produce runs of about five equal values. Lower
    // and upper index must then land on opposite ends of a run, which a plain division by the step
    // would miss.
    const Case cases[] = {
        {"sample times", CurveArray::sampleTimes(48000.0, 100000)},
        {"negative start", CurveArray::uniform(-7.5, 0.125, 1000)},
        {"steps lost against a huge start: runs of equal values",
         CurveArray::uniform(1e17, 3.0, 5000)},
        {"a step of 0: every value the same", CurveArray::uniform(2.0, 0.0, 100)},
        {"one value", CurveArray::sampleTimes(10.0, 1)},
        {"no value", CurveArray::sampleTimes(10.0, 0)},
    };
    std::mt19937 rng(9);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::size_t n = c.axis.size();
        std::vector<double> values(n);
        for (std::size_t i = 0; i < n; ++i) values[i] = c.axis[i];
        // Comparisons with NaN are false, so the library searches return 0 as its lower index and
        // n as its upper one, and the computed index has to do the same.
        std::vector<double> queries = {-inf, inf, nan, 0.0, 2.0, 1e17, -1e300, 1e300};
        // With no values, n - 1 would wrap around and pick would index outside the vector.
        if (n > 0) {
            std::uniform_int_distribution<std::size_t> pick(0, n - 1);
            for (int k = 0; k < 300; ++k) {
                const double v = values[pick(rng)];
                // The nearest doubles on either side of a stored value show whether rounding moves
                // the computed index by one.
                queries.insert(queries.end(), {v, std::nextafter(v, inf), std::nextafter(v, -inf)});
                const std::size_t j = pick(rng);
                if (j + 1 < n) queries.push_back((values[j] + values[j + 1]) / 2);
            }
        }
        ASSERT_EQ(c.axis.kind(), CurveArray::Kind::Uniform);
        const auto lowerIndex = [&](std::size_t begin, std::size_t end, double q) {
            return c.axis.visit([&](const auto& r) { return plot::lowerIndex(r, begin, end, q); });
        };
        const auto upperIndex = [&](double q) {
            return c.axis.visit([&](const auto& r) { return plot::upperIndex(r, 0, n, q); });
        };
        for (const double q : queries) {
            const auto lower = static_cast<std::size_t>(std::lower_bound(values.begin(), values.end(), q) - values.begin());
            const auto upper = static_cast<std::size_t>(std::upper_bound(values.begin(), values.end(), q) - values.begin());
            ASSERT_EQ(lowerIndex(0, n, q), lower) << q;
            ASSERT_EQ(upperIndex(q), upper) << q;
            // An empty axis has no nearest sample to name.
            if (n > 0) {
                ASSERT_EQ(plot::nearestIndex(c.axis, q), plot::nearestIndex(values, q)) << q;
            }
        }
        // Within a part of the axis as well (the search of one pixel column).
        if (n > 10) {
            // The answer has to stay within the part. With 1000 values the part is [333, 338) and
            // the query is value 500, so the result is the end, 338. On the axis with step 0 all
            // values equal the query, and the result is the beginning, 33.
            const double q = values[n / 2];
            EXPECT_EQ(lowerIndex(n / 3, n / 3 + 5, q),
                      static_cast<std::size_t>(std::lower_bound(values.begin() + static_cast<std::ptrdiff_t>(n / 3),
                                                                values.begin() + static_cast<std::ptrdiff_t>(n / 3 + 5), q) -
                                               values.begin()));
        }
    }
}

}  // namespace
