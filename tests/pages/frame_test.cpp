// Building a page, its tabs, the change operation, the refresh of the shown tab, the status
// notes, the message hook, the filling scope and the busy cursor.

#include <QGuiApplication>
#include <QLabel>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "gui/plot_panel.hpp"
#include "page_fixture.hpp"
#include "pages/wait_cursor.hpp"

namespace {

using page_test::CoherenceStartPage;
using page_test::CountingPage;
using page_test::make_session;
using page_test::PageTest;
using Log = std::vector<std::string>;

// One file with two channels is the least that makes a tab draw, and it does for the coherence
// page too.
files::Session two_channels(const std::string& type = "spectral")
{
    return make_session(type, {{"take.wav", 2}});
}

using FrameTest = PageTest;

TEST_F(FrameTest, BuildingDrawsTheStartTabOnceAndMarksNothing)
{
    CountingPage& page = open<CountingPage>(two_channels());
    EXPECT_EQ(page.log, Log({"draw psd"})) << "one draw, of the start tab, and no change callback";
    EXPECT_EQ(dirty, 0);
    // The page notes the state of the cursor at each draw, so a single `true` also confirms that
    // there was one draw.
    EXPECT_EQ(page.busy, std::vector<bool>({true})) << "drawn under the busy cursor";
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "and the cursor is back";
    ASSERT_EQ(page.tabs()->count(), 3);
    EXPECT_EQ(page.tabs()->tabText(0), "Tab time");
    EXPECT_EQ(page.tabs()->tabText(2), "Tab spectrogram");
    EXPECT_EQ(page.tabs()->currentIndex(), 1);
    // The panels are kept in the order of the tabs, with the tab's key as the first of each pair.
    ASSERT_EQ(page.panels().size(), 3u);
    EXPECT_EQ(page.panels()[0].first, "time");
    EXPECT_EQ(page.panels()[2].first, "spectrogram");
    EXPECT_EQ(page.tabs()->widget(1), page.panel("psd"));
    EXPECT_TRUE(page.acceptDrops());
}

TEST_F(FrameTest, APageOpensAndFirstDrawsItsOwnStartTab)
{
    CoherenceStartPage& page = open<CoherenceStartPage>(two_channels("coherence"));
    // No "draw psd" comes before this entry, so the start tab is chosen before the first draw and
    // not switched to afterwards.
    EXPECT_EQ(page.log, Log({"draw coherence"}));
    EXPECT_EQ(page.tabs()->currentIndex(), 2);
}

TEST_F(FrameTest, TheSharedPageHasTheTimeAndPsdTabs)
{
    auto page = pages::make_page<pages::SessionPage>(two_channels(), {}, hooks());
    ASSERT_EQ(page->tabs()->count(), 2);
    EXPECT_EQ(page->tabs()->tabText(0), "Time");
    EXPECT_EQ(page->tabs()->tabText(1), "PSD");
    EXPECT_EQ(page->tabs()->currentWidget(), page->panel("psd"));
    EXPECT_TRUE(page->panel("psd")->with_scales()) << "the PSD panel offers the scales";
    EXPECT_FALSE(page->panel("time")->with_scales());
    EXPECT_FALSE(page->panel("time")->with_log());
    // An unknown key throws instead of returning null, so a caller gets no null panel to check
    // for. The shared page has no spectrogram tab.
    EXPECT_THROW(page->panel("spectrogram"), std::out_of_range);
}

TEST_F(FrameTest, TheCoherencePanelOffersTheLogarithmicAxis)
{
    CountingPage& page = open<CountingPage>(two_channels("coherence"));
    EXPECT_TRUE(page.panel("coherence")->with_log());
    EXPECT_FALSE(page.panel("coherence")->with_scales());
    EXPECT_FALSE(page.panel("psd")->with_log());
}

TEST_F(FrameTest, AnEmptySessionShowsThatItHasNoData)
{
    CountingPage& page = open<CountingPage>(make_session("spectral", {}));
    const QString no_data = "No data yet. Drop WAV files into this window.";
    EXPECT_EQ(page.status()->text(), no_data);
    EXPECT_TRUE(page.log.empty()) << "no tab draws without channels";
    // Changing the tab normally draws it. Without channels the change has to end at the same
    // notice, leaving the log and the curves empty.
    page.tabs()->setCurrentIndex(0);
    EXPECT_EQ(page.status()->text(), no_data);
    EXPECT_TRUE(page.panel("time")->curves().empty());
    EXPECT_TRUE(page.log.empty());
    // Notes can contain file and channel names. As plain text, a name with angle brackets is shown
    // as written and not taken for markup.
    EXPECT_EQ(page.status()->textFormat(), Qt::PlainText);
}

TEST_F(FrameTest, ChangedMarksFirstThenRedrawsOnlyTheShownTab)
{
    CountingPage& page = open<CountingPage>(two_channels());
    page.changed();
    // The first entry comes from the build, the other two from changed(). The session is marked
    // before the redraw, so the mark does not depend on the drawing.
    EXPECT_EQ(page.log, Log({"draw psd", "dirty", "draw psd"}));
    page.tabs()->setCurrentIndex(0);
    EXPECT_EQ(page.log.back(), "draw time") << "showing a tab draws it";
    EXPECT_EQ(dirty, 1) << "a change of tab is no change of the session";
}

TEST_F(FrameTest, APanelEditsTheSessionsOwnRecordsAndEndsInChanged)
{
    files::Session session = two_channels();
    // The address is taken before the session is handed over. Moving keeps the sample buffer where
    // it is, while a copy would have another address and need twice the memory for a while.
    const float* samples = session.files[0].x.floats().data();
    CountingPage& page = open<CountingPage>(std::move(session));
    EXPECT_EQ(page.session().files[0].x.floats().data(), samples) << "moved in, not copied";

    // `title` is a copy, so changing it leaves the session alone until set_format hands it back to
    // the panel.
    files::PlotFormat title = page.session().formats.at("psd");
    title.title = "Levels";
    page.panel("psd")->set_format(title);
    // The panel works on the format record inside the session, so the page needs no step to copy
    // the edit back.
    EXPECT_EQ(page.session().formats.at("psd").title, "Levels");
    EXPECT_EQ(page.log, Log({"draw psd", "dirty", "draw psd"}));
}

TEST_F(FrameTest, MessagesOfThePageAndOfItsPanelsGoToThePagesHook)
{
    CountingPage& page = open<CountingPage>(two_channels());
    page.show_error("<b>take.wav</b> is already in this session.");
    // Each panel has hooks of its own. They have to lead to the same place as the page's, or a
    // panel's message would open a real box during a test.
    page.panel("time")->hooks().show_error(page.panel("time"), "from the panel");
    // The tags arrive unchanged: the page passes the text on as it is, and its display is left to
    // the hook.
    EXPECT_EQ(messages, Log({"<b>take.wav</b> is already in this session.", "from the panel"}));
}

TEST_F(FrameTest, ShowNotesWritesTheStatusLine)
{
    CountingPage& page = open<CountingPage>(two_channels());
    page.show_notes({"a: 1 averages", "b", "c", "d", "e"});
    // Four notes are shown, one per line, and the rest are only counted: 5 - 4 = 1. This bounds
    // the height of the status line.
    EXPECT_EQ(page.status()->text(), "a: 1 averages\nb\nc\nd\n… and 1 more");
    // An empty list clears the line, so notes of an earlier draw do not stay.
    page.show_notes({});
    EXPECT_EQ(page.status()->text(), "");
}

TEST_F(FrameTest, FillingScopesNestAndEndAlsoByAnError)
{
    CountingPage& page = open<CountingPage>(two_channels());
    EXPECT_FALSE(page.filling());
    {
        auto outer = page.program_is_filling();
        {
            auto inner = page.program_is_filling();
            EXPECT_TRUE(page.filling());
        }
        // This is what a plain flag would get wrong: the inner scope would clear it while the
        // outer fill is still running, and the remaining controls would report edits.
        EXPECT_TRUE(page.filling()) << "the inner scope leaves the outer one filling";
    }
    EXPECT_FALSE(page.filling());
    try {
        // Both scopes have to be held in named variables. A discarded return value would be
        // destroyed at once and end the scope on the same line.
        auto outer = page.program_is_filling();
        auto inner = page.program_is_filling();
        // Unwinding destroys `inner` and then `outer`, so the state is restored without any code
        // in the handler.
        throw std::runtime_error("failed while filling");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(page.filling()) << "after an error inside both scopes";
}

TEST(WaitCursor, NestsAndEndsAlsoByAnError)
{
    // The override cursor belongs to the whole application, so a scope left open by an earlier
    // test would show here. Stopping at once keeps the later checks meaningful.
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
    {
        auto outer = pages::wait_cursor();
        {
            auto inner = pages::wait_cursor();
            ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
            EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        }
        // Qt keeps override cursors on a stack, so each scope has to take off just the one it put
        // on. The ASSERT guards the dereference on the next line.
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr) << "the outer scope still lasts";
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    try {
        auto busy = pages::wait_cursor();
        // A cursor left behind by an error would keep the whole application looking busy, so the
        // scope has to end in its destructor.
        throw std::runtime_error("failed under the busy cursor");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

}  // namespace
