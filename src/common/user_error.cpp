#include "common/user_error.hpp"

#include <cstdlib>
#include <memory>
#include <typeinfo>
#if defined(__GNUG__)
#include <cxxabi.h>
#endif

namespace common {

UserError::UserError(const std::string& message, std::exception_ptr cause,
                     SourceLocation where)
    : std::runtime_error(message), cause_(std::move(cause)), where_(where) {}

namespace {

// The type's name as written in the source ("std::out_of_range"): GCC and Clang hand out the
// mangled name, MSVC the readable one already.
std::string readable_name(const std::type_info& type) {
#if defined(__GNUG__)
    int status = 0;
    const std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    if (status == 0 && name) return name.get();
#endif
    return type.name();
}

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
        out += readable_name(typeid(e));
        out += ": ";
        out += e.what();
        out += "\n";
        // An error thrown with std::throw_with_nested keeps the one it replaced.
        if (const auto* nested = dynamic_cast<const std::nested_exception*>(&e)) {
            next = nested->nested_ptr();
        }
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
