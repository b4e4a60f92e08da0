/*
 * Turns a TPA session into a solution and the texts that describe its quality. solve_tpa gets one
 * block of transfer functions per test, stacks the blocks along the input axis, splits the result
 * into indicator and target columns, and passes both on with the operational signals. The column
 * order set by joined_lists carries through all of this, because every later split is by position.
 * tpa_quality_notes later reads the finished record only.
 */
#include "pages/tpa_solution.hpp"

#include <algorithm>
#include <compare>
#include <exception>
#include <stdexcept>
#include <utility>

#include "common/format.hpp"
#include "common/user_error.hpp"
#include "dsp/hammer.hpp"
#include "dsp/mimo.hpp"
#include "files/settings.hpp"
#include "files/tpa_tests.hpp"
#include "pages/page_texts.hpp"

namespace pages {

namespace {

using dsp::Index;

// Keeps the order of the lists and any repeated channel, so a caller can find each list again by
// its offset and length.
files::ChannelList joined_lists(std::initializer_list<const files::ChannelList*> lists)
{
    files::ChannelList out;
    for (const files::ChannelList* list : lists) {
        out.insert(out.end(), list->begin(), list->end());
    }
    return out;
}

Index count_of(const files::ChannelList& list) { return static_cast<Index>(list.size()); }

// One test's transfer functions (line x the test's inputs x its indicators, then targets).
struct TestFunctions {
    dsp::ComplexLines H;
    std::string note;
};

// Both branches return the same layout, so the tests can be joined whichever way each was
// measured. With hammer set, a test of two inputs still takes the running branch and its note
// counts averages, not hits.
TestFunctions transfer_functions(const dsp::ColumnSet& x, const dsp::ColumnSet& y, double fs,
                                 bool hammer, const SolveSettings& settings)
{
    if (hammer && x.cols() == 1) {
        dsp::HammerTransferFunctions h =
            dsp::hammer_transfer_functions(x.column(0), y, fs, settings.nfft);
        return {std::move(h.H), hammer_note(static_cast<std::size_t>(h.hits), h.tail)};
    }
    dsp::TransferFunctions r =
        dsp::running_transfer_functions(x, y, fs, settings.nfft, settings.overlap, settings.window);
    return {std::move(r.H), averages_note(static_cast<std::size_t>(r.navg))};
}

TestFunctions test_functions(const files::Session& session, const files::TpaTest& test, bool hammer,
                             const SolveSettings& settings, const ColumnReader& read)
{
    // Inputs and responses in one read: one pass over a file for their means.
    const dsp::ColumnSet all =
        read_columns(session, read, joined_lists({&test.inputs, &test.indicators, &test.targets}));
    // Inputs come first in the joined read. With 2 inputs, 3 indicators and 1 target, x is columns
    // 0 to 1 and y is columns 2 to 5.
    const Index M = count_of(test.inputs);
    const dsp::ColumnSet x = column_range(all, 0, M);
    const dsp::ColumnSet y = column_range(all, M, all.cols() - M);
    // Needs at least one input in the test; back() of an empty list is undefined.
    const double fs = sample_rate_of(session, test.inputs.back());
    try {
        return transfer_functions(x, y, fs, hammer, settings);
    } catch (const common::UserError& error) {
        // Only user errors get the test's name; any other exception passes through unchanged.
        throw common::UserError(test.name + ": " + error.what(), std::current_exception());
    }
}

// The tests' transfer functions side by side along the input axis, in test order.
dsp::ComplexLines joined_inputs(const std::vector<dsp::ComplexLines>& parts)
{
    // The first part sets the shape the others must match, so parts must not be empty.
    const Index lines = parts.front().lines();
    const Index outputs = parts.front().cols();
    Index inputs = 0;
    for (const dsp::ComplexLines& part : parts) {
        if (part.lines() != lines || part.cols() != outputs) {
            // Only the number of inputs may differ between tests. Without this check the row
            // assignment below would mix blocks of different sizes.
            throw std::invalid_argument("TPA tests of different lines or responses");
        }
        inputs += part.rows();
    }
    // Tests with 1 and 2 inputs give 3 rows per line: row 0 from the first test, rows 1 and 2 from
    // the second.
    dsp::ComplexLines joined(lines, inputs, outputs);
    for (Index k = 0; k < lines; ++k) {
        Index first = 0;
        for (const dsp::ComplexLines& part : parts) {
            joined[k].middleRows(first, part.rows()) = part[k];
            first += part.rows();
        }
    }
    return joined;
}

// The median of every value, infinities included; NaN sorts above them, so that sorting stays
// well defined whatever a line holds.
double median_of(const Eigen::VectorXd& values)
{
    // Sorts a copy, because the caller's values are in line order and must stay so. At least one
    // value is needed.
    std::vector<double> sorted(values.data(), values.data() + values.size());
    std::sort(sorted.begin(), sorted.end(),
              [](double a, double b) { return std::strong_order(a, b) < 0; });
    // Five values give half 2, the middle one; four also give 2, and the result is the mean of
    // sorted[1] and sorted[2].
    const std::size_t half = sorted.size() / 2;
    if (sorted.size() % 2 == 1) {
        return sorted[half];
    }
    // Halves first: the sum of two large condition numbers could overflow.
    return sorted[half - 1] / 2.0 + sorted[half] / 2.0;
}

}  // namespace

std::string hammer_note(std::size_t hits, double tail)
{
    std::string note = std::to_string(hits) + (hits > 1 ? " hits" : " hit");
    // A tail of exactly TAIL_WARNING gives no warning. tpa_quality_notes looks for the word
    // WARNING in this text, so changing it there or here would break the order of the notes.
    if (tail > TAIL_WARNING) {
        note += " (WARNING: response still strong or noisy at the block end, try a larger block)";
    }
    return note;
}

std::string averages_note(std::size_t blocks) { return std::to_string(blocks) + " averages"; }

std::shared_ptr<const TpaSolution> solve_tpa(const files::Session& session,
                                             const SolveSettings& settings,
                                             const ColumnReader& read)
{
    files::TpaRoles roles = files::tpa_roles(session);
    const bool hammer = files::setting(session.settings, files::EXCITATION) == "hammer";

    std::vector<dsp::ComplexLines> functions;
    std::vector<std::string> notes;
    for (const files::TpaTest& test : files::tpa_tests(session, roles)) {
        TestFunctions t = test_functions(session, test, hammer, settings, read);
        // Functions and notes grow together, so both stay in test order.
        functions.push_back(std::move(t.H));
        notes.push_back(test.name + ": " + t.note);
    }
    const dsp::ComplexLines K = joined_inputs(functions);

    // The first n columns of K belong to the indicators and the rest to the targets, as
    // test_functions read them. The operational signals below are joined in the same order and
    // split at the same n.
    const Index n = count_of(roles.indicators);
    const dsp::ColumnSet operation =
        read_columns(session, read, joined_lists({&roles.indicators, &roles.outputs}));
    dsp::TpaResult result = dsp::tpa_from_transfer_functions(
        K.block(0, K.rows(), 0, n), K.block(0, K.rows(), n, K.cols() - n),
        column_range(operation, 0, n), column_range(operation, n, count_of(roles.outputs)),
        sample_rate_of(session, roles.indicators.back()), settings.nfft, settings.overlap,
        settings.window);
    // The roles are moved only here, after their last use above.
    return std::make_shared<const TpaSolution>(std::move(roles),
                                               TpaRecord{std::move(result), std::move(notes)});
}

std::vector<std::string> tpa_quality_notes(const TpaRecord& record)
{
    const Eigen::VectorXd& condition = record.condition;
    Index worst = 0;
    for (Index k = 1; k < condition.size(); ++k) {
        if (condition[k] > condition[worst]) {
            worst = k;
        }
    }
    // f[1] serves as the line spacing, so the record needs at least two lines.
    std::vector<std::string> notes = {"Operation: " + averages_text(record.navg_op, record.f[1]) +
                                      ". Condition number of the inversion: median " +
                                      common::format_g(median_of(condition), 3) + ", highest " +
                                      common::format_g(condition[worst], 3) + " at " +
                                      common::format_g(record.f[worst], 5) + " Hz (1 is ideal)."};
    // Works on a copy, as the record is const. The partition is stable, so notes A, B with a
    // warning, C come out as B, A, C.
    std::vector<std::string> tests = record.notes;
    std::stable_partition(tests.begin(), tests.end(), [](const std::string& note) {
        return note.find("WARNING") != std::string::npos;
    });
    notes.insert(notes.end(), tests.begin(), tests.end());
    return notes;
}

}  // namespace pages
