#pragma once
// Pages for the self-test's tests: every plot tab draws a small curve at once, and variants
// that misbehave in one way each (a tab that stays empty, a draw that fails with an error that
// is no user error, a draw that asks a question or shows a message, a session that cannot be
// saved). The self-test itself never knows them: they reach it through the window's page table.

#include <QDir>
#include <QShowEvent>

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/main_window.hpp"
#include "files/paths.hpp"
#include "files/session.hpp"
#include "gui/plot_panel.hpp"
#include "pages/page_fixture.hpp"
#include "pages/page_types.hpp"
#include "pages/session_page.hpp"

namespace selftest_test {

inline const std::string BLANK_NOTE = "Nothing to draw for these channels.";
inline const std::string DRAW_BUG = "index 9 past the end of 4";
inline const std::string QUESTION = "Keep these settings?";
inline const std::string WARNING = "The block size is longer than the recording.";

// Draws one curve per tab, through the panel as the analysis pages do, and says so in the
// status line.
class DrawingPage : public pages::SessionPage {
public:
    using SessionPage::SessionPage;

    std::vector<pages::PlotEntry> plots() override
    {
        return page_test::plot_entries(session().type,
                                       [this](const std::string& key) { draw(key); });
    }

protected:
    virtual void draw(const std::string& key)
    {
        gui::CurveRecord curve;
        curve.name = session().channels.at(0).name;
        curve.x = plot::CurveArray::fromVector({0.0, 1.0});
        curve.y = plot::CurveArray::fromVector({0.5, 0.25});
        panel(key)->set_curves({curve}, "x", "y");
        show_notes({"Drew " + key + "."});
    }
};

// What a variant does as a tab is about to draw; false when the tab is to stay as that left it.
using BeforeDraw = bool (*)(pages::SessionPage& page, const std::string& key);

template <BeforeDraw before>
class VariantPage : public DrawingPage {
public:
    using DrawingPage::DrawingPage;

protected:
    void draw(const std::string& key) override
    {
        if (before(*this, key)) {
            DrawingPage::draw(key);
        }
    }
};

// The PSD tab draws nothing and tells why in the status line.
inline bool leave_psd_blank(pages::SessionPage& page, const std::string& key)
{
    if (key != "psd") {
        return true;
    }
    page.panel(key)->set_curves({}, "x", "y");
    page.show_notes({BLANK_NOTE});
    return false;
}

// The time tab fails with an error that is no user error: a fault of the program.
inline bool break_time(pages::SessionPage&, const std::string& key)
{
    if (key == "time") {
        throw std::out_of_range(DRAW_BUG);
    }
    return true;
}

// Every draw first asks the user a question.
inline bool ask_first(pages::SessionPage& page, const std::string&)
{
    page.hooks().save_question(&page, QString::fromStdString(QUESTION));
    return true;
}

// The PSD tab shows a warning each time it draws, then draws.
inline bool warn_on_psd(pages::SessionPage& page, const std::string& key)
{
    if (key == "psd") {
        page.show_error(WARNING);
    }
    return true;
}

using BlankPsdPage = VariantPage<leave_psd_blank>;
using BrokenTimePage = VariantPage<break_time>;
using AskingPage = VariantPage<ask_first>;
using WarningPage = VariantPage<warn_on_psd>;

template <class Page>
std::unique_ptr<pages::SessionPage> make(files::Session&& session, std::function<void()> on_dirty,
                                         gui::DialogHooks hooks)
{
    return pages::make_page<Page>(std::move(session), std::move(on_dirty), std::move(hooks));
}

// A drawing page whose session cannot be saved: a folder already takes the name of the case's
// session file, beside the session's first recording.
inline std::unique_ptr<pages::SessionPage> make_unsaveable(files::Session&& session,
                                                           std::function<void()> on_dirty,
                                                           gui::DialogHooks hooks)
{
    const std::filesystem::path folder = files::to_path(session.files.at(0).path).parent_path();
    std::filesystem::create_directories(folder / (session.type + ".orv"));
    return make<DrawingPage>(std::move(session), std::move(on_dirty), std::move(hooks));
}

using PageTable = std::vector<pages::PageType>;

// Drawing pages for every session type.
inline PageTable drawing_pages()
{
    PageTable table;
    for (const auto& [type, plots] : files::SESSION_PLOTS) {
        table.push_back({type, make<DrawingPage>});
    }
    return table;
}

// Drawing pages, but `factory` for session type `type`.
inline PageTable drawing_pages_but(std::string_view type, pages::PageFactory factory)
{
    PageTable table = drawing_pages();
    for (pages::PageType& entry : table) {
        if (entry.type == type) {
            entry.make = factory;
        }
    }
    return table;
}

// Drawing pages with no page for session type `type`.
inline PageTable drawing_pages_without(std::string_view type)
{
    PageTable table = drawing_pages();
    std::erase_if(table, [&](const pages::PageType& entry) { return entry.type == type; });
    return table;
}

// A main window that notes whether it was ever shown.
class WatchedWindow : public app::MainWindow {
public:
    WatchedWindow(std::span<const pages::PageType> pages, bool& shown)
        : MainWindow(pages), shown_(shown)
    {
    }

protected:
    void showEvent(QShowEvent* event) override
    {
        shown_ = true;
        MainWindow::showEvent(event);
    }

private:
    bool& shown_;
};

}  // namespace selftest_test
