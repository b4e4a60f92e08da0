#pragma once
// Session records made in memory (no WAV file needed: the page only reads names, shapes and the
// channel setup), test pages whose plot entries are doubles that record every draw, and hooks
// that record every message and never open a modal box.

#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QListWidget>
#include <QString>

#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "files/session.hpp"
#include "gui/dialog_hooks.hpp"
#include "pages/session_page.hpp"
#include "support/failing_hooks.hpp"

namespace page_test {

using Texts = std::vector<std::string>;

// The item texts of a box and the lines of a list, in order.
inline Texts item_texts(const QComboBox& box)
{
    Texts texts;
    for (int i = 0; i < box.count(); ++i) {
        texts.push_back(box.itemText(i).toStdString());
    }
    return texts;
}

inline Texts lines(const QListWidget& list)
{
    Texts texts;
    for (int row = 0; row < list.count(); ++row) {
        texts.push_back(list.item(row)->text().toStdString());
    }
    return texts;
}

// One file to put into a session.
struct FileSpec {
    FileSpec(std::string name_, int channels_ = 1, std::string dataset_ = "",
             int frames_ = 96000, double fs_ = 48000.0)
        : name(std::move(name_)), channels(channels_), frames(frames_), fs(fs_),
          dataset(std::move(dataset_))
    {
    }
    std::string name;  // base name, with extension
    int channels;
    int frames;
    double fs;
    std::string dataset;
};

// A session of `type` holding `specs`, its channels named and typed as adding the files would.
inline files::Session make_session(const std::string& type, const std::vector<FileSpec>& specs)
{
    files::Session session = files::new_session(type);
    for (const FileSpec& spec : specs) {
        files::FileRecord file;
        file.name = spec.name;
        file.path = "/recordings/" + spec.name;
        file.fs = spec.fs;
        files::FloatMatrix samples = files::FloatMatrix::Zero(spec.frames, spec.channels);
        file.x = files::Samples(std::move(samples));
        file.dataset = spec.dataset;
        const int index = static_cast<int>(session.files.size());
        session.files.push_back(std::move(file));
        const std::string stem = spec.name.substr(0, spec.name.rfind('.'));
        for (int c = 0; c < spec.channels; ++c) {
            files::ChannelRecord channel;
            channel.file = index;
            channel.column = c;
            channel.name = spec.channels > 1 ? stem + " ch" + std::to_string(c + 1) : stem;
            channel.type = files::default_type(session);
            session.channels.push_back(channel);
        }
    }
    return session;
}

// The plots of session type `type` in tab order, each drawn by `draw` (given its plot key) and
// with an empty range table.
inline std::vector<pages::PlotEntry> plot_entries(const std::string& type,
                                                  const std::function<void(const std::string&)>& draw)
{
    std::vector<pages::PlotEntry> entries;
    for (std::string_view plot : files::session_plots(type)) {
        const std::string key(plot);
        entries.push_back({key, "Tab " + key, [draw, key] { draw(key); },
                           [](double, double) { return gui::RangeTable{}; }});
    }
    return entries;
}

// A page whose plots are those of its session type, each drawn by a double that records the
// draw (and whether the busy cursor was up) instead of drawing.
class CountingPage : public pages::SessionPage {
public:
    using SessionPage::SessionPage;

    std::vector<pages::PlotEntry> plots() override
    {
        return plot_entries(session().type, [this](const std::string& key) {
            log.push_back("draw " + key);
            busy.push_back(QGuiApplication::overrideCursor() != nullptr);
        });
    }

    std::vector<std::string> log;  // "draw <plot key>" and the fixture's "dirty", in order
    std::vector<bool> busy;        // per draw: was the busy cursor shown
};

// A page with the spectral page's channel box.
class ChoicePage : public CountingPage {
public:
    using CountingPage::CountingPage;
    static constexpr std::array<pages::ChannelChoice, 1> CHOICES = {
        {{files::SPECTROGRAM_CHANNEL, "Spectrogram of"}}};
    std::span<const pages::ChannelChoice> CHANNEL_CHOICES() const override { return CHOICES; }
};

// A page with the TPA page's two file areas, output choice and excitation box.
class TwoAreaPage : public CountingPage {
public:
    using CountingPage::CountingPage;
    static constexpr std::array<pages::DatasetArea, 2> AREAS = {
        {{"frf", "1. Transfer function data: drop WAV files here"},
         {"operational", "2. Operational data: drop WAV files here"}}};
    static constexpr std::array<pages::OptionItem, 2> EXCITATIONS = {
        {{"hammer", "Hammer hits"}, {"running", "Shaker or noise"}}};
    static constexpr std::array<pages::OptionBox, 1> BOXES = {
        {{files::EXCITATION, "Files with one input", EXCITATIONS}}};
    static constexpr std::array<pages::ChannelChoice, 1> CHOICES = {
        {{files::OUTPUT_CHANNEL, "Contributions to"}}};
    std::span<const pages::DatasetArea> DATASETS() const override { return AREAS; }
    std::span<const pages::OptionBox> OPTIONS() const override { return BOXES; }
    std::span<const pages::ChannelChoice> CHANNEL_CHOICES() const override { return CHOICES; }
};

// A page that opens on its third tab, as the coherence page does.
class CoherenceStartPage : public CountingPage {
public:
    using CountingPage::CountingPage;
    std::string_view START_PLOT() const override { return "coherence"; }
};

// Builds pages with recording hooks and a counting change callback.
class PageTest : public ::testing::Test {
protected:
    template <class Page>
    Page& open(files::Session session)
    {
        auto page = pages::make_page<Page>(std::move(session), [this] { on_dirty(); }, hooks());
        Page& built = *page;
        page_ = std::move(page);
        log_ = log_of(built);
        return built;
    }

    gui::DialogHooks hooks()
    {
        gui::DialogHooks h = gui::qt_dialog_hooks();
        h.show_error = [this](QWidget*, const QString& message) {
            messages.push_back(message.toStdString());
        };
        h.unexpected = test_support::fail_on_unexpected;
        h.open_file_names = [](QWidget*, const QString&, const QString&, const QString&) {
            ADD_FAILURE() << "a file dialog was opened";
            return QStringList();
        };
        h.save_question = [](QWidget*, const QString&) {
            ADD_FAILURE() << "a question was asked";
            return gui::SaveAnswer::cancel;
        };
        return h;
    }

    void TearDown() override { close_page(); }

    void close_page()
    {
        log_ = nullptr;
        page_.reset();
        // Widgets the table let go of are deleted with the events.
        QApplication::processEvents();
    }

    // The draws and change callbacks since the page was built.
    std::vector<std::string>& log() { return *log_; }

    int dirty = 0;
    std::vector<std::string> messages;

private:
    template <class Page>
    static std::vector<std::string>* log_of(Page& page)
    {
        if constexpr (std::is_base_of_v<CountingPage, Page>) {
            return &page.log;
        } else {
            return nullptr;
        }
    }

    void on_dirty()
    {
        ++dirty;
        if (log_ != nullptr) {
            log_->push_back("dirty");
        }
    }

    std::unique_ptr<pages::SessionPage> page_;
    std::vector<std::string>* log_ = nullptr;
};

}  // namespace page_test
