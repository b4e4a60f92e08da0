/*
 * Construction pushes a wait cursor onto Qt's override stack and destruction pops it again.
 */
#include "pages/wait_cursor.hpp"

#include <QCursor>
#include <QGuiApplication>

namespace pages {

WaitCursorScope::WaitCursorScope() { QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }

WaitCursorScope::~WaitCursorScope() { QGuiApplication::restoreOverrideCursor(); }

}  // namespace pages
