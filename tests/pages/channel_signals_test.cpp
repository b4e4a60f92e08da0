/*
 * Checks how the pages pick channels out of a session and read their samples. pages::shown gives
 * the indices to draw, pages::scaling_id turns indices into a text that changes with the scaling,
 * and pages::raw_signal and pages::raw_signals return columns that point into the file's own
 * storage. The views are compared by address with sample_address, so a hidden copy would fail.
 * Calibration must stay out of them, while the mean is carried beside the data as a number to
 * subtract on reading.
 */
#include "pages/channel_signals.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/settings.hpp"
#include "session_fixture.hpp"

namespace {

using pages_testing::noise_file;
using pages_testing::session_with;

TEST(Shown, ListsTheShownChannelsInChannelOrder) {
    struct Case {
        std::vector<bool> show;
        std::vector<int> indices;
        const char* reason;
    };
    const Case cases[] = {
        {{true, true, true}, {0, 1, 2}, "every channel"},
        {{false, true, false}, {1}, "one"},
        {{false, false, false}, {}, "none shown is an empty list"},
    };
    for (const Case& c : cases) {
        // A new session per case keeps the show flags of one case out of the next; its three
        // channels match the three flags of each row.
        files::Session s = session_with({noise_file("a.wav", 1000.0, 8, 3, 1)});
        for (std::size_t k = 0; k < c.show.size(); ++k) s.channels[k].show = c.show[k];
        EXPECT_EQ(pages::shown(s), c.indices) << c.reason;
    }
}

TEST(ScalingId, OneTupleOfIndexCalUnitAndRefPerChannelInTheOrderGiven) {
    files::Session s = session_with({noise_file("a.wav", 1000.0, 8, 3, 1)});
    // The arguments are unit, reference and calibration, whereas the identifier lists index,
    // calibration, unit and reference.
    pages_testing::set_scaling(s.channels[2], "Pa", 2e-05, 0.25);
    EXPECT_EQ(pages::scaling_id(s, {}).text(), "()");
    // Asking for {2, 0} puts channel 2 first, so the text follows the request and not the channel
    // order. Channel 0 still has the defaults 1.0, "FS" and 1.0.
    EXPECT_EQ(pages::scaling_id(s, {2, 0}).text(), R"(((2,0.25,"Pa",2e-05),(0,1.0,"FS",1.0)))");
    const std::string before = pages::scaling_id(s, {0, 2}).text();
    s.channels[0].ref = 1e-06;
    EXPECT_NE(pages::scaling_id(s, {0, 2}).text(), before) << "a reference edit changes it";
}

// The file's own storage of a sample, for checking that a view points into it.
const void* sample_address(const files::FileRecord& f, files::Index row, files::Index column) {
    // Both branches are cast to const void* because a double pointer and a float pointer have no
    // common type for the conditional. The element is taken by reference, so the address is that
    // of the stored sample and holds only as long as the record keeps its matrix.
    return f.x.is_double() ? static_cast<const void*>(&f.x.doubles()(row, column))
                           : static_cast<const void*>(&f.x.floats()(row, column));
}

TEST(RawSignal, IsTheStoredColumnUncalibratedAndUncopied) {
    for (const bool doubles : {false, true}) {
        files::Session s = session_with({noise_file("a.wav", 500.0, 64, 3, 2, doubles)});
        // A factor other than 1 makes an applied calibration visible; with 1.0 the check of
        // plain() below could not tell.
        s.channels[1].cal = 10.0;
        const files::ChannelColumns raw = pages::raw_signal(s, 1);
        ASSERT_EQ(raw.x.cols(), 1);
        EXPECT_TRUE(raw.x.one_d());
        EXPECT_EQ(raw.x.rows(), 64);
        EXPECT_EQ(raw.fs, 500.0);
        const dsp::Column& c = raw.x[0];
        EXPECT_EQ(c.data, sample_address(s.files[0], 0, 1)) << "doubles " << doubles;
        // The stride counts samples, not bytes: with three channels stored row by row, the next
        // sample of channel 1 is three elements further on.
        EXPECT_EQ(c.stride, 3) << "a strided view into the row-major samples";
        EXPECT_TRUE(c.plain()) << "cal is never applied";
    }
}

TEST(RawSignal, LessTheMeanOfTheWholeColumnWhenTheSettingsSaySo) {
    for (const bool doubles : {false, true}) {
        files::Session s = session_with({noise_file("a.wav", 500.0, 101, 2, 3, doubles)});
        s.channels[1].cal = 3.0;
        // From here on raw_signal has to report the mean of the column with the view, and the
        // stored samples stay as they are.
        files::set_setting(s.settings, files::REMOVE_MEAN, true);
        const files::ChannelColumns raw = pages::raw_signal(s, 1);
        const files::FileRecord& f = s.files[0];
        double sum = 0.0;
        // The samples are added in row order in double, also for float storage, because the result
        // is compared below for exact equality.
        for (files::Index r = 0; r < 101; ++r) sum += f.x.value(r, 1);
        const double mean = sum / 101.0;
        EXPECT_EQ(raw.x[0].data, sample_address(f, 0, 1)) << "still a view, doubles " << doubles;
        EXPECT_EQ(raw.x[0].scale, 1.0);
        EXPECT_EQ(raw.x[0].mean, mean) << "the mean of the stored column, taken in double";
        double left = 0.0;
        // visit_column passes a column whose type depends on the storage, so the lambda takes
        // auto. Its value(r) is the sample with the mean already taken off.
        dsp::visit_column(raw.x[0], [&](const auto& column) {
            for (files::Index r = 0; r < 101; ++r) {
                EXPECT_EQ(column.value(r), f.x.value(r, 1) - mean);
                left += column.value(r);
            }
        });
        // The subtraction rounds in each row, so the mean of what is left is only close to zero.
        EXPECT_NEAR(left / 101.0, 0.0, 1e-12);
    }
}

TEST(RawSignals, ReadTheChannelsOfOneFileSideBySide) {
    files::Session s = session_with({noise_file("a.wav", 500.0, 50, 4, 4)});
    files::set_setting(s.settings, files::REMOVE_MEAN, true);
    // The indices are in descending order on purpose: column 0 must be channel 3 and column 1
    // channel 1, each with its own mean.
    const files::ChannelColumns both = pages::raw_signals(s, {3, 1});
    ASSERT_EQ(both.x.cols(), 2);
    EXPECT_EQ(both.x[0].mean, pages::raw_signal(s, 3).x[0].mean);
    EXPECT_EQ(both.x[1].data, pages::raw_signal(s, 1).x[0].data);
    EXPECT_EQ(both.x[1].mean, pages::raw_signal(s, 1).x[0].mean);
}

}  // namespace
