#pragma once
// The busy cursor over the whole application while long work runs on the GUI thread.

namespace pages {

// Shows the busy cursor from its construction to its end, also when the scope is left by an
// error; scopes nest, and the normal cursor is back only when the outermost one ends. Catches
// nothing. GUI thread only.
class [[nodiscard]] WaitCursorScope {
public:
    WaitCursorScope();
    ~WaitCursorScope();
    WaitCursorScope(const WaitCursorScope&) = delete;
    WaitCursorScope& operator=(const WaitCursorScope&) = delete;
};

// auto busy = wait_cursor(); ... : the busy cursor until `busy` ends.
inline WaitCursorScope wait_cursor() { return {}; }

}  // namespace pages
