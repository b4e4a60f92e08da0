#pragma once
// The one error type for failures a user can cause or meet: a bad file, a bad setting,
// too few averages, a wrong channel setup. Its message is shown to the user unchanged.

#include <exception>
#include <stdexcept>
#include <string>
#include <version>
#if defined(__cpp_lib_source_location)
#include <source_location>
#endif

namespace common {

#if defined(__cpp_lib_source_location)
using SourceLocation = std::source_location;
#else
// clang before 15 on libstdc++ lacks the builtin behind std::source_location; the older
// builtins give the same three facts (the fuzzers are built with such a clang).
struct SourceLocation {
    static constexpr SourceLocation current(const char* file = __builtin_FILE(),
                                            const char* function = __builtin_FUNCTION(),
                                            unsigned line = __builtin_LINE()) noexcept {
        return SourceLocation{file, function, line};
    }
    constexpr const char* file_name() const noexcept { return file_; }
    constexpr const char* function_name() const noexcept { return function_; }
    constexpr unsigned line() const noexcept { return line_; }
    constexpr unsigned column() const noexcept { return 0; }

    const char* file_ = "";
    const char* function_ = "";
    unsigned line_ = 0;
};
#endif

class UserError : public std::runtime_error {
public:
    // `cause` keeps the lower-level error (libsndfile, HDF5, JSON, file system) that this
    // one replaces, so a trace can still show it.
    explicit UserError(const std::string& message, std::exception_ptr cause = nullptr,
                       SourceLocation where = SourceLocation::current());

    const std::exception_ptr& cause() const noexcept { return cause_; }
    const SourceLocation& where() const noexcept { return where_; }

private:
    std::exception_ptr cause_;
    SourceLocation where_;
};

// A readable trace of an error and the chain of its causes, one error per paragraph:
// kind, message and, for a UserError, the place it was raised.
std::string error_trace(const std::exception_ptr& error);

}  // namespace common
