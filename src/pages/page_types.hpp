#pragma once
// The page class of each session type: the one table the main window and the self-test build
// pages from. A page type joins it once its page is built; until then the type has no page.

#include <array>
#include <functional>
#include <memory>
#include <string_view>

#include "files/session.hpp"
#include "gui/dialog_hooks.hpp"
#include "pages/coherence_page.hpp"
#include "pages/partial_page.hpp"
#include "pages/session_page.hpp"
#include "pages/spectral_page.hpp"
#include "pages/tpa_page.hpp"

namespace pages {

// Makes a built page for a session record (moved in), with the change callback and hooks.
using PageFactory = std::unique_ptr<SessionPage> (*)(files::Session&&, std::function<void()>,
                                                     gui::DialogHooks);

struct PageType {
    std::string_view type;  // a session type key
    PageFactory make;
};

// Session type -> page factory, in the order of files::SESSION_PLOTS.
inline constexpr std::array<PageType, 4> PAGES = {{
    {"spectral", make_spectral_page},
    {"coherence", make_coherence_page},
    {"partial", make_partial_page},
    {"tpa", make_tpa_page},
}};

// The entry of session type `type`, or null while no page is built for it.
const PageType* page_type(std::string_view type);

// Whether `pages` lists session types only, each once, in the order of files::SESSION_PLOTS.
template <std::size_t N>
constexpr bool follows_session_plots(const std::array<PageType, N>& pages)
{
    std::size_t next = 0;
    for (const PageType& page : pages) {
        while (next < files::SESSION_PLOTS.size() && files::SESSION_PLOTS[next].first != page.type) {
            ++next;
        }
        if (next == files::SESSION_PLOTS.size()) {
            return false;
        }
        ++next;
    }
    return true;
}
static_assert(follows_session_plots(PAGES));

}  // namespace pages
