/*
 * Turns a solved contribution session into plot data and into a table of band metrics. Both
 * contribution_tab and contribution_table start from computed, which takes the solution by way of
 * the cache and derives the rows from it, so plot and table rest on the same row list. The tab
 * path then builds the image, names, view id and notes, while the table path measures each row's
 * density over the selected band. A user error ends either path early: the tab carries its
 * message, the table just stays without rows.
 */
#include "pages/contribution_tab.hpp"

#include <cmath>
#include <cstddef>
#include <new>
#include <span>
#include <utility>

#include "common/format.hpp"
#include "common/tuple_text.hpp"
#include "common/user_error.hpp"
#include "dsp/levels.hpp"
#include "dsp/metrics.hpp"
#include "pages/axis_names.hpp"
#include "pages/channel_signals.hpp"
#include "pages/range_tables.hpp"
#include "pages/shared_values.hpp"

namespace pages {

namespace {

// The rows together with the solution they were derived from, because contribution_tab needs the
// solution once more for the quality notes.
struct Computed {
    SolutionPtr solution;
    ContributionRows rows;
};

Computed computed(const files::Session& session, ResultCache& cache, const Solver& solve)
{
    SolutionPtr solution = latest_result(session, cache, solve);
    ContributionRows rows = contribution_rows(session, *solution);
    // The solution is moved only here, after contribution_rows has read it through the pointer.
    return {std::move(solution), std::move(rows)};
}

}  // namespace

std::shared_ptr<const gui::ImageRecord> contribution_image(const ContributionRows& rows,
                                                           const files::ChannelRecord& output)
{
    const std::size_t count = rows.rows.size();
    const auto lines = static_cast<std::size_t>(rows.f.size());
    std::vector<double> y(count);
    // One flat block, image row after image row: 3 rows of 5 lines take 15 values, and row i = 2
    // starts at offset 10.
    std::vector<double> z(count * lines);
    gui::RowNameMap names;
    for (std::size_t i = 0; i < count; ++i) {
        // Image row i, from the bottom, is row j of the list, which lies at y = -j.
        const std::size_t j = count - 1 - i;
        // With count = 3, i = 0 gives j = 2 and y = -2, while i = 2 gives j = 0 and y = 0, so y
        // rises with i. The cast to a signed type must come before the minus, since negating the
        // unsigned j would wrap to a huge number.
        y[i] = static_cast<double>(-static_cast<long long>(j));
        // The key is the very double stored in y, so a name and its image row agree exactly.
        names.emplace(y[i], rows.rows[j].name);
        const Eigen::VectorXd& density = rows.rows[j].density;
        // The span takes its length from rows.f and not from the density, so every density must
        // hold at least one value per frequency line.
        dsp::power_to_db(std::span<const double>(density.data(), lines), output.ref,
                         std::span<double>(z.data() + i * lines, lines));
    }
    auto image = std::make_shared<gui::ImageRecord>();
    image->channel = rows.k;
    image->name = output.name;
    image->x = copied_values(rows.f);
    image->y = plot::SharedArray::fromVector(std::move(y));
    image->z = plot::SharedArray::fromVector(std::move(z));
    image->rows = std::move(names);
    return image;
}

std::optional<std::string> overall_note(double measured_sum, double modelled_sum)
{
    // Written as a negation so that NaN, which fails every comparison, also gives no note. It also
    // keeps a zero out of the division and the logarithm below.
    if (!(measured_sum > 0.0 && modelled_sum > 0.0)) {
        return std::nullopt;
    }
    // Densities are power quantities, hence the factor 10: a modelled sum of 2 over a measured sum
    // of 1.5 gives 1.249 dB, shown as +1.2.
    const double db = 10.0 * std::log10(modelled_sum / measured_sum);
    return "Overall, the sum is " + common::format_signed_f(db, 1) +
           " dB relative to the measured output.";
}

ContributionTab contribution_tab(const files::Session& session, ResultCache& cache,
                                 const Solver& solve, const QualityNotes& quality_notes)
{
    ContributionTab tab;
    Computed result;
    try {
        result = computed(session, cache, solve);
    } catch (const common::UserError& error) {
        tab.error = error.what();
        return tab;
    }
    const ContributionRows& rows = result.rows;
    const files::ChannelRecord& output = channel_record(session, rows.k);
    tab.image = contribution_image(rows, output);
    tab.x_name = "Frequency [Hz]";
    tab.y_name = "Contributions to " + output.name;
    tab.z_name = psd_unit(session, {rows.k}, "dB");
    tab.view_id = common::tuple_text(
        {static_cast<long long>(rows.rows.size()), scaling_id(session, {rows.k})});
    // Relies on the order of the list: row 0 is the measured output and row 1 the sum of
    // contributions, so both must be present.
    if (std::optional<std::string> note =
            overall_note(rows.rows[0].density.sum(), rows.rows[1].density.sum())) {
        tab.notes.push_back(std::move(*note));
    }
    // The returned vector is a temporary that lives until the loop ends, so its strings can be
    // moved out.
    for (std::string& note : quality_notes(*result.solution)) {
        tab.notes.push_back(std::move(note));
    }
    return tab;
}

gui::RangeTable contribution_table(const files::Session& session, ResultCache& cache,
                                   const Solver& solve, double f1, double f2)
{
    gui::RangeTable table = empty_table(CONTRIBUTION_TABLE_COLUMNS);
    Computed result;
    try {
        result = computed(session, cache, solve);
    } catch (const common::UserError&) {
        return table;
    } catch (const std::bad_alloc&) {
        // The panel catches nothing from a range table: without the memory to compute the
        // result the draw did not keep, the table stays empty.
        return table;
    }
    const files::ChannelRecord& output = channel_record(session, result.rows.k);
    const std::string range = band_range(f1, f2);
    for (const ContributionRow& row : result.rows.rows) {
        const std::optional<dsp::BandMetrics> m =
            dsp::band_metrics(result.rows.f, row.density, f1, f2, output.ref);
        if (!m) {
            continue;
        }
        table.rows.push_back({row.name, range, common::format_g(m->rms, 4) + " " + output.unit,
                              level_cell(m->level_db, output),
                              common::format_g(m->peak_freq, 5) + " Hz"});
    }
    return table;
}

}  // namespace pages
