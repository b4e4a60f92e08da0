/*
 * Checks an error type that carries a message for the user, the lower error behind it and the
 * place where it was made, and the trace that turns such a chain into text. The trace takes an
 * exception_ptr and so has to cope with whatever can be thrown: the program's own types, standard
 * errors, nested ones and values that are no exception.
 */
#include "common/user_error.hpp"

#include <gtest/gtest.h>

#include <exception>
#include <stdexcept>
#include <string>

TEST(UserError, KeepsMessageCauseAndPlace) {
    std::exception_ptr lower = std::make_exception_ptr(std::runtime_error("disk on fire"));
    common::UserError error("Cannot read x.wav as a WAV file.", lower);
    EXPECT_STREQ(error.what(), "Cannot read x.wav as a WAV file.");
    // Equal exception_ptrs refer to the same exception object, so the cause is the very one passed
    // in.
    EXPECT_EQ(error.cause(), lower);
    // Looks for the bare name, because the compiler decides how much of the path file_name()
    // holds.
    EXPECT_NE(std::string(error.where().file_name()).find("user_error_test.cpp"),
              std::string::npos);
}

TEST(UserError, TraceNamesEveryErrorOfTheChain) {
    std::exception_ptr lower = std::make_exception_ptr(std::runtime_error("disk on fire"));
    // Nothing is thrown here: the trace works from the pointer alone, outside a catch block.
    std::string trace = common::error_trace(
        std::make_exception_ptr(common::UserError("Cannot save the session.", lower)));
    EXPECT_NE(trace.find("UserError: Cannot save the session."), std::string::npos);
    EXPECT_NE(trace.find("Caused by: "), std::string::npos);
    EXPECT_NE(trace.find("disk on fire"), std::string::npos);
    EXPECT_NE(trace.find("user_error_test.cpp"), std::string::npos);
}

namespace {

// A type of the test's own in an unnamed namespace, so the expected name has to spell that
// namespace out.
struct LocalFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The trace of the error that `thrower` throws.
template <class Thrower>
std::string trace_of(Thrower thrower) {
    try {
        thrower();
    } catch (...) {
        // current_exception gives the error only while it is being handled, so the trace is made
        // inside the catch block, which takes an int as well.
        return common::error_trace(std::current_exception());
    }
    // Reached when `thrower` throws nothing; the empty text fails every row.
    return {};
}

}  // namespace

TEST(UserError, TraceNamesOtherKindsAsWrittenInTheSource) {
    struct Row {
        const char* reason;
        std::string trace;
        std::string expected;
        bool whole = true;  // else the trace's end: the wrapper's type name is the library's own
    };
    const Row rows[] = {
        {"a standard error by its own name, not the compiler's mangled one",
         trace_of([] { throw std::out_of_range("index 7 of 4"); }), "std::out_of_range: index 7 of 4\n"},
        {"a program's own error type with its namespace",
         trace_of([] { throw LocalFailure("no plan"); }), "(anonymous namespace)::LocalFailure: no plan\n"},
        {"an error thrown with the one it replaced nested in it lists that one too",
         trace_of([] {
             try {
                 throw std::invalid_argument("bad shape");
             } catch (...) {
                 // Has to run inside the handler, where it picks up the invalid_argument as the
                 // nested error. What it throws is a library-made type derived from runtime_error
                 // and nested_exception, hence the row that compares the end alone.
                 std::throw_with_nested(std::runtime_error("solve failed"));
             }
         }),
         ": solve failed\nCaused by: std::invalid_argument: bad shape\n", false},
        {"something that is no exception at all", trace_of([] { throw 3; }), "unknown error\n"},
    };
    for (const Row& row : rows) {
        if (row.whole) {
            EXPECT_EQ(row.trace, row.expected) << row.reason;
        } else {
            EXPECT_TRUE(row.trace.ends_with(row.expected)) << row.reason << ": " << row.trace;
        }
    }
}
