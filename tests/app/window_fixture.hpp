#pragma once
// A main window over a page table of test pages, with hooks that answer from queues the test
// fills and record every question, dialog and message; nothing modal ever opens.

#include <QApplication>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/main_window.hpp"
#include "common/user_error.hpp"
#include "files/session.hpp"
#include "gui/dialog_hooks.hpp"
#include "pages/page_fixture.hpp"
#include "pages/session_page.hpp"
#include "support/failing_hooks.hpp"

namespace window_test {

using page_test::CountingPage;
using page_test::make_session;

using Texts = std::vector<std::string>;

inline const std::string FIRST_DRAW_FAILED = "The first draw failed.";
// How the hooks log the question before unsaved changes go.
inline const std::string QUESTION = "question: Save the changes to this session first?";

// A page whose first draw fails with a user error, as a page can on a session it cannot show:
// its panels are made (the first call of `plots`), then the draw that ends the building (the
// next one) fails, whether the session holds channels or not.
class FailingPage : public CountingPage {
public:
    using CountingPage::CountingPage;

    std::vector<pages::PlotEntry> plots() override
    {
        if (panels_made_) {
            throw common::UserError(FIRST_DRAW_FAILED);
        }
        panels_made_ = true;
        return CountingPage::plots();
    }

private:
    bool panels_made_ = false;
};

template <class Page>
std::unique_ptr<pages::SessionPage> make(files::Session&& session, std::function<void()> on_dirty,
                                         gui::DialogHooks hooks)
{
    return pages::make_page<Page>(std::move(session), std::move(on_dirty), std::move(hooks));
}

// "partial" has no page here, so its entries are disabled; "tpa" pages always fail to build.
inline constexpr std::array<pages::PageType, 3> TEST_PAGES = {{
    {"spectral", make<CountingPage>},
    {"coherence", make<CountingPage>},
    {"tpa", make<FailingPage>},
}};

// A session of `type` with one file of two channels (transfer-function data in a TPA
// session).
inline files::Session two_channels(const std::string& type = "spectral")
{
    return make_session(type, {{"take.wav", 2, type == "tpa" ? "frf" : ""}});
}

class WindowTest : public ::testing::Test {
protected:
    gui::DialogHooks hooks()
    {
        gui::DialogHooks h = gui::qt_dialog_hooks();
        h.show_error = [this](QWidget* parent, const QString& message) {
            EXPECT_EQ(parent, &window) << "a box over the window";
            messages.push_back(message.toStdString());
        };
        h.save_question = [this](QWidget* parent, const QString& text) {
            EXPECT_EQ(parent, &window);
            asked.push_back("question: " + text.toStdString());
            if (answers.empty()) {
                ADD_FAILURE() << "a question nobody expected";
                return gui::SaveAnswer::cancel;
            }
            const gui::SaveAnswer answer = answers.front();
            answers.pop_front();
            return answer;
        };
        h.save_file_name = [this](QWidget* parent, const QString& caption, const QString& start,
                                  const QString& filter) {
            return dialog(parent, "save", caption, start, filter, save_paths);
        };
        h.open_file_name = [this](QWidget* parent, const QString& caption, const QString& start,
                                  const QString& filter) {
            return dialog(parent, "open", caption, start, filter, open_paths);
        };
        h.open_file_names = [](QWidget*, const QString&, const QString&, const QString&) {
            ADD_FAILURE() << "a file dialog for WAV files was opened";
            return QStringList();
        };
        h.unexpected = test_support::fail_on_unexpected;
        return h;
    }

    // A path in the test's own folder.
    QString file(const QString& name) const { return folder.filePath(name); }

    // The shown page, as the test page it is.
    CountingPage& page()
    {
        auto* shown = dynamic_cast<CountingPage*>(window.page());
        EXPECT_NE(shown, nullptr) << "no test page is shown";
        return *shown;
    }

    // A spectral session of two channels shown unsaved, with unsaved changes.
    void show_changed_session()
    {
        window.show_session(two_channels());
        window.mark_dirty();
    }

    // Answers for the hooks, taken in order; an empty queue means "not expected".
    std::deque<gui::SaveAnswer> answers;
    std::deque<QString> save_paths;  // "" cancels the dialog
    std::deque<QString> open_paths;

    // What the hooks were asked, in order: "question: <text>" and
    // "<save|open>: <caption> | <start path> | <filter>".
    std::vector<std::string> asked;
    std::vector<std::string> messages;

    QTemporaryDir folder;
    app::MainWindow window{TEST_PAGES, hooks()};

private:
    QString dialog(QWidget* parent, const std::string& kind, const QString& caption,
                   const QString& start, const QString& filter, std::deque<QString>& paths)
    {
        EXPECT_EQ(parent, &window);
        asked.push_back(kind + ": " + caption.toStdString() + " | " + start.toStdString() + " | " +
                        filter.toStdString());
        if (paths.empty()) {
            ADD_FAILURE() << "a " << kind << " dialog nobody expected";
            return QString();
        }
        const QString path = paths.front();
        paths.pop_front();
        return path;
    }
};

}  // namespace window_test
