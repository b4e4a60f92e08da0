// A module include of Qt in the Qt-free core: the layering check must refuse it.
#include <QtCore/qglobal.h>
