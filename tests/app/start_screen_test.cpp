// The start screen: its texts, the grid of cards and what a click on each calls.

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "app/start_screen.hpp"

namespace {

using Texts = std::vector<std::string>;

// Both kinds of callback write to one log, so the order of clicks across the cards shows in a
// single list. The lambdas hold `this`, so a Calls must stay in place and outlive its screen; the
// tests declare it first for that reason.
struct Calls {
    Texts log;

    // Left empty, `can_start` rules no type out: the first test passes none and still expects four
    // of its five type cards enabled.
    std::unique_ptr<app::StartScreen> screen(std::function<bool(std::string_view)> can_start = {})
    {
        return app::make_start_screen(
            [this](std::string_view key) { log.push_back("new " + std::string(key)); },
            [this] { log.push_back("open"); }, std::move(can_start));
    }
};

struct CardCell {
    std::string key;
    int row;
    int column;
    std::string text;
    bool enabled;
    const char* reason;
};

TEST(StartScreen, TheCardsFillTwoRowsOfThreeWithTheOpenCardLast)
{
    // The list runs row by row, three to a row: entry 4, "tpa", lies at row 4 / 3 = 1, column 4 %
    // 3 = 1.
    const CardCell cells[] = {
        {"spectral", 0, 0, "Spectral\nTime, PSD and spectrogram", true, "title, then text"},
        {"coherence", 0, 1, "Coherence\nHow related two channels are", true, ""},
        {"partial", 0, 2, "Partial coherence\nContribution of each input", true, ""},
        {"impact", 1, 0, "Impact analysis\nNot built yet", false, "never ready"},
        {"tpa", 1, 1, "TPA\nContribution of each path", true, ""},
    };
    Calls calls;
    const auto screen = calls.screen();
    QGridLayout* grid = screen->grid();
    EXPECT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(grid->columnCount(), 3);
    EXPECT_EQ(grid->spacing(), 14);
    // The loop indexes `cards()` by the table's length, so a shorter list has to end the test
    // here.
    ASSERT_EQ(screen->cards().size(), std::size(cells));
    for (std::size_t i = 0; i < std::size(cells); ++i) {
        const CardCell& cell = cells[i];
        SCOPED_TRACE(cell.key + " " + cell.reason);
        EXPECT_EQ(screen->cards()[i].first, cell.key) << "in table order";
        QPushButton* card = screen->cards()[i].second;
        EXPECT_EQ(grid->itemAtPosition(cell.row, cell.column)->widget(), card);
        EXPECT_EQ(card->text().toStdString(), cell.text);
        EXPECT_EQ(card->isEnabled(), cell.enabled);
        EXPECT_EQ(card->objectName(), "card");
        EXPECT_EQ(card->minimumWidth(), 240);
    }
    QPushButton* open = screen->open_card();
    // The open card takes the sixth cell, but is not in `cards()`, which holds the five types.
    EXPECT_EQ(grid->itemAtPosition(1, 2)->widget(), open);
    EXPECT_EQ(open->text(), "Open session…\nContinue saved work");
    EXPECT_EQ(open->objectName(), "card");
    EXPECT_TRUE(open->isEnabled());
    EXPECT_EQ(open->minimumWidth(), 0) << "no minimum width of its own";

    // findChildren also searches nested children, so a count of two rules out a stray label
    // anywhere on the screen.
    const auto labels = screen->findChildren<QLabel*>();
    ASSERT_EQ(labels.size(), 2);
    EXPECT_EQ(labels[0]->text(), "Orvane");
    EXPECT_EQ(labels[0]->objectName(), "title");
    EXPECT_EQ(labels[1]->text(), "Start a new session, or open a saved one.");
    EXPECT_EQ(labels[1]->objectName(), "muted");
    EXPECT_TRUE(calls.log.empty()) << "building calls nothing";
}

TEST(StartScreen, ACardCallsItsCallbackOnceAndTheDisabledOneNothing)
{
    Calls calls;
    const auto screen = calls.screen();
    screen->resize(900, 400);
    QTest::mouseClick(screen->card("coherence"), Qt::LeftButton);
    EXPECT_EQ(calls.log, Texts({"new coherence"}));
    QTest::mouseClick(screen->card("impact"), Qt::LeftButton);
    EXPECT_EQ(calls.log, Texts({"new coherence"})) << "a disabled card calls nothing";
    QTest::mouseClick(screen->open_card(), Qt::LeftButton);
    QTest::mouseClick(screen->card("tpa"), Qt::LeftButton);
    // The log is never cleared in this test, so comparing the whole of it also catches a callback
    // that ran twice.
    EXPECT_EQ(calls.log, Texts({"new coherence", "open", "new tpa"}));
    // "open" is what this test's callback logs, not a key that `card` knows; an unknown key throws
    // instead of giving a null button.
    EXPECT_THROW(screen->card("open"), std::out_of_range) << "the open card is no type card";
}

TEST(StartScreen, ATypeThatCannotStartHereIsDisabled)
{
    Calls calls;
    Texts asked;
    // The answer is false for "partial" alone. "impact" would get true and must still stay
    // disabled, so a card needs both a type that is ready and a yes from here.
    const auto screen = calls.screen([&](std::string_view key) {
        asked.push_back(std::string(key));
        return key != "partial";
    });
    EXPECT_FALSE(screen->card("partial")->isEnabled());
    EXPECT_TRUE(screen->card("spectral")->isEnabled());
    EXPECT_FALSE(screen->card("impact")->isEnabled()) << "not ready, whatever it is told";
    EXPECT_TRUE(screen->open_card()->isEnabled());
}

}  // namespace
