#pragma once
// The first screen of the main window: the product name, a one-line hint and a grid of large
// buttons, the cards: one per entry of SESSION_TYPES, which starts a new session of that type,
// and one that opens a saved session. The screen holds no session state and decides nothing: a
// card only forwards its click to the callback it was built with. GUI thread only.

#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class QGridLayout;
class QPushButton;

namespace app {

// One session-type card: the type key it starts, its two lines, and whether the type is built
// at all (a card that is not ready is shown, disabled).
struct SessionTypeCard {
    std::string_view key;
    std::string_view title;
    std::string_view text;
    bool ready;
};

// The session-type cards in grid order, three to a row. "impact" is no session type: its card
// says so and stays disabled.
inline constexpr std::array<SessionTypeCard, 5> SESSION_TYPES = {{
    {"spectral", "Spectral", "Time, PSD and spectrogram", true},
    {"coherence", "Coherence", "How related two channels are", true},
    {"partial", "Partial coherence", "Contribution of each input", true},
    {"impact", "Impact analysis", "Not built yet", false},
    {"tpa", "TPA", "Contribution of each path", true},
}};

// Cards per grid row.
inline constexpr int CARDS_PER_ROW = 3;

class StartScreen : public QWidget {
public:
    // Use make_start_screen (below), which says what the arguments are.
    StartScreen(std::function<void(std::string_view)> on_new, std::function<void()> on_open,
                const std::function<bool(std::string_view)>& can_start);

    // Type key -> card, every row of SESSION_TYPES in table order, disabled ones included; the
    // open card is not among them.
    const std::vector<std::pair<std::string, QPushButton*>>& cards() const { return cards_; }
    // The card of type `key`; std::out_of_range for a key that has none.
    QPushButton* card(std::string_view key) const;
    QPushButton* open_card() const { return open_card_; }
    QGridLayout* grid() const { return grid_; }

private:
    std::vector<std::pair<std::string, QPushButton*>> cards_;
    QPushButton* open_card_ = nullptr;
    QGridLayout* grid_ = nullptr;
};

// Builds the start screen. A card's click calls `on_new` with its type key, the open card's
// `on_open`; both run inside Qt's signal, so they must let no error out (the main window gives
// guarded ones). `can_start` tells whether a ready type can be started in this program (the
// window has a page for it); a card it refuses is disabled as well. None: every ready type can.
std::unique_ptr<StartScreen> make_start_screen(
    std::function<void(std::string_view)> on_new, std::function<void()> on_open,
    std::function<bool(std::string_view)> can_start = {});

}  // namespace app
