// Program entry: the application object, the look, then the self-test or the main window.

#include <QApplication>
#include <QCoreApplication>

#include "app/command_line.hpp"
#include "app/look.hpp"
#include "app/main_window.hpp"
#include "app/selftest.hpp"

namespace {

// Shows the main window on its start screen and runs the event loop until the window has
// closed (the application quits with its last window); returns the loop's exit code.
int run_window()
{
    const std::unique_ptr<app::MainWindow> window = app::make_main_window();
    window->show();
    return QApplication::exec();
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    app::set_look(application);
    return app::take_road(QCoreApplication::arguments(), {app::run_self_test, run_window});
}
