#pragma once
// The page of a TPA session: the contribution page whose outputs are the "Operational target"
// channels, with two file areas (transfer-function data, then operational data), the choice of
// how single-input files were excited, and a button that copies the channel setup of one
// transfer-function file to the others. Its computation and notes are in tpa_solution.hpp.

#include <array>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gui/dialog_hooks.hpp"
#include "pages/contribution_page.hpp"

namespace pages {

inline constexpr std::array<DatasetArea, 2> TPA_DATASETS = {
    {{"frf", "1. Transfer function data: drop WAV files here"},
     {"operational", "2. Operational data: drop WAV files here"}}};
inline constexpr std::array<OptionItem, 2> EXCITATION_ITEMS = {
    {{"hammer", "Hammer hits"}, {"running", "Shaker or noise"}}};
inline constexpr std::array<OptionBox, 1> TPA_OPTIONS = {
    {{files::EXCITATION, "Files with one input", EXCITATION_ITEMS}}};

class TpaPage : public ContributionPage {
public:
    using ContributionPage::ContributionPage;

    std::string_view OUTPUT_TYPE() const override { return "Operational target"; }
    std::span<const DatasetArea> DATASETS() const override { return TPA_DATASETS; }
    std::span<const OptionBox> OPTIONS() const override { return TPA_OPTIONS; }

    // The shared file area; the "frf" one gets the copy button below its buttons.
    QWidget* make_file_area(std::string_view dataset, std::string_view hint) override;
    // Copies the channel setup of the selected transfer-function file (the first when none is
    // selected) to the others with as many channels, refills the controls, counts as a change,
    // then names the files skipped. Without transfer-function files it only says so.
    void copy_setup();

    // The TPA roles and record of tpa_solution.hpp, with one note per test.
    SolutionPtr solve(const SolveSettings& settings) override;
    // The operation note, then the test notes, warnings first.
    std::vector<std::string> quality_notes(const ContributionSolution& result) const override;
};

// A built TPA page for `session` (moved in).
std::unique_ptr<SessionPage> make_tpa_page(files::Session&& session, std::function<void()> on_dirty,
                                           gui::DialogHooks hooks);

}  // namespace pages
