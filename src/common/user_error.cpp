#include "common/user_error.hpp"

#include <typeinfo>

namespace common {

UserError::UserError(const std::string& message, std::exception_ptr cause,
                     SourceLocation where)
    : std::runtime_error(message), cause_(std::move(cause)), where_(where) {}

namespace {

void append_trace(std::string& out, const std::exception_ptr& error, int depth) {
    if (!error) return;
    if (depth > 0) out += "Caused by: ";
    std::exception_ptr next;
    try {
        std::rethrow_exception(error);
    } catch (const UserError& e) {
        out += "UserError: ";
        out += e.what();
        out += "\n  raised in ";
        out += e.where().function_name();
        out += " (";
        out += e.where().file_name();
        out += ":";
        out += std::to_string(e.where().line());
        out += ")\n";
        next = e.cause();
    } catch (const std::exception& e) {
        out += typeid(e).name();
        out += ": ";
        out += e.what();
        out += "\n";
    } catch (...) {
        out += "unknown error\n";
    }
    // A chain longer than this would be a cycle: stop rather than loop.
    if (next && depth < 16) append_trace(out, next, depth + 1);
}

}  // namespace

std::string error_trace(const std::exception_ptr& error) {
    std::string out;
    append_trace(out, error, 0);
    return out;
}

}  // namespace common
