#pragma once
// What the Contributions tab draws, as data: an image of the rows (measured output, sum of
// contributions, one row per input) in dB re the output channel's ref, the automatic axis and
// colour-bar names, the view id and the notes of the status line; and its range table. The
// page hands it to its "contribution" panel and its status line; nothing here touches a
// widget. Qt-free.

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/session.hpp"
#include "gui/plot_records.hpp"
#include "pages/contribution_rows.hpp"
#include "pages/result_cache.hpp"

namespace pages {

// The page's quality notes of a solution it made.
using QualityNotes = std::function<std::vector<std::string>(const ContributionSolution&)>;

// The image of the rows: row j of the list at y = -j (the measured output on top, at 0), the
// levels of each row's density in dB re `output`'s ref, and every row's name at its y.
std::shared_ptr<const gui::ImageRecord> contribution_image(const ContributionRows& rows,
                                                           const files::ChannelRecord& output);

// "Overall, the sum is +1.2 dB relative to the measured output.": 10 log10 of the modelled
// over the measured sum of densities over all lines, with its sign and one decimal; none
// unless both sums are above 0.
std::optional<std::string> overall_note(double measured_sum, double modelled_sum);

struct ContributionTab {
    // The message of the computation's user error: the plot is then cleared and the status
    // line shows the message alone; everything below is empty.
    std::optional<std::string> error;
    std::shared_ptr<const gui::ImageRecord> image;
    std::string x_name;  // "Frequency [Hz]"
    std::string y_name;  // "Contributions to " and the output channel's name
    std::string z_name;  // psd_unit of the output channel on the dB scale
    // (number of rows, scaling_id of the output channel): refits on a new output or scaling.
    gui::ViewId view_id;
    // The overall note, when there is one, then the page's quality notes.
    std::vector<std::string> notes;
};

// The tab for the session as it stands, through the cache. Only the computation's user
// errors are caught.
ContributionTab contribution_tab(const files::Session& session, ResultCache& cache,
                                 const Solver& solve, const QualityNotes& quality_notes);

inline constexpr std::array<std::string_view, 5> CONTRIBUTION_TABLE_COLUMNS = {
    "Row", "Range", "Band RMS", "Band level", "Peak at"};

// Band metrics from f1 to f2 (Hz, f1 <= f2) of every row, in the output channel's unit and dB
// re its ref. A failing computation, or a band without a line, gives the column names alone.
gui::RangeTable contribution_table(const files::Session& session, ResultCache& cache,
                                   const Solver& solve, double f1, double f2);

}  // namespace pages
