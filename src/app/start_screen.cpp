/*
 * Builds the start screen once, in the constructor, from the SESSION_TYPES table and three
 * callbacks. Each table row becomes a button whose click passes the row's key to on_new; the
 * buttons are also kept by key in cards_, where card finds them. Whether a card is enabled is
 * settled during construction, and can_start is not kept.
 */
#include "app/start_screen.hpp"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QVBoxLayout>

#include <stdexcept>
#include <utility>

#include "app/qt_text.hpp"

namespace app {

namespace {

// Room between the blocks of the screen and between the cards, in pixels.
constexpr int SPACING = 14;
constexpr int CARD_MIN_WIDTH = 240;

QPushButton* make_card(std::string_view title, std::string_view text)
{
    auto* card = new QPushButton(text_of(title) + QLatin1Char('\n') + text_of(text));
    card->setObjectName(QStringLiteral("card"));
    return card;
}

}  // namespace

QPushButton* StartScreen::card(std::string_view key) const
{
    for (const auto& [card_key, card] : cards_) {
        if (card_key == key) {
            return card;
        }
    }
    throw std::out_of_range("The start screen has no card for '" + std::string(key) + "'.");
}

StartScreen::StartScreen(std::function<void(std::string_view)> on_new,
                         std::function<void()> on_open,
                         const std::function<bool(std::string_view)>& can_start)
{
    auto* title = new QLabel(QStringLiteral("Orvane"));
    title->setObjectName(QStringLiteral("title"));
    auto* subtitle = new QLabel(QStringLiteral("Start a new session, or open a saved one."));
    subtitle->setObjectName(QStringLiteral("muted"));

    // Has no parent until addLayout below; from then on the screen owns the grid's buttons, and
    // the stored pointers only refer to them.
    grid_ = new QGridLayout;
    grid_->setSpacing(SPACING);
    int k = 0;
    for (const SessionTypeCard& row : SESSION_TYPES) {
        QPushButton* card = make_card(row.title, row.text);
        card->setMinimumWidth(CARD_MIN_WIDTH);
        // An empty can_start is tested first, since calling an empty std::function throws; a row
        // that is not ready never reaches the call.
        card->setEnabled(row.ready && (!can_start || can_start(row.key)));
        // The view points into the table's string literals, so it stays valid for clicks long
        // after the loop.
        const std::string_view key = row.key;
        connect(card, &QPushButton::clicked, this, [on_new, key] { on_new(key); });
        // Five rows give k from 0 to 4, the last at row 1, column 1; a sixth would land on row 1,
        // column 2, the open card's cell.
        grid_->addWidget(card, k / CARDS_PER_ROW, k % CARDS_PER_ROW);
        cards_.emplace_back(std::string(key), card);
        ++k;
    }
    open_card_ = make_card("Open session…", "Continue saved work");
    connect(open_card_, &QPushButton::clicked, this, [on_open = std::move(on_open)] { on_open(); });
    // The last cell of the two rows of three.
    grid_->addWidget(open_card_, 1, 2);

    auto* layout = new QVBoxLayout(this);
    layout->setAlignment(Qt::AlignCenter);
    layout->setSpacing(SPACING);
    layout->addWidget(title);
    layout->addWidget(subtitle);
    layout->addLayout(grid_);
}

std::unique_ptr<StartScreen> make_start_screen(std::function<void(std::string_view)> on_new,
                                               std::function<void()> on_open,
                                               std::function<bool(std::string_view)> can_start)
{
    return std::make_unique<StartScreen>(std::move(on_new), std::move(on_open), can_start);
}

}  // namespace app
