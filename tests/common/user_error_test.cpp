#include "common/user_error.hpp"

#include <gtest/gtest.h>

TEST(UserError, KeepsMessageCauseAndPlace) {
    std::exception_ptr lower = std::make_exception_ptr(std::runtime_error("disk on fire"));
    common::UserError error("Cannot read x.wav as a WAV file.", lower);
    EXPECT_STREQ(error.what(), "Cannot read x.wav as a WAV file.");
    EXPECT_EQ(error.cause(), lower);
    EXPECT_NE(std::string(error.where().file_name()).find("user_error_test.cpp"),
              std::string::npos);
}

TEST(UserError, TraceNamesEveryErrorOfTheChain) {
    std::exception_ptr lower = std::make_exception_ptr(std::runtime_error("disk on fire"));
    std::string trace = common::error_trace(
        std::make_exception_ptr(common::UserError("Cannot save the session.", lower)));
    EXPECT_NE(trace.find("UserError: Cannot save the session."), std::string::npos);
    EXPECT_NE(trace.find("Caused by: "), std::string::npos);
    EXPECT_NE(trace.find("disk on fire"), std::string::npos);
    EXPECT_NE(trace.find("user_error_test.cpp"), std::string::npos);
}
