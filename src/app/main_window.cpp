#include "app/main_window.hpp"

#include <QAction>
#include <QCloseEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

#include <algorithm>
#include <array>

#include "app/qt_text.hpp"
#include "app/start_screen.hpp"
#include "gui/theme.hpp"
#include "pages/session_page.hpp"

namespace app {

namespace {

// The File menu's entries that start a session, in menu order.
struct NewEntry {
    std::string_view type;
    std::string_view text;
};
constexpr std::array<NewEntry, 4> NEW_ENTRIES = {{
    {"spectral", "New spectral session"},
    {"coherence", "New coherence session"},
    {"partial", "New partial coherence session"},
    {"tpa", "New TPA session"},
}};

// The last part of a path, after its last forward or backward slash: a session's file may
// have been named on either kind of system.
QString base_name(const QString& path)
{
    const qsizetype slash = std::max(path.lastIndexOf(QLatin1Char('/')),
                                     path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(slash + 1);
}

}  // namespace

MainWindow::MainWindow(std::span<const pages::PageType> page_types, gui::DialogHooks hooks)
    : page_types_(page_types), hooks_(std::move(hooks))
{
    resize(WINDOW_WIDTH, WINDOW_HEIGHT);
    setStyleSheet(text_of(gui::STYLE));
    make_menu();
    setCentralWidget(make_start_screen(
                         [this](std::string_view type) { guarded([&] { ask_new(type); }); },
                         [this] { guarded([this] { ask_open(); }); },
                         [this](std::string_view type) { return has_page(type); })
                         .release());
    update_title();
}

MainWindow::~MainWindow()
{
    // The page goes first, while the window it reports its changes to is still whole: a box
    // that loses the focus as the page goes may still report its edit.
    delete takeCentralWidget();
}

void MainWindow::make_menu()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    for (const NewEntry& entry : NEW_ENTRIES) {
        QAction* action = file->addAction(text_of(entry.text));
        const std::string_view type = entry.type;
        connect(action, &QAction::triggered, this, [this, type] { guarded([&] { ask_new(type); }); });
        action->setEnabled(has_page(type));
        new_actions_.emplace_back(type, action);
    }
    new_actions_.front().second->setShortcut(QKeySequence::New);

    open_action_ = file->addAction(QStringLiteral("Open session…"));
    open_action_->setShortcut(QKeySequence::Open);
    connect(open_action_, &QAction::triggered, this, [this] { guarded([this] { ask_open(); }); });
    file->addSeparator();

    save_action_ = file->addAction(QStringLiteral("Save"));
    save_action_->setShortcut(QKeySequence::Save);
    connect(save_action_, &QAction::triggered, this, [this] { guarded([this] { ask_save(); }); });
    save_as_action_ = file->addAction(QStringLiteral("Save as…"));
    save_as_action_->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+S")));
    connect(save_as_action_, &QAction::triggered, this,
            [this] { guarded([this] { ask_save_as(); }); });
    file->addSeparator();

    exit_action_ = file->addAction(QStringLiteral("Exit"));
    // close() passes through closeEvent, which asks before unsaved changes go.
    connect(exit_action_, &QAction::triggered, this, [this] { close(); });
}

const pages::PageType* MainWindow::page_type_of(std::string_view type) const
{
    for (const pages::PageType& page_type : page_types_) {
        if (page_type.type == type) {
            return &page_type;
        }
    }
    return nullptr;
}

bool MainWindow::has_page(std::string_view type) const { return page_type_of(type) != nullptr; }

QAction* MainWindow::new_action(std::string_view type) const
{
    for (const auto& [action_type, action] : new_actions_) {
        if (action_type == type) {
            return action;
        }
    }
    return nullptr;
}

void MainWindow::update_title()
{
    const bool shown = page_ != nullptr;
    save_action_->setEnabled(shown);
    save_as_action_->setEnabled(shown);
    if (!shown) {
        setWindowTitle(QStringLiteral("Orvane"));
        return;
    }
    const QString name = path_ && !path_->isEmpty() ? base_name(*path_)
                                                    : QStringLiteral("Unsaved session");
    setWindowTitle((dirty_ ? QStringLiteral("* ") : QString()) + name +
                   QStringLiteral(" - Orvane"));
}

void MainWindow::mark_dirty() { set_dirty(true); }

void MainWindow::set_dirty(bool dirty)
{
    dirty_ = dirty;
    update_title();
}

void MainWindow::show_error(const QString& message) { hooks_.show_error(this, message); }

void MainWindow::closeEvent(QCloseEvent* event)
{
    bool may_close = false;
    guarded([&] { may_close = may_discard(); });
    // A question that failed keeps the window, and the work in it, open.
    if (may_close) {
        event->accept();
    } else {
        event->ignore();
    }
}

std::unique_ptr<MainWindow> make_main_window() { return std::make_unique<MainWindow>(); }

}  // namespace app
