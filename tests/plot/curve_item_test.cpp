/*
 * Checks the steps that reduce a long curve to a drawable line: finding the nearest sample,
 * answering minimum and maximum over index ranges, scanning for breaks and extent, and building
 * clipped polylines. The search, pyramid and scan tests compare results with hand-worked values, a
 * plain loop or the same data stored as doubles. The drawing tests share a laid-out plot, add a
 * curve, set the view range and then read the polylines back in pixels. The range has to be set
 * before reading, since it decides both pixel positions and clipping.
 */
#include "plot/curve_item.hpp"
#include "plot/curve_pyramid.hpp"
#include "plot/plot_widget.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <utility>
#include <vector>

namespace {

using plot::SharedArray;
using plot::Span;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// The values of a vector read in place (the vector outlives the array).
plot::CurveArray view(const std::vector<double>& v) { return plot::CurveArray::samples(nullptr, v.data(), v.size()); }

// A random non-empty range [begin, end) whose ends are both drawn by `pick`.
std::pair<std::size_t, std::size_t> randomRange(std::mt19937& rng, std::uniform_int_distribution<std::size_t>& pick) {
    // Both draws are inclusive, so one is added to the larger to make the end exclusive: 9 and 4
    // give [4, 10), and equal draws give a range of one sample. The pick must stay below the
    // number of samples for the end to be valid.
    std::size_t a = pick(rng);
    std::size_t b = pick(rng);
    if (a > b) std::swap(a, b);
    return {a, b + 1};
}

std::vector<double> ramp(std::size_t n, double step = 1.0) {
    std::vector<double> v(n);
    for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<double>(i) * step;
    return v;
}

// A query halfway between two values takes the lower index: 1.5 gives 0, 3.0 gives 1 and 6.0 gives
// 2. Queries beyond either end take the first or last index.
TEST(NearestIndex, BinarySearchWithTiesDownwards) {
    const std::vector<double> xs{1.0, 2.0, 4.0, 8.0};
    struct Case {
        double x;
        std::size_t want;
    };
    for (const Case& c : {Case{-5.0, 0}, Case{1.0, 0}, Case{1.4, 0}, Case{1.5, 0}, Case{1.6, 1},
                          Case{3.0, 1}, Case{3.1, 2}, Case{6.0, 2}, Case{7.0, 3}, Case{1e9, 3}}) {
        EXPECT_EQ(plot::nearestIndex(xs, c.x), c.want) << c.x;
    }
    const std::vector<double> one{5.0};
    EXPECT_EQ(plot::nearestIndex(one, -1.0), 0u);
    EXPECT_EQ(plot::nearestIndex(one, 9.0), 0u);
}

// The pyramid returns the positions of the extremes, counted from the start of the array and not
// of the range. Both library functions return the first of equal elements, so the indices can be
// compared directly.
TEST(CurvePyramid, ExtremesOfAnyRangeMatchAPlainScan) {
    std::mt19937 rng(7);
    std::normal_distribution<double> noise;
    std::vector<double> v(100000);
    for (double& x : v) x = noise(rng);
    const plot::CurvePyramid pyramid(view(v));
    std::uniform_int_distribution<std::size_t> pick(0, v.size() - 1);
    for (int trial = 0; trial < 300; ++trial) {
        const auto [a, b] = randomRange(rng, pick);
        const auto [lo, hi] = pyramid.extremes(a, b);
        const auto first = v.begin() + static_cast<std::ptrdiff_t>(a);
        const auto last = v.begin() + static_cast<std::ptrdiff_t>(b);
        EXPECT_EQ(lo, static_cast<std::size_t>(std::min_element(first, last) - v.begin()));
        EXPECT_EQ(hi, static_cast<std::size_t>(std::max_element(first, last) - v.begin()));
    }
}

// With all values equal, minimum and maximum are both the first sample of the range. The starts 63
// and 64 lie on either side of a multiple of 64, so the rule is checked across that edge too.
TEST(CurvePyramid, TiesGoToTheFirstIndex) {
    const std::vector<double> flat(5000, 2.0);
    const plot::CurvePyramid pyramid(view(flat));
    for (std::size_t begin : {0u, 1u, 63u, 64u, 1000u}) {
        EXPECT_EQ(pyramid.extremes(begin, 4999), std::make_pair(begin, begin)) << begin;
    }
}

TEST(CurveScan, OnePassFindsWhatASampleBySampleCheckFinds) {
    // Breaks at block edges, inside blocks and in the tail, on every combination of log axes.
    constexpr double inf = std::numeric_limits<double>::infinity();
    std::mt19937 rng(11);
    std::normal_distribution<double> noise(0.5, 1.0);
    // 2597 samples: 40 full groups of 64 and a tail of 37 that starts at 2560, so the break at
    // 2590 falls in the tail.
    const std::size_t n = 64 * 40 + 37;
    std::vector<double> x(n);
    std::vector<double> y(n);
    for (std::size_t i = 0; i < n; ++i) {
        x[i] = static_cast<double>(i) - 100.0;   // non-positive for the first samples
        y[i] = noise(rng);                       // a third of them at or below zero
    }
    for (std::size_t i : {63u, 64u, 700u, 1279u, 2000u, 2590u}) y[i] = nan;
    // Here y is finite, so this break is found only by checking x. The last sample is also broken
    // through x, which keeps the scan's last index below n - 1.
    x[1500] = nan;
    y[1800] = inf;
    y[1801] = -inf;
    x[n - 1] = inf;
    for (const bool logX : {false, true}) {
        for (const bool logY : {false, true}) {
            std::vector<std::size_t> breaks;
            // These starting values give way to the first drawable sample, whatever its size.
            double low = INFINITY;
            double high = -INFINITY;
            std::size_t first = n;
            std::size_t last = 0;
            for (std::size_t i = 0; i < n; ++i) {
                // Zero and negative values have no logarithm, so they count as breaks on a log
                // axis. The extent below still collects the plain y values, not their logarithms.
                const bool drawable = std::isfinite(x[i]) && std::isfinite(y[i]) && (!logX || x[i] > 0.0) &&
                                      (!logY || y[i] > 0.0);
                if (!drawable) {
                    breaks.push_back(i);
                    continue;
                }
                first = std::min(first, i);
                last = i;
                low = std::min(low, y[i]);
                high = std::max(high, y[i]);
            }
            std::unique_ptr<plot::CurvePyramid> pyramid;
            const plot::CurveScan scan = plot::scanCurve(view(x), view(y), logX, logY, &pyramid);
            EXPECT_EQ(scan.breaks, breaks) << logX << logY;
            ASSERT_TRUE(scan.any);
            EXPECT_EQ(scan.first, first) << logX << logY;
            EXPECT_EQ(scan.last, last) << logX << logY;
            EXPECT_EQ(scan.low, low) << logX << logY;
            EXPECT_EQ(scan.high, high) << logX << logY;
            // The pyramid made on the way answers like one made on its own, within finite runs.
            ASSERT_NE(pyramid, nullptr);
            const plot::CurvePyramid alone(view(y));
            // [1000, 1500) holds no non-finite sample.
            std::uniform_int_distribution<std::size_t> pick(1000, 1499);
            for (int trial = 0; trial < 100; ++trial) {
                const auto [a, b] = randomRange(rng, pick);
                EXPECT_EQ(pyramid->extremes(a, b), alone.extremes(a, b)) << a << ".." << b;
            }
        }
    }
    // Nothing drawable: no extent, every sample a break.
    const std::vector<double> none(100, nan);
    // A null last argument asks for the scan without a pyramid.
    const plot::CurveScan empty = plot::scanCurve(view(none), view(none), false, false, nullptr);
    EXPECT_FALSE(empty.any);
    EXPECT_EQ(empty.breaks.size(), none.size());
}

// Samples read in place scan as the same values handed as doubles: the same breaks, extent and
// pyramid, whatever the stride, and on a uniform axis.
TEST(CurveScan, SamplesScanAsTheirValuesAsDoubles) {
    constexpr float finf = std::numeric_limits<float>::infinity();
    // 1941 samples, so the NaN at 1919 closes a group of 64 and the one at n - 3 falls in the
    // tail.
    const std::size_t n = 64 * 30 + 21;
    std::mt19937 rng(21);
    std::normal_distribution<float> noise(0.2f, 1.0f);
    struct Case {
        const char* why;
        std::ptrdiff_t stride;
        double scale;
    };
    for (const Case& c : {Case{"one channel", 1, 1.0}, Case{"one channel, calibrated", 1, 0.3},
                          Case{"every third sample, calibrated", 3, 7.1},
                          Case{"a negative calibration", 2, -1.5}}) {
        SCOPED_TRACE(c.why);
        const auto stride = static_cast<std::size_t>(c.stride);
        auto recording = std::make_shared<std::vector<float>>(n * stride);
        // The samples between the strides are filled as well, so a scan that ignores the stride
        // reads plausible but different numbers.
        for (float& v : *recording) v = noise(rng);
        for (std::size_t i : {std::size_t{5}, std::size_t{64}, std::size_t{127}, std::size_t{900}, std::size_t{1919}, n - 3}) (*recording)[i * stride] = std::nanf("");
        (*recording)[300 * stride] = finf;
        (*recording)[301 * stride] = 3e38f;   // finite, but not after a calibration above 1.2
        const plot::CurveArray y = plot::CurveArray::samples(recording, recording->data(), n, c.stride, c.scale);
        // The copy goes through y itself, so it holds the rounded float products, including those
        // that overflowed to infinity, and both scans see the same numbers.
        std::vector<double> values(n);
        for (std::size_t i = 0; i < n; ++i) values[i] = y[i];
        std::vector<double> stored = ramp(n);
        for (double& v : stored) v -= 100.0;
        for (const bool uniform : {false, true}) {
            // x from -100 on: not drawable on a log axis at first.
            const plot::CurveArray x = uniform ? plot::CurveArray::uniform(-100.0, 1.0, n) : view(stored);
            // Copying x as well means the second scan reads stored doubles on both axes, even when
            // the first one computes a uniform axis.
            std::vector<double> xs(n);
            for (std::size_t i = 0; i < n; ++i) xs[i] = x[i];
            for (const bool logX : {false, true}) {
                for (const bool logY : {false, true}) {
                    std::unique_ptr<plot::CurvePyramid> fromSamples;
                    std::unique_ptr<plot::CurvePyramid> fromDoubles;
                    const plot::CurveScan a = plot::scanCurve(x, y, logX, logY, &fromSamples);
                    const plot::CurveScan b = plot::scanCurve(view(xs), view(values), logX, logY, &fromDoubles);
                    EXPECT_EQ(a.breaks, b.breaks) << uniform << logX << logY;
                    EXPECT_EQ(a.any, b.any);
                    EXPECT_EQ(a.first, b.first);
                    EXPECT_EQ(a.last, b.last);
                    EXPECT_EQ(a.low, b.low);
                    EXPECT_EQ(a.high, b.high);
                    // [1000, 1900) holds only finite samples.
                    std::uniform_int_distribution<std::size_t> pick(1000, 1899);
                    for (int trial = 0; trial < 50; ++trial) {
                        const auto [lo, hi] = randomRange(rng, pick);
                        ASSERT_EQ(fromSamples->extremes(lo, hi), fromDoubles->extremes(lo, hi)) << lo << ".." << hi;
                    }
                }
            }
        }
        // A pyramid made on its own answers the same.
        const plot::CurvePyramid alone(y);
        const plot::CurvePyramid plain(view(values));
        EXPECT_EQ(alone.extremes(1000, 1899), plain.extremes(1000, 1899));
    }
}

// A curve in a laid-out plot; the tests read back the polylines it would draw.
class CurveDraw : public ::testing::Test {
protected:
    // The explicit relayout gives the view box its size without showing the widget; the pixel
    // positions in the tests depend on that size.
    void SetUp() override {
        widget = std::make_unique<plot::PlotWidget>();
        widget->resize(700, 400);
        widget->relayout();
        box = widget->viewBox();
    }

    plot::CurveItem* add(std::vector<double> x, std::vector<double> y) {
        auto* curve = new plot::CurveItem(SharedArray::fromVector(std::move(x)), SharedArray::fromVector(std::move(y)));
        widget->plotItem()->addItem(curve);
        return curve;
    }

    // Joining the pieces loses where the line breaks, so tests that count pieces ask polylines()
    // directly.
    static std::vector<QPointF> points(const plot::CurveItem& curve) {
        std::vector<QPointF> all;
        for (const QPolygonF& line : curve.polylines()) all.insert(all.end(), line.begin(), line.end());
        return all;
    }

    // Whether the drawn points hold sample i exactly (at its own pixel position).
    bool drawn(const plot::CurveItem& curve, std::size_t i) const {
        // The raw data values are taken as view coordinates, which holds on linear axes only; in
        // log mode the view is in log10 units.
        const QPointF p = box->mapViewToItem({curve.xData()[i], curve.yData()[i]});
        const auto all = points(curve);
        return std::any_of(all.begin(), all.end(), [&](QPointF q) {
            return std::abs(q.x() - p.x()) < 1e-6 && std::abs(q.y() - p.y()) < 1e-6;
        });
    }

    std::unique_ptr<plot::PlotWidget> widget;
    plot::ViewBox* box = nullptr;
};

TEST_F(CurveDraw, SpikeExtremesAndEndsSurviveAtEveryZoom) {
    const std::size_t n = 2'000'000;
    std::vector<double> y(n);
    for (std::size_t i = 0; i < n; ++i) y[i] = std::sin(static_cast<double>(i) * 1e-3);
    const std::size_t spike = 1'234'567;
    y[spike] = 5.0;
    y[777'777] = -3.0;   // the global minimum
    auto* curve = add(ramp(n), std::move(y));
    const double last = static_cast<double>(n - 1);
    struct View {
        double low, high;
    };
    // The spike lies in all of these views, from two million samples down to about a thousand,
    // while the minimum at 777777 lies in the first, second and last.
    for (const View v : {View{0, last}, View{0, last / 2 + 500000}, View{1.2e6, 1.4e6},
                         View{1234000, 1235000}, View{700000, 1300000}}) {
        ASSERT_TRUE(box->setRange(Span{v.low, v.high}, Span{-4.0, 6.0}, 0.02));
        EXPECT_TRUE(drawn(*curve, spike)) << v.low << ".." << v.high;
        if (v.low <= 777777 && 777777 <= v.high) {
            EXPECT_TRUE(drawn(*curve, 777777)) << v.low;
        }
        // A frame costs in proportion to the width, whatever the number of samples shown.
        EXPECT_LE(points(*curve).size(), 4 * static_cast<std::size_t>(box->size().width()) + 16);
    }
    // The first and last sample must be drawn even though neither is an extreme of the whole
    // curve, and with no break the curve stays one piece.
    ASSERT_TRUE(box->setRange(Span{0, last}, Span{-4.0, 6.0}, 0.02));
    EXPECT_TRUE(drawn(*curve, 0));
    EXPECT_TRUE(drawn(*curve, n - 1));
    EXPECT_EQ(curve->polylines().size(), 1u);
}

// In every pixel column the lowest and highest sample are drawn, for uneven data too.
TEST_F(CurveDraw, EveryColumnKeepsItsExtremes) {
    // Random gaps put a varying number of samples in each pixel column, while x still ascends.
    std::mt19937 rng(3);
    std::exponential_distribution<double> gap(1.0);
    std::normal_distribution<double> noise;
    const std::size_t n = 300000;
    std::vector<double> x(n);
    std::vector<double> y(n);
    double at = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        at += gap(rng);
        x[i] = at;
        y[i] = noise(rng);
    }
    auto* curve = add(x, y);
    for (double f : {1.0, 0.3}) {
        ASSERT_TRUE(box->setRange(Span{0.0, at * f}, Span{-6.0, 6.0}, 0.0));
        const double width = box->size().width();
        const plot::ViewTransform t = box->transform();
        // The value n marks a column that has no sample yet, since it is no valid index.
        std::vector<std::size_t> lo(static_cast<std::size_t>(width) + 1, n);
        std::vector<std::size_t> hi(lo.size(), n);
        for (std::size_t i = 0; i < n; ++i) {
            const double px = t.px(x[i]);
            if (px < 0.0 || px >= width) continue;
            const auto c = static_cast<std::size_t>(px);
            if (lo[c] == n || y[i] < y[lo[c]]) lo[c] = i;
            if (hi[c] == n || y[i] > y[hi[c]]) hi[c] = i;
        }
        int checked = 0;
        // drawn() collects the polylines afresh on each call, so checking every seventh column
        // keeps the cost down. The outermost columns are left out.
        for (std::size_t c = 1; c + 1 < lo.size(); c += 7) {
            if (lo[c] == n) continue;
            EXPECT_TRUE(drawn(*curve, lo[c])) << "column " << c << " at " << f;
            EXPECT_TRUE(drawn(*curve, hi[c])) << "column " << c << " at " << f;
            ++checked;
        }
        // Keeps the test from passing because nearly all columns were skipped as empty.
        EXPECT_GT(checked, 50);
    }
}

// Zoomed in, the samples just outside the view are joined to the edge: the line runs through
// the whole box, and nothing further away is drawn.
TEST_F(CurveDraw, ClipKeepsOnePointPastEachEdge) {
    auto* curve = add(ramp(100), std::vector<double>(100, 1.0));
    ASSERT_TRUE(box->setRange(Span{40.5, 50.5}, Span{0.0, 2.0}, 0.0));
    const auto lines = curve->polylines();
    ASSERT_EQ(lines.size(), 1u);
    const QPolygonF& line = lines.front();
    const double width = box->size().width();
    // The view is 10 units wide, and samples 40 and 51 lie 0.5 units outside it, so the ends sit a
    // twentieth of the width beyond the edges.
    EXPECT_LT(line.front().x(), 0.0);
    EXPECT_GT(line.back().x(), width);
    // 41..50 inside, plus the two clipped ends.
    EXPECT_EQ(line.size(), 12);
    for (const QPointF& p : line) EXPECT_TRUE(std::abs(p.x()) < 2 * width);

    // Far from the data nothing is drawn at all.
    ASSERT_TRUE(box->setRange(Span{500.0, 600.0}, Span{0.0, 2.0}, 0.0));
    EXPECT_TRUE(curve->polylines().empty());
}

// Pixel coordinates stay small at extreme zoom: the line is clipped before drawing.
TEST_F(CurveDraw, ExtremeZoomKeepsCoordinatesDrawable) {
    // The view is 1e-9 wide in the middle of a line from 0 to 1, so its unclipped ends would lie
    // about 5e8 view widths away.
    auto* curve = add({0.0, 1.0}, {0.0, 1e12});
    ASSERT_TRUE(box->setRange(Span{0.5, 0.5 + 1e-9}, Span{0.5e12, 0.5e12 + 1.0}, 0.0));
    for (const QPointF& p : points(*curve)) {
        EXPECT_LT(std::abs(p.x()), 1e4);
        EXPECT_LT(std::abs(p.y()), 1e4);
    }
}

TEST_F(CurveDraw, NonFiniteSamplesBreakTheLine) {
    // The short curve has fewer samples than pixels and the long one many per pixel, and both must
    // break alike. For n = 50 the breaks at 12 and 25 leave the pieces 0 to 11, 13 to 24 and 26 to
    // 49.
    for (std::size_t n : {std::size_t{50}, std::size_t{500000}}) {
        std::vector<double> y(n, 1.0);
        y[n / 2] = nan;
        y[n / 4] = std::numeric_limits<double>::infinity();
        auto* curve = add(ramp(n), y);
        ASSERT_TRUE(box->setRange(Span{0.0, static_cast<double>(n - 1)}, Span{0.0, 2.0}, 0.02));
        EXPECT_EQ(curve->polylines().size(), 3u) << n;
        for (const QPointF& p : points(*curve)) EXPECT_TRUE(std::isfinite(p.x()) && std::isfinite(p.y()));
        EXPECT_TRUE(drawn(*curve, n / 2 - 1));
        EXPECT_TRUE(drawn(*curve, n / 2 + 1));
        // Empties the plot so that the next length starts without this curve.
        widget->plotItem()->clear();
    }
}

TEST_F(CurveDraw, LogModeDrawsLog10AndBreaksAtNonPositiveValues) {
    // In log10 units the samples are (0, 0), (1, 2), a break because y is 0, (3, 1) and (4, 3).
    // This gives two pieces of two points and bounds from (0, 0) to (4, 3).
    auto* curve = add({1.0, 10.0, 100.0, 1000.0, 10000.0}, {1.0, 100.0, 0.0, 10.0, 1000.0});
    widget->plotItem()->setLogMode(true, true);
    ASSERT_TRUE(curve->dataBounds().has_value());
    EXPECT_EQ(*curve->dataBounds(), QRectF(QPointF(0.0, 0.0), QPointF(4.0, 3.0)));
    ASSERT_TRUE(box->setRange(Span{0.0, 4.0}, Span{0.0, 3.0}, 0.0));
    const auto lines = curve->polylines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].back(), box->mapViewToItem({1.0, 2.0}));
    EXPECT_EQ(lines[1].front(), box->mapViewToItem({3.0, 1.0}));
    // Nearest in data units, not in view units: 40 lies nearer 10 than 100.
    EXPECT_EQ(curve->nearestIndex(40.0), 1u);
    // 60 is 40 away from 100 and 50 away from 10. The query 40 is the telling one: its logarithm,
    // about 1.6, lies nearer 2 than 1.
    EXPECT_EQ(curve->nearestIndex(60.0), 2u);
    widget->plotItem()->setLogMode(false, false);
    // On linear axes the sample with y = 0 is drawable again, so the lower bound drops to it.
    EXPECT_EQ(*curve->dataBounds(), QRectF(QPointF(1.0, 0.0), QPointF(10000.0, 1000.0)));
}

TEST_F(CurveDraw, SharesTheArraysWithoutCopying) {
    auto xs = std::make_shared<const std::vector<double>>(ramp(10));
    auto ys = std::make_shared<const std::vector<double>>(ramp(10, 2.0));
    plot::CurveItem curve(xs, ys);
    EXPECT_EQ(curve.xData().doubles(), xs->data());
    EXPECT_EQ(curve.yData().doubles(), ys->data());
    // One reference is the test's own and the other the curve's; together with the equal pointers
    // this shows that the values are shared.
    EXPECT_EQ(xs.use_count(), 2);
    // A cosmetic pen keeps its width in pixels whatever the painter's transform.
    EXPECT_TRUE(curve.pen().isCosmetic());
}

}  // namespace
