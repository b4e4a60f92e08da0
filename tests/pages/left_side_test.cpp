// The widgets of the left side: file areas, channel table and settings form, as each kind of
// page declares them.

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dsp/spectral.hpp"
#include "page_fixture.hpp"
#include "pages/channel_table.hpp"

namespace {

using page_test::ChoicePage;
using page_test::CountingPage;
using page_test::make_session;
using page_test::PageTest;
using page_test::TwoAreaPage;
using page_test::item_texts;
using page_test::Texts;

// The form's row labels, top to bottom ("" for a row without one).
Texts row_labels(pages::SessionPage& page)
{
    // Finds the form through the parent of the block size box, so that box has to stay a child of
    // the widget that holds the form layout.
    auto* form = page.nfft()->parentWidget()->findChild<QFormLayout*>();
    Texts labels;
    for (int row = 0; row < form->rowCount(); ++row) {
        auto* label = form->itemAt(row, QFormLayout::LabelRole);
        // A row without a label gives a null item, and a label that is no QLabel gives a null
        // cast. Both add an empty text, so the row still counts and the positions stay right.
        auto* text = label != nullptr ? qobject_cast<QLabel*>(label->widget()) : nullptr;
        labels.push_back(text != nullptr ? text->text().toStdString() : "");
    }
    return labels;
}


Texts button_texts(const QWidget& area)
{
    Texts texts;
    // Searches the whole subtree, so a button in a nested widget counts too and would break the
    // exact comparisons in the tests.
    for (const QPushButton* button : area.findChildren<QPushButton*>()) {
        texts.push_back(button->text().toStdString());
    }
    return texts;
}

using LeftSideTest = PageTest;

TEST_F(LeftSideTest, ASpectralPageHasOneAreaAndFiveRows)
{
    // The session has no files: the areas and the form must be there before the first file is
    // added.
    ChoicePage& page = open<ChoicePage>(make_session("spectral", {}));
    ASSERT_EQ(page.file_areas().size(), 1u);
    const pages::FileArea& area = page.file_areas()[0];
    EXPECT_EQ(area.dataset, "");
    EXPECT_EQ(area.list->maximumHeight(), 110);
    // Compares pointers, since the lookup by dataset must lead to the very widget the area holds.
    EXPECT_EQ(area.list, page.file_list(""));
    auto* hint = area.area->findChild<QLabel*>();
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->text(), "Drop WAV files here, or use Add WAV files.");
    EXPECT_EQ(hint->objectName(), "muted");
    EXPECT_EQ(button_texts(*area.area), Texts({"Add WAV files…", "Remove file"}));
    // The last label comes from the page's CHANNEL_CHOICES; the empty text marks a row without a
    // label.
    EXPECT_EQ(row_labels(page), Texts({"Block size", "Overlap", "Window", "", "Spectrogram of"}));
    EXPECT_EQ(page.simultaneous(), nullptr);
    ASSERT_EQ(page.choices().size(), 1u);
    EXPECT_EQ(page.choices()[0].setting.key, "spectrogram_channel");
}

TEST_F(LeftSideTest, TheFormOffersBlockSizesOverlapsAndWindows)
{
    CountingPage& page = open<CountingPage>(make_session("spectral", {}));
    // Asserted first, because the loop reads ten entries of BLOCK_SIZES and of the box.
    ASSERT_EQ(page.nfft()->count(), 10);
    for (int i = 0; i < 10; ++i) {
        // The item data carries the number and the item text shows it, so both have to follow
        // BLOCK_SIZES in the same order.
        EXPECT_EQ(page.nfft()->itemData(i).toInt(), pages::BLOCK_SIZES[static_cast<std::size_t>(i)]);
        EXPECT_EQ(page.nfft()->itemText(i), QString::number(pages::BLOCK_SIZES[static_cast<std::size_t>(i)]));
    }
    EXPECT_EQ(page.overlap()->minimum(), 0);
    EXPECT_EQ(page.overlap()->maximum(), 95);
    EXPECT_EQ(page.overlap()->suffix(), " %");
    // With keyboard tracking off, the box reports a typed value only once it is entered, which
    // ATypedOverlapCountsOnlyOnceEntered relies on.
    EXPECT_FALSE(page.overlap()->keyboardTracking());
    EXPECT_EQ(item_texts(*page.window_type()),
              Texts({"hann", "hamming", "blackmanharris", "flattop", "boxcar"}));
    EXPECT_EQ(page.remove_mean()->text(), "Remove mean before analysis");
}

TEST_F(LeftSideTest, TheChannelTableHasItsSixColumns)
{
    CountingPage& page = open<CountingPage>(make_session("spectral", {}));
    // Asserted because the loop dereferences the header item of each of the six columns.
    ASSERT_EQ(page.table()->columnCount(), 6);
    Texts headers;
    for (int c = 0; c < 6; ++c) {
        headers.push_back(page.table()->horizontalHeaderItem(c)->text().toStdString());
    }
    EXPECT_EQ(headers, Texts({"Show", "Name", "Type", "Unit", "Unit per WAV value", "0 dB reference"}));
    EXPECT_TRUE(page.table()->verticalHeader()->isHidden());
    EXPECT_EQ(page.table()->rowCount(), 0) << "a session without channels";
}

TEST_F(LeftSideTest, ATwoAreaPageHasSevenRowsAndShorterLists)
{
    TwoAreaPage& page = open<TwoAreaPage>(make_session("tpa", {}));
    ASSERT_EQ(page.file_areas().size(), 2u);
    EXPECT_EQ(page.file_areas()[0].dataset, "frf");
    EXPECT_EQ(page.file_areas()[1].dataset, "operational");
    page.resize(1360, 820);
    // The areas get their places when the page is laid out, so it is sized and shown before their
    // y() values are compared.
    page.show();
    EXPECT_LT(page.file_areas()[0].area->y(), page.file_areas()[1].area->y()) << "frf above";
    for (const pages::FileArea& area : page.file_areas()) {
        // The height limit depends on the number of areas: 60 for each of two lists, against 110
        // for the list of a page with one area.
        EXPECT_EQ(area.list->maximumHeight(), 60) << area.dataset;
        EXPECT_EQ(button_texts(*area.area), Texts({"Add WAV files…", "Remove file"}));
    }
    // "Contributions to" comes from CHANNEL_CHOICES and "Files with one input" from OPTIONS, so
    // this also fixes the order of the two kinds of row.
    EXPECT_EQ(row_labels(page), Texts({"Block size", "Overlap", "Window", "", "Contributions to",
                                       "Files with one input", ""}));
    ASSERT_EQ(page.options().size(), 1u);
    const QComboBox& excitation = *page.options()[0].box;
    EXPECT_EQ(item_texts(excitation), Texts({"Hammer hits", "Shaker or noise"}));
    // The box shows the label and carries the option's own value as item data; the two must stay
    // paired, as in EXCITATIONS.
    EXPECT_EQ(excitation.itemData(0).toString(), "hammer");
    EXPECT_EQ(excitation.itemData(1).toString(), "running");
    ASSERT_NE(page.simultaneous(), nullptr);
    EXPECT_EQ(page.simultaneous()->text(), "Separate files were recorded simultaneously");
    EXPECT_EQ(page.simultaneous()->toolTip(),
              "Tick this only if one device recorded the files at the same time.\n"
              "Otherwise relations between the files have no meaning.");
}

TEST_F(LeftSideTest, TheSimultaneousBoxComesWithItsSetting)
{
    // CountingPage declares no channel choice or option box, so the box and its row come from the
    // session type alone.
    CountingPage& page = open<CountingPage>(make_session("coherence", {}));
    ASSERT_NE(page.simultaneous(), nullptr);
    EXPECT_EQ(row_labels(page), Texts({"Block size", "Overlap", "Window", "", ""}));
}

TEST_F(LeftSideTest, ATypedOverlapCountsOnlyOnceEntered)
{
    CountingPage& page = open<CountingPage>(make_session("spectral", {{"take.wav", 1}}));
    QLineEdit* edit = page.overlap()->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    // Selects the shown default, so that 30 replaces it instead of being added to its digits.
    edit->selectAll();
    QTest::keyClicks(edit, "30");
    EXPECT_EQ(page.session().settings["overlap"], 0.5) << "typing alone changes nothing";
    EXPECT_EQ(dirty, 0);
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(page.session().settings["overlap"], 0.3);
    EXPECT_EQ(dirty, 1);
    // The fixture writes "dirty" into the same log, so a draw in last place shows that the redraw
    // came after the change callback.
    EXPECT_EQ(page.log.back(), "draw psd");
}

}  // namespace
