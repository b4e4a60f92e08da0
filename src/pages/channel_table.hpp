#pragma once
// The table widget of the channel table, with the keyboard reaching every column: Tab and the
// arrow keys move between cells, F2 (or typing) edits the cell, Enter commits.
//
// Text cells edit in place as in any table. Cells that hold a combo box (type and unit) take
// the keys to their box instead of opening an invisible text editor under it: F2, Space or a
// typed character opens the box (the type box shows its list, the unit box its edit field,
// starting with the typed character); inside it Tab, the up and down arrows (and left and right
// on the type box) move on to the next cell, Escape leaves the box without a change. A check
// box cell toggles on Space or F2. GUI thread only.

#include <QString>
#include <QTableWidget>

class QComboBox;

namespace pages {

class ChannelTable : public QTableWidget {
public:
    explicit ChannelTable(QWidget* parent = nullptr);

    // Commits the text of an open cell editor as Enter would (nothing without one), so that a
    // value typed but not yet confirmed is not lost when the session is saved.
    void commit_open_editor();

    // Puts `box` into a cell and lets it hand the keys above back to the table.
    void set_cell_box(int row, int column, QComboBox* box);

protected:
    // The columns fit their contents again when the font changes: a page is filled before the
    // window adopts it, and the window's style sheet then gives the table a larger font, which
    // would cut the names off.
    void changeEvent(QEvent* event) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Focuses `box`; `typed` is the key that opened it, when it was a typed character.
    void open_box(QComboBox* box, QEvent* typed);
    // Gives the focus back to the table, on the box's cell, and lets the table handle `key`
    // (none for Escape) as its own.
    void leave_box(QComboBox* box, QEvent* key);

    QString text_before_;  // what the editable box with the focus showed when it got it
};

}  // namespace pages
