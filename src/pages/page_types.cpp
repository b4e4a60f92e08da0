/*
 * Looks up a session type's page entry by comparing its key with each entry of PAGES in turn.
 */
#include "pages/page_types.hpp"

namespace pages {

const PageType* page_type(std::string_view type)
{
    for (const PageType& page : PAGES) {
        if (page.type == type) {
            // Points into the constant table, so it stays valid for the whole run.
            return &page;
        }
    }
    return nullptr;
}

}  // namespace pages
