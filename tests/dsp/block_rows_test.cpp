#include "dsp/block_rows.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "dsp/blocks.hpp"

namespace {

using dsp::Index;

// Every channel count up to two whole eights and one more, block lengths with and without
// whole eights of rows, rows wider than the channels read: each channel's row of the result
// holds exactly what window_block gives for that channel alone.
template <class T>
void check_against_window_block() {
    std::mt19937 gen(21);
    std::normal_distribution<double> normal(0.0, 1.0);
    const Index width = 20;
    const Index samples = 80;
    std::vector<T> matrix(static_cast<size_t>(samples * width));
    for (T& v : matrix) v = static_cast<T>(normal(gen));
    for (const Index n : {Index{8}, Index{21}, Index{64}}) {
        std::vector<double> w(static_cast<size_t>(n));
        for (double& v : w) v = normal(gen);
        for (Index channels = 1; channels <= 17; ++channels) {
            SCOPED_TRACE(testing::Message() << "n " << n << ", channels " << channels);
            const T* src = matrix.data() + 3 * width + 2;  // from row 3, channel 2 on
            const Index ld = n + 5;
            std::vector<double> rows(static_cast<size_t>(channels * ld), -1.0);
            dsp::window_rows(src, width, channels, w.data(), n, rows.data(), ld);
            std::vector<double> alone(static_cast<size_t>(n));
            for (Index c = 0; c < channels; ++c) {
                dsp::window_block(src + c, width, w.data(), n, alone.data());
                for (Index i = 0; i < n; ++i)
                    ASSERT_EQ(rows[static_cast<size_t>(c * ld + i)], alone[static_cast<size_t>(i)])
                        << "channel " << c << ", sample " << i;
                // Nothing is written between one channel's row and the next.
                for (Index i = n; i < ld; ++i) ASSERT_EQ(rows[static_cast<size_t>(c * ld + i)], -1.0);
            }
        }
    }
}

TEST(WindowRows, FloatSamplesGiveWhatEachChannelAloneGives) { check_against_window_block<float>(); }

TEST(WindowRows, DoubleSamplesGiveWhatEachChannelAloneGives) {
    check_against_window_block<double>();
}

}  // namespace
