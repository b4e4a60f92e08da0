#pragma once
// The plotting layer knows nothing of sessions: the layering check must refuse this.
#include "files/session.hpp"
