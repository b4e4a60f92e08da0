#pragma once
// The look of the whole program, fixed once at start, before any window exists.

class QApplication;
class QIcon;

namespace app {

// The "Fusion" widget style in its light colours, whatever colour scheme the system uses, and
// the program's icon as the icon of every window.
void set_look(QApplication& application);

// The program's icon (every size it is drawn in), the same picture the Windows executable
// carries.
QIcon program_icon();

}  // namespace app
