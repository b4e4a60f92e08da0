#pragma once
// A file-layer header that reaches up into the GUI: the layering check must refuse it.
#include "gui/theme.hpp"
