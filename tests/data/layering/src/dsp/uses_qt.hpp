#pragma once
// A signal-processing header that reaches for Qt: the layering check must refuse it.
#include <QString>
