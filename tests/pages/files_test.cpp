// Adding and removing files on the page: drags and drops, the file dialog, a failed or too
// large batch, removing the selected file, and the row-to-file mapping.

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QUrl>

#include <gtest/gtest.h>

#include <sndfile.h>

#include <memory>
#include <string>
#include <vector>

#include "dsp/spectral.hpp"
#include "files/wav_fixtures.hpp"
#include "gui/plot_panel.hpp"
#include "page_fixture.hpp"
#include "pages/channel_table.hpp"
#include "pages/spectral_results.hpp"

namespace {

using page_test::CountingPage;
using page_test::lines;
using page_test::make_session;
using page_test::PageTest;
using page_test::Texts;
using page_test::TwoAreaPage;
using testing_files::TempDir;

// One PSD block of the default 4096 samples and a bit, at 48 kHz.
constexpr int FRAMES = 8192;
// With FS at 48000 Hz, the default recording of 8192 frames lasts about 0.17 s, which keeps the
// reads and PSDs of these tests short.
constexpr int FS = 48000;

// GoogleTest builds a new fixture for every test, so the temporary folder belongs to one test
// alone and names such as a.wav can be used again in the next. The helpers write real files there,
// because the page is given paths and reads the samples itself.
class FilesTest : public PageTest {
protected:
    // A float WAV file of `channels` channels in the test's folder; returns its path.
    std::string wav(const std::string& name, int channels = 1, int frames = FRAMES)
    {
        const std::string path = folder.file(name);
        // The samples are stored as 32-bit floats, 4 bytes each. The memory test depends on the
        // resulting size: 8192 frames x 2 channels x 4 bytes = 65536 bytes.
        testing_files::write_sound(path, SF_FORMAT_WAV | SF_FORMAT_FLOAT, channels, FS,
                                   testing_files::ramp(frames, channels));
        return path;
    }

    // Writes a file whose name and first four letters suit a WAV file but whose content does not,
    // so a failure can only show once the file is opened. Use it for any batch that has to fail at
    // reading.
    std::string broken(const std::string& name)
    {
        const std::string path = folder.file(name);
        testing_files::write_text(path, "RIFF, but nothing a WAV file holds");
        return path;
    }

    // The cached PSD of channel `index`, or null.
    static std::shared_ptr<const dsp::PsdResult> cached_psd(pages::SessionPage& page, int index)
    {
        // This only looks the result up and computes nothing, so null means that no PSD is cached
        // under the key of the session as it is now. A caller that keeps the returned pointer
        // keeps the result alive, so comparing pointers later tells a reused result from a newly
        // computed one.
        return page.cache().find<dsp::PsdResult>(
            pages::spectral_key(page.session(), pages::WELCH_PSD, index));
    }

    // A drag or drop event at `pos` carrying `urls`.
    struct Drag {
        // The events hold a pointer to this data and do not own it. A Drag must therefore outlive
        // each event made from it, which is why the tests name it in a variable instead of using a
        // temporary.
        QMimeData data;
        Drag(const QList<QUrl>& urls) { data.setUrls(urls); }
        QDragEnterEvent enter(QPoint pos = {})
        {
            return QDragEnterEvent(pos, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        }
        QDropEvent drop(QPoint pos = {})
        {
            return QDropEvent(pos, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        }
    };

    // The centre of `widget` in the page's coordinates.
    static QPoint centre_of(const QWidget& page, const QWidget& widget)
    {
        // mapTo needs `page` to be an ancestor of `widget`. The result is in the coordinates that
        // the page's own dropEvent receives.
        return widget.mapTo(&page, widget.rect().center());
    }

    // Lays the page out as the main window would show it.
    static void lay_out(QWidget& page)
    {
        // Until a page is shown, its layouts may not have placed the children, and positions taken
        // from them would mean nothing. Tests that aim a drop at a widget call this first.
        page.resize(1360, 820);
        page.show();
    }

    TempDir folder;
};

// A link that is not a local file, so it has no path that could be added. It serves only as the
// item to be skipped and is not fetched.
const QUrl WEB_LINK("https://example.com/take.wav");

// Turns a path into a file URL, the form in which a file manager hands over dragged files.
QUrl local(const std::string& path) { return QUrl::fromLocalFile(QString::fromStdString(path)); }

TEST_F(FilesTest, OnlyADragWithALocalFileIsOfferedADrop)
{
    CountingPage& page = open<CountingPage>(make_session("spectral", {}));
    struct Row {
        QList<QUrl> urls;
        bool accepted;
        const char* why;
    };
    // This test writes neither a.wav nor notes.txt, so the page has to answer from the links
    // alone, without opening a file. Content is judged later, when the files are added.
    const std::vector<Row> rows = {
        {{WEB_LINK}, false, "a web link alone offers nothing to add"},
        {{}, false, "a drag without links (text, say) neither"},
        {{WEB_LINK, local(folder.file("a.wav"))}, true,
         "one local file among links is enough"},
        {{local(folder.file("notes.txt"))}, true,
         "the extension is not looked at: add_wavs says what is wrong"},
    };
    for (const Row& row : rows) {
        // Each row gets its own drag and event, so the accepted flag of one row cannot carry over
        // into the next.
        Drag drag(row.urls);
        QDragEnterEvent event = drag.enter();
        // The handler is called directly, without Qt's delivery, so the flag read afterwards is
        // the answer of the page itself and not that of a child widget.
        page.dragEnterEvent(&event);
        EXPECT_EQ(event.isAccepted(), row.accepted) << row.why;
    }
    // A refused drag is turned away silently. A message box here would open while the user is
    // still dragging.
    EXPECT_TRUE(messages.empty());
}

TEST_F(FilesTest, NoWidgetOfThePageTakesADropAwayFromIt)
{
    // Qt hands a drop to the innermost widget under it that accepts drops; any such child
    // (a text field takes dropped links as text) would keep files from the page.
    CountingPage& page = open<CountingPage>(make_session("spectral", {{"take.wav", 2}}));
    // findChildren searches the whole tree below the page, so inner parts such as the viewports of
    // the list and the table are checked too. A new control that accepts drops by default makes
    // this fail until its acceptDrops is turned off.
    for (const QWidget* child : page.findChildren<QWidget*>()) {
        EXPECT_FALSE(child->acceptDrops()) << child->metaObject()->className();
    }
}

TEST_F(FilesTest, OnOnePageADropAnywhereGoesToItsOneList)
{
    // The change callback is left empty, so `dirty` counts nothing for this page.
    auto page = pages::make_page<pages::SessionPage>(make_session("spectral", {}), {}, hooks());
    lay_out(*page);
    const std::string take = wav("take.wav");
    Drag drag({WEB_LINK, local(take)});
    // The drop is aimed at the table, not at the file list. With a single area, the position has
    // no say in where the files go.
    QDropEvent event = drag.drop(centre_of(*page, *page->table()));
    page->dropEvent(&event);
    EXPECT_TRUE(event.isAccepted());
    EXPECT_TRUE(messages.empty());
    // This is an ASSERT because the next line indexes the vector and would read past its end if
    // nothing had been added.
    ASSERT_EQ(page->session().files.size(), 1u) << "the file only; the web link is skipped";
    EXPECT_EQ(page->session().files[0].path, take);
    EXPECT_EQ(lines(*page->file_list("")).size(), 1u);
    EXPECT_EQ(page->table()->rowCount(), 1);
}

TEST_F(FilesTest, OnTwoAreasADropGoesToTheAreaUnderItOrIsRefused)
{
    TwoAreaPage& page = open<TwoAreaPage>(make_session("tpa", {}));
    lay_out(page);
    const QWidget& upper = *page.file_areas()[0].area;
    const QWidget& lower = *page.file_areas()[1].area;
    // The whole area counts: its hint and its buttons as well as its list.
    const QPoint upper_hint = upper.mapTo(&page, QPoint(2, 2));
    // Three pixels above the bottom edge still lies inside the area, in the row of buttons and
    // below the list. A lookup that tested only the list's rectangle would miss this point and the
    // one near the upper corner.
    const QPoint lower_buttons = lower.mapTo(&page, QPoint(2, lower.height() - 3));
    EXPECT_EQ(page.dataset_at(upper_hint), "frf");
    EXPECT_EQ(page.dataset_at(lower_buttons), "operational");
    // The block size box lies outside both areas. An empty optional is how dataset_at reports that
    // no area was hit, and the refusal of the third drop below rests on the same case.
    EXPECT_EQ(page.dataset_at(centre_of(page, *page.nfft())), std::nullopt);

    // The file is written before the drop, since the handler reads it during the call.
    Drag first({local(wav("hammer.wav", 2))});
    QDropEvent on_upper = first.drop(centre_of(page, upper));
    page.dropEvent(&on_upper);
    Drag second({local(wav("run.wav", 2))});
    QDropEvent on_lower = second.drop(centre_of(page, lower));
    page.dropEvent(&on_lower);
    ASSERT_EQ(page.session().files.size(), 2u);
    EXPECT_EQ(page.session().files[0].dataset, "frf");
    EXPECT_EQ(page.session().files[1].dataset, "operational");
    EXPECT_EQ(lines(*page.file_list("operational")).size(), 1u);
    EXPECT_TRUE(messages.empty());

    // The file itself is valid, so the refusal can only come from the position over the table. The
    // page does not fall back to one of the two datasets, because a wrong guess would file the
    // recording under the wrong measurement.
    Drag third({local(wav("more.wav", 2))});
    QDropEvent on_table = third.drop(centre_of(page, *page.table()));
    page.dropEvent(&on_table);
    EXPECT_EQ(messages, Texts({"Drop the files on one of the two file lists at the top left."}));
    EXPECT_EQ(page.session().files.size(), 2u) << "nothing added";
    EXPECT_EQ(dirty, 2) << "one change per added batch, none for the refused drop";
}

TEST_F(FilesTest, AddingKeepsTheCacheAndMarksTheSessionChanged)
{
    auto page = pages::make_page<pages::SessionPage>(make_session("spectral", {}), [this] {
        ++dirty;
    }, hooks());
    page->add_files({wav("first.wav", 2)});
    // Channels are numbered through the whole session, so first.wav holds 0 and 1, and index 1 is
    // its second channel. The pointer is kept for comparison after the next addition.
    const auto first_psd = cached_psd(*page, 1);
    ASSERT_NE(first_psd, nullptr) << "the PSD tab was drawn after the addition";
    EXPECT_EQ(dirty, 1);

    // Two files in one call form one batch: the change callback runs once, not once per file.
    // Their channels take the numbers 2 to 5 behind the existing ones, so the keys of the earlier
    // channels still fit.
    page->add_files({wav("second.wav", 2), wav("third.wav", 2)});
    EXPECT_EQ(dirty, 2);
    EXPECT_EQ(lines(*page->file_list("")).size(), 3u);
    EXPECT_EQ(page->table()->rowCount(), 6);
    // Equal pointers prove that the very same result is still cached. Comparing values would also
    // pass if the PSD had been computed again.
    EXPECT_EQ(cached_psd(*page, 1), first_psd) << "the earlier channels' PSDs are reused";
    EXPECT_NE(cached_psd(*page, 5), nullptr) << "and the new ones computed";
    // Three files of two channels make six entries, one PSD per channel.
    EXPECT_EQ(page->cache().size(pages::WELCH_PSD), 6u);
    EXPECT_EQ(page->file_list("")->currentRow(), -1) << "no row is current after a fill";
}

TEST_F(FilesTest, AFailedAdditionChangesNothingAndShowsItsMessageAfterTheCursor)
{
    auto page = pages::make_page<pages::SessionPage>(make_session("spectral", {}), [this] {
        ++dirty;
    }, hooks());
    page->add_files({wav("kept.wav", 2)});
    ASSERT_EQ(dirty, 1);
    // `session` is a reference and follows every change, whereas the channels, list lines, PSD
    // pointer and status text below are copies of the state before the failures.
    const files::Session& session = page->session();
    const std::vector<files::ChannelRecord> channels = session.channels;
    const Texts listed = lines(*page->file_list(""));
    const auto psd = cached_psd(*page, 0);
    const QString status = page->status()->text();
    std::vector<bool> busy_at_message;
    // The hook is replaced on the finished page, so the page has to look it up at the time of the
    // message. Besides the text, it records whether a busy cursor was still set at that moment.
    page->hooks().show_error = [&](QWidget*, const QString& message) {
        messages.push_back(message.toStdString());
        busy_at_message.push_back(QGuiApplication::overrideCursor() != nullptr);
    };

    struct Row {
        std::vector<std::string> paths;
        std::string message;
        const char* why;
    };
    // The files are written while this table is built, before the first addition is tried. Each
    // batch fails for another reason, and in the first two a good file comes first, so a page that
    // added files one by one would leave that file behind.
    const std::vector<Row> rows = {
        {{wav("good.wav", 2), broken("bad.wav")}, "Cannot read bad.wav as a WAV file.",
         "the second file cannot be read: the first is not added either"},
        {{wav("again.wav", 2), folder.file("kept.wav")}, "kept.wav is already in this session.",
         "a file already in the session"},
        {{wav("mono.wav", 1)},
         "A session cannot mix single-channel and multichannel files.\nSingle-channel: "
         "mono.wav\nMultichannel: kept.wav",
         "the batch does not fit the session's layout"},
    };
    // The same page is used for all rows, so a batch that left something behind would also upset
    // the rows after it. Only the two message records are cleared between them.
    for (const Row& row : rows) {
        messages.clear();
        busy_at_message.clear();
        page->add_files(row.paths);
        EXPECT_EQ(messages, Texts({row.message})) << row.why;
        EXPECT_EQ(busy_at_message, std::vector<bool>({false}))
            << row.why << ": the busy cursor has ended before the box opens";
        EXPECT_EQ(session.files.size(), 1u) << row.why;
        EXPECT_EQ(session.channels, channels) << row.why;
        EXPECT_EQ(lines(*page->file_list("")), listed) << row.why;
        EXPECT_EQ(page->table()->rowCount(), 2) << row.why;
        EXPECT_EQ(cached_psd(*page, 0), psd) << row.why;
        // The two entries are the PSDs of kept.wav's channels. A third would mean that a rejected
        // file had got as far as the computation.
        EXPECT_EQ(page->cache().size(), 2u) << row.why;
        EXPECT_EQ(page->status()->text(), status) << row.why << ": nothing redrawn";
        EXPECT_EQ(dirty, 1) << row.why << ": the change callback is not called";
    }
}

TEST_F(FilesTest, ABatchBeyondTheMemoryBudgetIsRefusedBeforeAnythingIsRead)
{
    auto page = pages::make_page<pages::SessionPage>(make_session("spectral", {}), [this] {
        ++dirty;
    }, hooks());
    EXPECT_GT(page->sample_budget(), 0u) << "a page starts with the machine's budget";
    page->add_files({wav("held.wav", 2)});  // 8192 x 2 floats: 65536 bytes
    ASSERT_EQ(dirty, 1);
    // 65536 bytes are held and 65536 more are asked for, together 131072, which is over this limit
    // although the new file alone would fit.
    page->set_sample_budget(100000);
    // The second file would need another 65536 bytes; the third is broken, and never read.
    page->add_files({wav("more.wav", 2), broken("bad.wav")});
    // Exactly one message, and it is about memory. Had bad.wav been read first, the message would
    // have been that it cannot be read.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0],
              "These files would need 65.5 kB of memory for their samples, and the session "
              "already holds 65.5 kB: together more than the 100 kB a session may use on this "
              "computer. No file was added; the session is unchanged. Add fewer or shorter "
              "recordings, or remove files first.");
    EXPECT_EQ(page->session().files.size(), 1u);
    EXPECT_EQ(page->table()->rowCount(), 2);
    EXPECT_EQ(dirty, 1);

    // 131072 is 65536 + 65536, so the limit is inclusive: a sum equal to the budget is accepted.
    page->set_sample_budget(131072);
    messages.clear();
    // more.wav is still on disk from the refused batch. That it can be added now also shows that
    // the refusal did not record it as a file of the session.
    page->add_files({folder.file("more.wav")});
    EXPECT_TRUE(messages.empty()) << "exactly the budget fits";
    EXPECT_EQ(page->session().files.size(), 2u);
}

TEST_F(FilesTest, RemoveWithoutASelectedRowOnlySaysSo)
{
    auto page = pages::make_page<pages::SessionPage>(make_session("spectral", {}), [this] {
        ++dirty;
    }, hooks());
    // The first call meets an empty list, the second a filled one without a current row. Both have
    // to end before a row is turned into a file number, as the current row is -1.
    page->remove_selected_file("");
    page->add_files({wav("a.wav"), wav("b.wav")});
    page->remove_selected_file("");
    EXPECT_EQ(messages, Texts({"Select a file in the list first.",
                               "Select a file in the list first."}))
        << "also right after an addition, which leaves no row current";
    EXPECT_EQ(page->session().files.size(), 2u);
    EXPECT_EQ(dirty, 1) << "only the addition changed the session";
}

TEST_F(FilesTest, RemovingAFileEmptiesTheCacheAndMovesLaterChannelsUp)
{
    auto page = pages::make_page<pages::SessionPage>(make_session("spectral", {}), [this] {
        ++dirty;
    }, hooks());
    page->add_files({wav("a.wav", 2), wav("b.wav", 2), wav("c.wav", 2)});
    // b.wav holds channels 2 and 3 and c.wav 4 and 5. Holding this pointer keeps the old PSD
    // alive, so a new one cannot happen to get the same address and pass for it.
    const auto c_psd = cached_psd(*page, 4);
    ASSERT_NE(c_psd, nullptr);
    // Removal acts on the current row, and a fill leaves none, so the row has to be chosen after
    // the addition.
    page->file_list("")->setCurrentRow(1);
    page->remove_selected_file("");

    const files::Session& session = page->session();
    ASSERT_EQ(session.files.size(), 2u);
    EXPECT_EQ(session.files[1].name, "c.wav");
    EXPECT_EQ(lines(*page->file_list("")).size(), 2u);
    ASSERT_EQ(page->table()->rowCount(), 4);
    EXPECT_EQ(page->table()->item(2, pages::NAME)->text(), "c ch1") << "c's channels moved up";
    // Each channel record stores the number of its file. With b.wav gone, c.wav is file 1 instead
    // of 2, and records that kept the old number would point past the end of `files`.
    EXPECT_EQ(session.channels[2].file, 1);
    EXPECT_EQ(dirty, 2);
    // What was channel 4 is now channel 2, a number that belonged to b.wav before. A cache kept
    // across the removal could hand out b's PSD here, which is why it is emptied.
    const auto again = cached_psd(*page, 2);
    ASSERT_NE(again, nullptr) << "the PSD tab was drawn again";
    EXPECT_NE(again, c_psd) << "computed anew after the cache was emptied";
    EXPECT_EQ(page->cache().size(), 4u) << "the removed file's entries are gone";
    EXPECT_EQ(page->file_list("")->currentRow(), -1);
}

TEST_F(FilesTest, TheDialogAddsTheChosenFilesToItsArea)
{
    TwoAreaPage& page = open<TwoAreaPage>(make_session("tpa", {}));
    struct Asked {
        QString caption, folder, filter;
    };
    std::vector<Asked> asked;
    QStringList answer;
    // `answer` is captured by reference, so the test can change what the dialog returns between
    // two calls without setting the hook again.
    page.hooks().open_file_names = [&](QWidget*, const QString& caption, const QString& start,
                                       const QString& filter) {
        asked.push_back({caption, start, filter});
        return answer;
    };
    // `answer` is still empty here, which is what Qt's file dialog returns when the user cancels.
    page.ask_files("operational");
    EXPECT_EQ(page.session().files.size(), 0u);
    EXPECT_EQ(dirty, 0) << "a cancelled dialog changes nothing";

    answer = {QString::fromStdString(wav("a.wav", 2)), QString::fromStdString(wav("b.wav", 2))};
    page.ask_files("operational");
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1].caption, "Add WAV files");
    EXPECT_EQ(asked[1].folder, "") << "the dialog's own start folder";
    EXPECT_EQ(asked[1].filter, "WAV files (*.wav)");
    ASSERT_EQ(page.session().files.size(), 2u);
    EXPECT_EQ(page.session().files[1].dataset, "operational");
    EXPECT_EQ(lines(*page.file_list("operational")).size(), 2u);
    EXPECT_TRUE(lines(*page.file_list("frf")).empty());
    EXPECT_EQ(dirty, 1);
}

TEST_F(FilesTest, FileNumbersCountTheFilesOfTheirDataset)
{
    // The datasets are interleaved on purpose: A and C are files 0 and 2 of the session but rows 0
    // and 1 of the frf list.
    TwoAreaPage& page = open<TwoAreaPage>(make_session(
        "tpa", {{"A.wav", 2, "frf"}, {"B.wav", 2, "operational"}, {"C.wav", 2, "frf"}}));
    struct Row {
        const char* dataset;
        int row;
        int file;
    };
    for (const Row& row : std::vector<Row>{{"frf", 0, 0}, {"frf", 1, 2}, {"operational", 0, 1}}) {
        EXPECT_EQ(page.file_number(row.dataset, row.row), row.file)
            << row.dataset << " row " << row.row;
    }
    // Row 1 of the frf list is file 2. Using the row directly as a file number would remove B.wav,
    // which belongs to the other dataset.
    page.file_list("frf")->setCurrentRow(1);
    page.remove_selected_file("frf");
    ASSERT_EQ(page.session().files.size(), 2u);
    EXPECT_EQ(page.session().files[1].name, "B.wav") << "C, the second frf file, went";
}

}  // namespace
