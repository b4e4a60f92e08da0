// Program entry. Until the main window exists the program opens an empty window titled
// with the product name.

#include <QApplication>
#include <QStyleFactory>
#include <QWidget>

#include "app/app_info.hpp"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    QWidget window;
    window.setWindowTitle(app_info::NAME);
    window.resize(1360, 820);
    window.show();
    return app.exec();
}
