/*
 * Adds the channel setup copy to the shared contribution page and hands the computation to the
 * functions of tpa_solution. A click runs copy_setup, which changes the session first, then
 * refreshes the controls and reports the skipped files. solve and quality_notes only pass the
 * session or the stored record on.
 */
#include "pages/tpa_page.hpp"

#include <QBoxLayout>
#include <QListWidget>
#include <QPushButton>

#include <optional>
#include <utility>

#include "pages/tpa_setup_copy.hpp"
#include "pages/tpa_solution.hpp"

namespace pages {

namespace {

// Must equal the key in TPA_DATASETS, or no file area would get the copy button.
constexpr std::string_view FRF = "frf";

}  // namespace

QWidget* TpaPage::make_file_area(std::string_view dataset, std::string_view hint)
{
    QWidget* area = SessionPage::make_file_area(dataset, hint);
    if (dataset == FRF) {
        auto* copy = new QPushButton(QStringLiteral("Copy channel setup to the other files"));
        // The copy takes the reference too, so the tip says so: a user must not be surprised
        // by references that changed.
        copy->setToolTip(QStringLiteral(
            "Copies type, unit, calibration and reference from the selected file, or from the "
            "first one."));
        // The layout gives the button its parent, so area owns and deletes it.
        area->layout()->addWidget(copy);
        connect(copy, &QPushButton::clicked, this, [this] { guarded([this] { copy_setup(); }); });
    }
    return area;
}

void TpaPage::copy_setup()
{
    const QListWidget* list = file_list(FRF);
    if (list->count() == 0) {
        show_error("Add transfer function files first.");
        return;
    }
    // currentRow is -1 without a selection; row 0 exists because the empty list returned above.
    const int row = list->currentRow() >= 0 ? list->currentRow() : 0;
    const std::vector<std::string> skipped =
        files::copy_channel_setup(session(), file_number(FRF, row));
    // Runs even when files were skipped, since the others may have changed.
    fill_controls();
    changed();
    if (const std::optional<std::string> message = skipped_files_message(skipped)) {
        show_error(*message);
    }
}

SolutionPtr TpaPage::solve(const SolveSettings& settings) { return solve_tpa(session(), settings); }

std::vector<std::string> TpaPage::quality_notes(const ContributionSolution& result) const
{
    return tpa_quality_notes(solution_of<TpaSolution>(result).record);
}

std::unique_ptr<SessionPage> make_tpa_page(files::Session&& session, std::function<void()> on_dirty,
                                           gui::DialogHooks hooks)
{
    return make_page<TpaPage>(std::move(session), std::move(on_dirty), std::move(hooks));
}

}  // namespace pages
