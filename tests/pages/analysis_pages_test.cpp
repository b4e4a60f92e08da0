// The spectral and coherence pages as built pages: their tabs, what their refreshes hand the
// panels and the status line, and their place in the page type table.

#include <QComboBox>
#include <QLabel>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/settings.hpp"
#include "gui/plot_panel.hpp"
#include "page_fixture.hpp"
#include "pages/coherence_page.hpp"
#include "pages/page_types.hpp"
#include "pages/spectral_page.hpp"
#include "session_fixture.hpp"

namespace {

using page_test::item_texts;
using page_test::PageTest;
using page_test::Texts;
using pages_testing::noise_file;

// Tab indices count from 0. Both page types keep the tab tested here in third place.
constexpr int THIRD_TAB = 2;

// The text comes back as UTF-8, so the expected strings with "Δf" compare byte for byte.
std::string status_of(const pages::SessionPage& page)
{
    return page.status()->text().toStdString();
}

// An 8 kHz spectral session of one file of two channels, `rows` samples long.
files::Session spectral_session(files::Index rows = 16384)
{
    return pages_testing::session_with({noise_file("pair.wav", 8000.0, rows, 2, 8)});
}

using SpectralPageTest = PageTest;

TEST_F(SpectralPageTest, OpensOnThePsdTabWithTheSpectrogramTabAndItsChannelBox)
{
    pages::SpectralPage& page = open<pages::SpectralPage>(spectral_session());
    ASSERT_EQ(page.tabs()->count(), 3);
    EXPECT_EQ(page.tabs()->tabText(THIRD_TAB), "Spectrogram");
    EXPECT_EQ(page.tabs()->currentWidget(), page.panel("psd"));
    // The size is asserted first because the next lines index the list, which must not be done on
    // an empty one.
    ASSERT_EQ(page.choices().size(), 1u);
    EXPECT_EQ(page.choices()[0].setting.key, "spectrogram_channel");
    EXPECT_EQ(item_texts(*page.choices()[0].box), (Texts{"pair ch1", "pair ch2"}));
    EXPECT_FALSE(page.panel("spectrogram")->with_log());
    EXPECT_EQ(page.cache().size(pages::SPECTROGRAM), 0u) << "nothing computed for a hidden tab";
}

TEST_F(SpectralPageTest, ShowingTheTabDrawsTheChosenChannelsSpectrogram)
{
    files::Session session = spectral_session();
    // The channel and its scaling go into the session before the page is opened, so the first
    // drawing of the tab already has to use them.
    files::set_setting(session.settings, files::SPECTROGRAM_CHANNEL, 1);
    pages_testing::set_scaling(session.channels[1], "Pa", 2e-05, 1.0);
    pages::SpectralPage& page = open<pages::SpectralPage>(std::move(session));
    page.tabs()->setCurrentIndex(THIRD_TAB);
    const gui::PlotPanel& panel = *page.panel("spectrogram");
    ASSERT_NE(panel.image(), nullptr);
    EXPECT_EQ(panel.image()->channel, 1);
    EXPECT_EQ(panel.image()->x.size, 7u);
    EXPECT_EQ(panel.auto_x(), "Time [s]");
    EXPECT_EQ(panel.auto_y(), "Frequency [Hz]");
    EXPECT_EQ(panel.auto_z(), "PSD [dB re (2e-05 Pa)²/Hz]");
    // The view id is built from the channel index, its calibration factor, its unit and its
    // reference. A change in one of them gives a new id.
    EXPECT_EQ(panel.view_id(), R"(((1,1.0,"Pa",2e-05)))");
    // The numbers follow from 16384 samples at 8000 Hz in blocks of 4096 that advance by 2048:
    // (16384 - 4096) / 2048 + 1 = 7 blocks, 2048 / 8000 = 0.256 s and 8000 / 4096 = 1.953 Hz.
    EXPECT_EQ(status_of(page), "pair ch2: 7 blocks, time step 0.256 s, Δf = 1.953 Hz");
    EXPECT_EQ(page.spectrogram_table(0.0, 1.0).rows.size(), 1u);
    EXPECT_EQ(messages, Texts{});
}

TEST_F(SpectralPageTest, AFailedSpectrogramClearsThePlotAndSaysWhyInTheStatusLine)
{
    pages::SpectralPage& page = open<pages::SpectralPage>(spectral_session());
    page.tabs()->setCurrentIndex(THIRD_TAB);
    // There has to be an image first, or its absence after the failure would prove nothing.
    ASSERT_NE(page.panel("spectrogram")->image(), nullptr);
    // One block of 32768 is twice the 16384 samples of the file, so not even a single block fits.
    // The new setting takes effect with the call of changed().
    files::set_setting(page.session().settings, files::NFFT, 32768);
    page.changed();
    const gui::PlotPanel& panel = *page.panel("spectrogram");
    EXPECT_EQ(panel.image(), nullptr);
    EXPECT_TRUE(panel.curves().empty());
    EXPECT_EQ(status_of(page), "pair ch1: Signal has 16384 samples, shorter than one block of "
                               "32768. Use a smaller block size.");
    const gui::RangeTable table = page.spectrogram_table(0.0, 1.0);
    // The table keeps its six column headings even when it has nothing to list.
    EXPECT_EQ(table.columns.size(), 6u);
    EXPECT_TRUE(table.rows.empty()) << "no rows while the image is cleared";
    EXPECT_EQ(messages, Texts{}) << "no message box";
}

TEST_F(SpectralPageTest, ACalibrationEditRedrawsFromTheCacheAndRefits)
{
    pages::SpectralPage& page = open<pages::SpectralPage>(spectral_session());
    page.tabs()->setCurrentIndex(THIRD_TAB);
    // The compute function passed here throws, so the call succeeds only if showing the tab has
    // already put channel 0's entry in the cache. The entry is kept to be compared with the one
    // found after the edit.
    const std::shared_ptr<const pages::SpectrogramEntry> entry = pages::spectrogram_entry(
        page.session(), page.cache(), 0, {[](const dsp::ColumnSet&, double, dsp::Index, double,
                                              std::string_view) -> dsp::SpectrogramResult {
            throw std::logic_error("computed again");
        }});
    // The values are copied because changed() redraws the panel, and the old image cannot be
    // relied on after that.
    const std::vector<double> before(page.panel("spectrogram")->image()->z.span().begin(),
                                     page.panel("spectrogram")->image()->z.span().end());
    page.session().channels[0].cal = 2.0;
    page.changed();
    const gui::ImageRecord& image = *page.panel("spectrogram")->image();
    // The calibration is part of the view id, so the edit changes the id, and that is what has the
    // view fitted again.
    EXPECT_EQ(page.panel("spectrogram")->view_id(), R"(((0,2.0,"FS",1.0)))");
    for (std::size_t i = 0; i < before.size(); ++i) {
        // Doubling the calibration raises a level by 20 log10(2) = 6.0206 dB. Cells at or below
        // -300 are left out, so the exact shift is asked only of the rest.
        if (before[i] <= -300.0) continue;
        ASSERT_NEAR(image.z[i] - before[i], 6.0206, 1e-4) << "cell " << i;
    }
    // Comparing shared pointers compares addresses, so an equal but newly computed entry would
    // fail.
    EXPECT_EQ(pages::spectrogram_entry(page.session(), page.cache(), 0), entry) << "the same entry";
    EXPECT_EQ(dirty, 1);
}

TEST_F(SpectralPageTest, IsThePageOfSpectralSessions)
{
    const pages::PageType* type = pages::page_type("spectral");
    ASSERT_NE(type, nullptr);
    auto page = type->make(spectral_session(), {}, hooks());
    // make returns the page through a more general type. The cast gives null for a page of another
    // kind, so it shows that the table leads to the right class.
    EXPECT_NE(dynamic_cast<pages::SpectralPage*>(page.get()), nullptr);
}

// A coherence session of one file: the first channel "Input", the others "Output".
files::Session coherence_session(int channels = 3)
{
    files::Session session = files::new_session("coherence");
    pages_testing::append_file(session, noise_file("take.wav", 1000.0, 4096, channels, 9));
    for (files::ChannelRecord& channel : session.channels) {
        // The call is the same for each channel, and only the types already given change between
        // calls. The types therefore have to be assigned one after another in channel order for
        // the first to become "Input".
        channel.type = files::default_type(session);
    }
    files::set_setting(session.settings, files::NFFT, 256);
    return session;
}

using CoherencePageTest = PageTest;

TEST_F(CoherencePageTest, OpensOnItsCoherenceTabWithTheCurvesFromZeroToOne)
{
    pages::CoherencePage& page = open<pages::CoherencePage>(coherence_session());
    EXPECT_EQ(page.tabs()->currentIndex(), THIRD_TAB);
    EXPECT_EQ(page.tabs()->tabText(THIRD_TAB), "Coherence");
    const gui::PlotPanel& panel = *page.panel("coherence");
    EXPECT_TRUE(panel.with_log());
    // Three channels make two pairs, as channel 0 is the input of both. The curves carry the
    // output's channel index, so the second belongs to channel 2.
    ASSERT_EQ(panel.curves().size(), 2u);
    EXPECT_EQ(panel.curves()[1].channel, 2);
    EXPECT_EQ(panel.curves()[1].extra.at("output"), 2) << "the extra keys reach the panel";
    EXPECT_EQ(panel.y_limits(), std::pair(0.0, 1.0));
    EXPECT_FALSE(panel.y_log());
    EXPECT_EQ(panel.auto_y(), "Coherence with take ch1 [-]");
    // The level named for unrelated signals is one over the number of averages: 1 / 31 is about
    // 0.032.
    EXPECT_EQ(status_of(page),
              "31 averages, Δf = 3.906 Hz. Unrelated signals still show about 0.032 or more.");
    EXPECT_EQ(page.pairs().pairs.size(), 2u);
    EXPECT_EQ(page.coherence_table(0.0, 500.0).rows.size(), 2u);
    // Opening and drawing a page must not count as an edit of the session.
    EXPECT_EQ(dirty, 0);
}

TEST_F(CoherencePageTest, ATypeEditRedrawsTheShownTabAtOnce)
{
    pages::CoherencePage& page = open<pages::CoherencePage>(coherence_session(4));
    // Four channels start as one input and outputs 1, 2 and 3. Without channel 2 the curves are
    // those of 1 and 3, so the second curve now belongs to channel 3.
    page.type_changed(2, "Not labelled");
    EXPECT_EQ(page.session().channels[2].type, "Not labelled");
    EXPECT_EQ(dirty, 1);
    ASSERT_EQ(page.panel("coherence")->curves().size(), 2u);
    EXPECT_EQ(page.panel("coherence")->curves()[1].channel, 3);
    // This takes away the only input. With outputs alone there is no pair to draw, and the status
    // line says what is needed.
    page.type_changed(0, "Output");
    EXPECT_TRUE(page.panel("coherence")->curves().empty());
    EXPECT_EQ(status_of(page), "Show at least one channel of type Input and one of type Output.");
}

TEST_F(CoherencePageTest, TheLogarithmicAxisDropsTheLineAt0HzWhileTheTableUsesEveryLine)
{
    pages::CoherencePage& page = open<pages::CoherencePage>(coherence_session());
    // Kept as a copy from before the change, so that it can be compared with the id after the
    // redraw.
    const std::optional<gui::ViewId> linear_view = page.panel("coherence")->view_id();
    page.session().formats.at("coherence").x_log = true;
    page.changed();
    const gui::PlotPanel& panel = *page.panel("coherence");
    EXPECT_NE(panel.view_id(), linear_view) << "the view is fitted anew";
    ASSERT_EQ(panel.curves().size(), 2u);
    // A block of 256 gives 256 / 2 + 1 = 129 lines. Zero has no logarithm, so the first is dropped
    // from the curve.
    EXPECT_EQ(panel.curves()[0].x.size(), 128u) << "129 lines less the one at 0 Hz";
    EXPECT_GT(panel.curves()[0].x[0], 0.0);
    // The range from 0 to 0 holds the 0 Hz line alone, so rows can appear only if the table reads
    // the full result and not the shortened curves.
    const gui::RangeTable table = page.coherence_table(0.0, 0.0);
    ASSERT_EQ(table.rows.size(), 2u) << "the line at 0 Hz still measured";
    EXPECT_EQ(table.rows[0][4], "0 Hz");
}

TEST_F(CoherencePageTest, IsThePageOfCoherenceSessions)
{
    const pages::PageType* type = pages::page_type("coherence");
    ASSERT_NE(type, nullptr);
    auto page = type->make(coherence_session(), {}, hooks());
    EXPECT_NE(dynamic_cast<pages::CoherencePage*>(page.get()), nullptr);
}

}  // namespace
