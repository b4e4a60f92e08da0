/*
 * Formats session values as short display texts and a bounded percentage, each function working
 * from its arguments alone.
 */
#include "pages/page_texts.hpp"

#include <algorithm>
#include <cmath>

#include "common/format.hpp"

namespace pages {

std::string notes_text(const std::vector<std::string>& notes)
{
    const std::size_t shown = std::min(notes.size(), MAX_NOTES);
    std::string text;
    for (std::size_t i = 0; i < shown; ++i) {
        if (i > 0) {
            text += '\n';
        }
        text += notes[i];
    }
    // Six notes give four lines and then "… and 2 more". The test also keeps the unsigned
    // subtraction from wrapping.
    if (notes.size() > MAX_NOTES) {
        text += "\n… and " + std::to_string(notes.size() - MAX_NOTES) + " more";
    }
    return text;
}

std::string file_line(const files::FileRecord& file)
{
    const double seconds = static_cast<double>(file.x.rows()) / file.fs;
    return file.name + "   " + std::to_string(file.x.cols()) + " ch, " +
           common::format_g(file.fs) + " Hz, " + common::format_f(seconds, 2) + " s";
}

std::string averages_text(dsp::Index navg, double df)
{
    return std::to_string(navg) + " averages, Δf = " + common::format_g(df, 4) + " Hz";
}

int overlap_percent(double fraction)
{
    // Ties go to the even neighbour: 0.125 gives 12.5 and shows 12, 0.375 gives 37.5 and shows 38.
    const double percent = common::round_half_even(fraction * 100.0);
    if (!(percent > 0.0)) {
        return 0;
    }
    // The upper bound is applied while the value is still a double, because converting one beyond
    // the range of int is undefined.
    return static_cast<int>(std::min(percent, static_cast<double>(MAX_OVERLAP_PERCENT)));
}

}  // namespace pages
