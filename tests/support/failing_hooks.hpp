#pragma once
// The unexpected-error hook of the GUI tests: an error that reaches a slot guard and is no user
// error fails the test with its message instead of opening a box.

#include <gtest/gtest.h>

#include <exception>

class QWidget;

namespace test_support {

inline void fail_on_unexpected(QWidget*, std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        ADD_FAILURE() << "unexpected error in a slot: " << e.what();
    } catch (...) {
        ADD_FAILURE() << "unexpected error in a slot";
    }
}

}  // namespace test_support
