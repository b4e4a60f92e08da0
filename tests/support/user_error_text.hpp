#pragma once
// The message of the user error that a call raises, for comparing with the exact texts the
// user sees; the empty text when the call raises none. Other exceptions pass through, so a
// programming error fails the test on its own.

#include <string>

#include "common/user_error.hpp"

namespace test_support {

template <class F>
std::string user_error_of(F&& f) {
    try {
        f();
    } catch (const common::UserError& e) {
        return e.what();
    }
    return "";
}

}  // namespace test_support
