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
// holds exactly what window_block gives for that channel alone, as stored or calibrated
// (each channel with a scale and a mean of its own).
template <class T>
void check_against_window_block(bool calibrated) {
    std::mt19937 gen(21);
    std::normal_distribution<double> normal(0.0, 1.0);
    const Index width = 20;
    const Index samples = 80;
    std::vector<T> matrix(static_cast<size_t>(samples * width));
    for (T& v : matrix) v = static_cast<T>(normal(gen));
    std::vector<T> scale(static_cast<size_t>(width));
    std::vector<double> mean(static_cast<size_t>(width));
    for (Index c = 0; c < width; ++c) {
        scale[static_cast<size_t>(c)] = static_cast<T>(0.3 + 0.7 * static_cast<double>(c));
        mean[static_cast<size_t>(c)] = normal(gen);
    }
    for (const Index n : {Index{8}, Index{21}, Index{64}}) {
        std::vector<double> w(static_cast<size_t>(n));
        for (double& v : w) v = normal(gen);
        for (Index channels = 1; channels <= 17; ++channels) {
            SCOPED_TRACE(testing::Message() << "n " << n << ", channels " << channels);
            const T* src = matrix.data() + 3 * width + 2;  // from row 3, channel 2 on
            const Index ld = n + 5;
            std::vector<double> rows(static_cast<size_t>(channels * ld), -1.0);
            if (calibrated)
                dsp::window_rows(src, width, channels, scale.data(), mean.data(), w.data(), n,
                                 rows.data(), ld);
            else
                dsp::window_rows(src, width, channels, w.data(), n, rows.data(), ld);
            std::vector<double> alone(static_cast<size_t>(n));
            for (Index c = 0; c < channels; ++c) {
                if (calibrated)
                    dsp::window_block(src + c, width, scale[static_cast<size_t>(c)],
                                      mean[static_cast<size_t>(c)], w.data(), n, alone.data());
                else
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

TEST(WindowRows, FloatSamplesGiveWhatEachChannelAloneGives) {
    check_against_window_block<float>(false);
}

TEST(WindowRows, DoubleSamplesGiveWhatEachChannelAloneGives) {
    check_against_window_block<double>(false);
}

TEST(WindowRows, CalibratedFloatChannelsGiveWhatEachAloneGives) {
    check_against_window_block<float>(true);
}

TEST(WindowRows, CalibratedDoubleChannelsGiveWhatEachAloneGives) {
    check_against_window_block<double>(true);
}

// Block and line counts on either side of the fours turned around together: every value
// lands at its line's row and its block's column, and nothing else is written.
TEST(BlocksToRows, EveryValueAtItsLineAndBlock) {
    for (const Index count : {Index{1}, Index{3}, Index{4}, Index{5}, Index{8}, Index{13}}) {
        for (const Index lines : {Index{1}, Index{4}, Index{6}, Index{9}}) {
            SCOPED_TRACE(testing::Message() << count << " blocks, " << lines << " lines");
            const Index in_stride = lines + 3;
            const Index out_stride = count + 2;
            std::vector<double> in(static_cast<size_t>(count * in_stride));
            for (size_t i = 0; i < in.size(); ++i) in[i] = static_cast<double>(i);
            std::vector<double> out(static_cast<size_t>(lines * out_stride), -1.0);
            dsp::blocks_to_rows(in.data(), in_stride, count, lines, out.data(), out_stride);
            for (Index k = 0; k < lines; ++k) {
                for (Index j = 0; j < count; ++j)
                    ASSERT_EQ(out[static_cast<size_t>(k * out_stride + j)],
                              in[static_cast<size_t>(j * in_stride + k)])
                        << "line " << k << ", block " << j;
                for (Index j = count; j < out_stride; ++j)
                    ASSERT_EQ(out[static_cast<size_t>(k * out_stride + j)], -1.0);
            }
        }
    }
}

}  // namespace
