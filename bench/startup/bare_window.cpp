// The start-up benchmark's yardstick: a minimal Qt Widgets program that shows an empty window
// of the main window's size and runs the event loop.

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QWidget window;
    window.resize(1360, 820);
    window.show();
    return QApplication::exec();
}
