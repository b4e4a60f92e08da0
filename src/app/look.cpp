#include "app/look.hpp"

#include <QApplication>
#include <QIcon>
#include <QStyle>
#include <QStyleHints>
#include <QtGlobal>

namespace app {

void set_look(QApplication& application)
{
    QApplication::setStyle(QStringLiteral("Fusion"));
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    application.styleHints()->setColorScheme(Qt::ColorScheme::Light);
#else
    // Before Qt 6.8 a style cannot be told the scheme; its own light palette, set over
    // whatever the platform's theme offers, gives the same colours.
    QApplication::setPalette(application.style()->standardPalette());
#endif
    QApplication::setWindowIcon(program_icon());
}

QIcon program_icon() { return QIcon(QStringLiteral(":/app/orvane.ico")); }

}  // namespace app
