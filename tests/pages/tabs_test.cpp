// The time and PSD tabs as the page draws them on its panels, with their status lines, and
// their range tables as the panels show them.

#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QTabWidget>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "gui/plot_panel.hpp"
#include "plot/curve_item.hpp"
#include "plot/plot_item.hpp"
#include "page_fixture.hpp"
#include "pages/channel_table.hpp"
#include "pages/spectral_results.hpp"
#include "session_fixture.hpp"

namespace {

using page_test::PageTest;
using page_test::Texts;
using pages_testing::noise_file;
using pages_testing::session_with;
using pages_testing::set_scaling;

// Positions of the two tabs in the page's QTabWidget, as setCurrentIndex takes them.
constexpr int TIME = 0;
constexpr int PSD = 1;

// The header texts and cell texts of a panel's range table.
Texts headers(const QTableWidget& table)
{
    Texts texts;
    for (int c = 0; c < table.columnCount(); ++c) {
        // Qt returns a null pointer for a header or cell that has no item, so this helper and
        // cells() need a table the panel has filled completely.
        texts.push_back(table.horizontalHeaderItem(c)->text().toStdString());
    }
    return texts;
}

std::vector<Texts> cells(const QTableWidget& table)
{
    std::vector<Texts> rows;
    for (int r = 0; r < table.rowCount(); ++r) {
        Texts row;
        for (int c = 0; c < table.columnCount(); ++c) {
            row.push_back(table.item(r, c)->text().toStdString());
        }
        rows.push_back(row);
    }
    return rows;
}

std::vector<double> values(const plot::CurveArray& a)
{
    std::vector<double> out(a.size());
    // Copied one by one, so the values outlive a redraw that replaces the curve they came from.
    for (std::size_t i = 0; i < out.size(); ++i) {
        out[i] = a[i];
    }
    return out;
}

// The curve items the panel's plot holds, in order.
std::vector<plot::CurveItem*> curve_items(const gui::PlotPanel& panel)
{
    // The pointers are borrowed and serve to tell whether a redraw kept an item or made a new one;
    // they may dangle once the plot drops it. The cast passes over data items of other kinds.
    std::vector<plot::CurveItem*> items;
    for (plot::ViewItem* item : panel.plot()->dataItems()) {
        if (auto* curve = dynamic_cast<plot::CurveItem*>(item)) {
            items.push_back(curve);
        }
    }
    return items;
}

// Paints the panel as the screen would, reading every sample its curves show.
void paint(gui::PlotPanel& panel)
{
    // render() paints into the image at once, without a window on the screen. A curve that still
    // pointed to the samples of a removed file would read them here.
    QImage image(900, 600, QImage::Format_ARGB32);
    panel.resize(image.size());
    panel.render(&image);
}

class TabsTest : public PageTest {
protected:
    // The session is moved into the page, so a test has to reach it through the page afterwards.
    // `dirty` counts the calls of the page's callback, which is how the tests see that an edit was
    // reported.
    pages::SessionPage& page_of(files::Session session)
    {
        page = pages::make_page<pages::SessionPage>(std::move(session), [this] { ++dirty; },
                                                    hooks());
        return *page;
    }

    std::string status() const { return page->status()->text().toStdString(); }

    // The key is built from the session as it stands at the call. A calibration edit must leave it
    // unchanged, which the test on ten times the calibration depends on.
    std::shared_ptr<const dsp::PsdResult> cached_psd(int index) const
    {
        return page->cache().find<dsp::PsdResult>(
            pages::spectral_key(page->session(), pages::WELCH_PSD, index));
    }

    // As a member of the derived class it is destroyed before those of PageTest, which its
    // callback still refers to.
    std::unique_ptr<pages::SessionPage> page;
};

// Two 48 kHz files in Pa: one of 8192 samples (three blocks of 4096), one too short for a block.
files::Session long_and_short()
{
    files::Session s = session_with(
        {noise_file("long.wav", 48000.0, 8192, 1, 3), noise_file("short.wav", 48000.0, 1000, 1, 4)});
    for (files::ChannelRecord& c : s.channels) {
        set_scaling(c, "Pa", 2e-05, 1.0);
    }
    return s;
}

TEST_F(TabsTest, ThePsdTabDrawsTheChannelsThatWorkAndNotesTheOneThatFails)
{
    // No tab is chosen first: the test counts on the page opening with the PSD tab drawn. The
    // tests of the time tab therefore switch to it themselves.
    pages::SessionPage& p = page_of(long_and_short());
    const gui::PlotPanel& psd = *p.panel("psd");
    ASSERT_EQ(psd.curves().size(), 1u) << "the short channel has no curve";
    EXPECT_EQ(psd.curves()[0].name, "long");
    // A block of 4096 samples gives 4096 / 2 + 1 = 2049 lines, from 0 Hz up to half the sampling
    // rate.
    EXPECT_EQ(psd.curves()[0].x.size(), 2049u);
    EXPECT_EQ(psd.auto_x(), "Frequency [Hz]");
    EXPECT_EQ(psd.auto_y(), "PSD [dB re (2e-05 Pa)²/Hz]")
        << "named from every shown channel, the failing one too";
    EXPECT_FALSE(psd.x_log());
    EXPECT_FALSE(psd.y_log());
    // Three blocks are averaged and the lines lie 48000 / 4096 = 11.72 Hz apart. Each shown
    // channel has its own status line, a failing one the error text in place of its numbers.
    EXPECT_EQ(status(), "long: 3 averages, Δf = 11.72 Hz\n"
                        "short: Signal has 1000 samples, shorter than one block of 4096. Use a "
                        "smaller block size.");
    EXPECT_TRUE(messages.empty()) << "a failing channel opens no box";
    EXPECT_EQ(p.cache().size(pages::WELCH_PSD), 1u) << "the failure stored nothing";
}

TEST_F(TabsTest, TheYScaleOfThePsdFormatChoosesWhatIsDrawn)
{
    pages::SessionPage& p = page_of(long_and_short());
    gui::PlotPanel& psd = *p.panel("psd");
    // Taken as a copy because set_format redraws the panel and replaces its curves. The densities
    // travel with the curve beside y, so they can be read on every scale.
    const std::vector<double> P = psd.curves()[0].extra.at("P").get<std::vector<double>>();
    const std::optional<gui::ViewId> db_view = psd.view_id();

    // Edits a copy and hands it to the panel, which reports each change to the page: the two
    // set_format calls below leave `dirty` at 2.
    files::PlotFormat format = p.session().formats.at("psd");
    format.y_scale = "linear";
    psd.set_format(format);
    EXPECT_EQ(values(psd.curves()[0].y), P) << "on linear, y is the calibrated density itself";
    EXPECT_EQ(psd.curves()[0].extra.at("P").get<std::vector<double>>(), P);
    EXPECT_EQ(psd.auto_y(), "PSD [(Pa)²/Hz]");
    EXPECT_NE(psd.view_id(), db_view) << "another scale is another view";

    format.y_scale = "log";
    format.x_log = true;
    psd.set_format(format);
    EXPECT_TRUE(psd.x_log());
    EXPECT_TRUE(psd.y_log());
    // 0 has no logarithm, so that line cannot be placed on the axis.
    EXPECT_LT(psd.curves()[0].x.size(), 2049u) << "the line at 0 Hz is left out on a log axis";
    EXPECT_EQ(dirty, 2);
}

TEST_F(TabsTest, TenTimesTheCalibrationRaisesTheLevelsBy20DbFromTheCacheAndRefits)
{
    pages::SessionPage& p = page_of(long_and_short());
    gui::PlotPanel& psd = *p.panel("psd");
    // Holding the result keeps its memory in use, so an equal pointer after the edit cannot be a
    // new result at a reused address.
    const auto computed = cached_psd(0);
    const std::vector<double> before = values(psd.curves()[0].y);
    const plot::ViewRange fitted = psd.fitted_range().value();
    const std::optional<gui::ViewId> view = psd.view_id();

    // setText signals the change before it returns, so the session, curves and view can be checked
    // on the next lines without running an event loop.
    p.table()->item(0, pages::CAL)->setText("10");
    ASSERT_EQ(p.session().channels[0].cal, 10.0);
    EXPECT_EQ(cached_psd(0), computed) << "the same result, not a new computation";
    EXPECT_EQ(p.cache().size(), 1u);
    // The curve points into the cached frequencies and does not copy them, so the cached result
    // has to live as long as the curve shows them.
    EXPECT_EQ(psd.curves()[0].x.doubles(), computed->f.data());
    const std::vector<double> after = values(psd.curves()[0].y);
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        // Levels at or near the floor of -300 dB are left out, since they do not follow the gain:
        // a line whose true level is -310 dB reads -300 and rises only to -290.
        if (before[i] > -299.0) {
            ASSERT_NEAR(after[i] - before[i], 20.0, 1e-9) << "line " << i;
        }
    }
    EXPECT_NE(psd.view_id(), view);
    ASSERT_TRUE(psd.fitted_range().has_value());
    // Ten times the calibration is 20 * log10(10) = 20 dB, so a view fitted anew has its upper
    // edge that much higher, while the frequencies stay where they were.
    EXPECT_NEAR(psd.fitted_range()->y.high - fitted.y.high, 20.0, 1e-6) << "fitted anew";
    EXPECT_EQ(psd.fitted_range()->x, fitted.x);
}

TEST_F(TabsTest, TheBandTableFollowsTheDrawnCurvesOnEveryScale)
{
    files::Session s = long_and_short();
    set_scaling(s.channels[0], "m/s²", 1e-06, 2.0);
    pages::SessionPage& p = page_of(std::move(s));
    gui::PlotPanel& psd = *p.panel("psd");
    psd.set_range(1000.0, 5000.0);
    const QTableWidget& table = *psd.table();
    EXPECT_EQ(headers(table), Texts({"Channel", "Range", "Band RMS", "Peak PSD", "Peak at",
                                     "Mean PSD", "Band level"}));
    // A copy of the texts, to compare with later: `table` is the live widget, which the redraws
    // below fill again.
    const std::vector<Texts> rows = cells(table);
    ASSERT_EQ(rows.size(), 1u) << "the failing channel drew no curve, so has no row";
    EXPECT_EQ(rows[0][0], "long");
    EXPECT_EQ(rows[0][1], "1000 to 5000 Hz");
    EXPECT_TRUE(rows[0][3].ends_with(" (m/s²)²/Hz")) << rows[0][3];
    EXPECT_TRUE(rows[0][6].ends_with(" dB re 1e-06 m/s²")) << rows[0][6];

    files::PlotFormat format = p.session().formats.at("psd");
    format.y_scale = "linear";
    psd.set_format(format);
    EXPECT_EQ(cells(table), rows) << "the table reads the densities, not the drawn y";

    // Row 0 is the long channel, the only one with a curve. The short one stays ticked but still
    // fails, so no curve is left for the table to measure.
    p.table()->item(0, pages::SHOW)->setCheckState(Qt::Unchecked);
    EXPECT_TRUE(psd.curves().empty());
    EXPECT_EQ(headers(table).size(), 7u);
    EXPECT_EQ(table.rowCount(), 0) << "no channel shown: the column names alone";
}

TEST_F(TabsTest, TheTimeTableListsTheShownChannelsOverTheRange)
{
    files::Session s = session_with({noise_file("a.wav", 1000.0, 3000, 2, 8)});
    // Only the first channel gets a unit. The second keeps FS, so the two rows below show that
    // each is measured in its own unit.
    set_scaling(s.channels[0], "Pa", 2e-05, 1.0);
    pages::SessionPage& p = page_of(std::move(s));
    p.tabs()->setCurrentIndex(TIME);
    gui::PlotPanel& time = *p.panel("time");
    // 3000 samples at 1000 Hz last 3 s, so 1 to 2 s lies inside the signal and the later range of
    // 5 to 7.5 s wholly past its end.
    time.set_range(1.0, 2.0);
    const QTableWidget& table = *time.table();
    EXPECT_EQ(headers(table), Texts({"Channel", "Range", "RMS", "Peak (absolute)", "Mean", "Level"}));
    std::vector<Texts> rows = cells(table);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][0], "a ch1");
    EXPECT_EQ(rows[0][1], "1 to 2 s");
    EXPECT_TRUE(rows[0][5].ends_with(" dB re 2e-05 Pa")) << rows[0][5];
    EXPECT_TRUE(rows[1][2].ends_with(" FS")) << rows[1][2];

    // Hiding a channel redraws the tab but keeps the chosen range, so the remaining row can be
    // read at once without setting it again.
    p.table()->item(1, pages::SHOW)->setCheckState(Qt::Unchecked);
    rows = cells(table);
    ASSERT_EQ(rows.size(), 1u) << "the hidden channel has no row after the refresh";
    EXPECT_EQ(rows[0][0], "a ch1");

    time.set_range(5.0, 7.5);
    EXPECT_EQ(table.rowCount(), 0) << "a range past the signal: no rows, no error";
    EXPECT_TRUE(messages.empty());
}

TEST_F(TabsTest, TheTimeTabDrawsTheShownChannelsOnLinearAxes)
{
    files::Session s = session_with(
        {noise_file("a.wav", 1000.0, 3000, 2, 8), noise_file("b.wav", 500.0, 700, 2, 9)});
    set_scaling(s.channels[0], "Pa", 2e-05, 1.0);
    // Channels are numbered across the files: 0 and 1 belong to a.wav, 2 and 3 to b.wav. Hiding
    // number 2 leaves three curves, of which the last is "b ch2".
    s.channels[2].show = false;
    s.formats.at("time").x_log = true;  // as a loaded template may have it
    pages::SessionPage& p = page_of(std::move(s));
    p.tabs()->setCurrentIndex(TIME);
    const gui::PlotPanel& time = *p.panel("time");
    EXPECT_EQ(status(), "Calibrated time signals. Each file starts at its own 0 s.");
    EXPECT_EQ(time.auto_x(), "Time [s]");
    EXPECT_EQ(time.auto_y(), "Amplitude [unit of each channel]");
    EXPECT_FALSE(time.x_log());
    EXPECT_FALSE(time.y_log());
    ASSERT_EQ(time.curves().size(), 3u);
    EXPECT_EQ(time.curves()[2].name, "b ch2");
    EXPECT_EQ(time.curves()[2].x.size(), 700u);
    // The times follow the rate of the curve's own file: 500 Hz puts the second sample at 0.002 s,
    // where a.wav would have it at 0.001 s.
    EXPECT_EQ(time.curves()[2].x[1], 1.0 / 500.0);
    EXPECT_EQ(curve_items(time).size(), 3u);
}

TEST_F(TabsTest, ARedrawAfterALabelEditKeepsWhatThePanelBuilt)
{
    pages::SessionPage& p = page_of(session_with({noise_file("a.wav", 1000.0, 3000, 2, 8)}));
    p.tabs()->setCurrentIndex(TIME);
    gui::PlotPanel& time = *p.panel("time");
    // The items from before the edits, to be compared by address with those the plot holds after
    // each one.
    const std::vector<plot::CurveItem*> drawn = curve_items(time);
    ASSERT_EQ(drawn.size(), 2u);
    time.add_label(gui::curve_point(time.curves()[1], 1.5), "peak");
    EXPECT_EQ(dirty, 1);
    ASSERT_EQ(p.session().labels.at("time").size(), 1u);
    EXPECT_EQ(curve_items(time), drawn) << "the same sources: the same items, nothing rebuilt";

    p.table()->item(1, pages::CAL)->setText("2");
    // The redraw must compare curve by curve: an edit to channel 1 may not cost the rebuilding of
    // channel 0. Only addresses are compared, as the old second item may be gone by now.
    EXPECT_EQ(curve_items(time)[0], drawn[0]) << "only the recalibrated channel is new";
    EXPECT_NE(curve_items(time)[1], drawn[1]);
}

TEST_F(TabsTest, ARemovedFileIsNeverReadByTheTimeCurvesThatShowedIt)
{
    pages::SessionPage& p = page_of(session_with(
        {noise_file("a.wav", 1000.0, 3000, 2, 8), noise_file("b.wav", 1000.0, 2000, 2, 9),
         noise_file("c.wav", 1000.0, 1000, 2, 10)}));
    gui::PlotPanel& time = *p.panel("time");
    p.tabs()->setCurrentIndex(TIME);
    // Painted once before anything is removed, so the panel has already read and built what it
    // shows from the samples of all three files.
    paint(time);

    // Removed while the time tab is shown: it is drawn again at once.
    p.file_list("")->setCurrentRow(0);
    // Acts on the row made current just before, here a.wav. Its two channels go, and four curves
    // of b.wav and c.wav are left.
    p.remove_selected_file("");
    ASSERT_EQ(time.curves().size(), 4u);
    EXPECT_EQ(time.curves()[0].name, "b ch1");
    paint(time);

    // Removed while another tab is shown: the time tab lets its curves go and is drawn when
    // shown again.
    p.tabs()->setCurrentIndex(PSD);
    // The list now holds b.wav and c.wav, so row 1 is c.wav.
    p.file_list("")->setCurrentRow(1);
    p.remove_selected_file("");
    EXPECT_TRUE(time.curves().empty());
    // The hidden panel is painted between the removal and the next draw of its tab, when no
    // samples of the removed file may be reached. That is why its curves must be dropped at the
    // removal and not when the tab is shown again.
    paint(time);
    p.tabs()->setCurrentIndex(TIME);
    ASSERT_EQ(time.curves().size(), 2u);
    EXPECT_EQ(time.curves()[1].name, "b ch2");
    paint(time);
    EXPECT_TRUE(messages.empty());
}

}  // namespace
