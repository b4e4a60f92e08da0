#pragma once
// A contribution page that counts its computations, so that a test sees which edits compute
// the contributions again and which redraw from the cache.

#include "pages/contribution_page.hpp"

namespace contribution_testing {

template <class Page>
class CountedSolves : public Page {
public:
    using Page::Page;

    pages::SolutionPtr solve(const pages::SolveSettings& settings) override
    {
        ++solves;
        return Page::solve(settings);
    }

    int solves = 0;
};

}  // namespace contribution_testing
