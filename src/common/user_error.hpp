#pragma once
// The one error type for failures a user can cause or meet: a bad file, a bad setting,
// too few averages, a wrong channel setup. Its message is shown to the user unchanged.

#include <exception>
#include <source_location>
#include <stdexcept>
#include <string>

namespace common {

class UserError : public std::runtime_error {
public:
    // `cause` keeps the lower-level error (libsndfile, HDF5, JSON, file system) that this
    // one replaces, so a trace can still show it.
    explicit UserError(const std::string& message, std::exception_ptr cause = nullptr,
                       std::source_location where = std::source_location::current());

    const std::exception_ptr& cause() const noexcept { return cause_; }
    const std::source_location& where() const noexcept { return where_; }

private:
    std::exception_ptr cause_;
    std::source_location where_;
};

// A readable trace of an error and the chain of its causes, one error per paragraph:
// kind, message and, for a UserError, the place it was raised.
std::string error_trace(const std::exception_ptr& error);

}  // namespace common
