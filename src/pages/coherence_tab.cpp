/*
 * Builds the coherence tab's curves and notes from the session, and the range table from the
 * curves already drawn. coherence_tab works in two passes over the pairs: the first sorts out
 * those that may not be analysed together and collects requests for the rest, the second matches
 * the outcomes back to the pairs. Each curve carries its channel indices as extra keys;
 * coherence_table reads them back and fetches the same cached result, so the curve's own points
 * are not used for the metrics.
 */
#include "pages/coherence_tab.hpp"

#include <cstddef>
#include <new>
#include <optional>
#include <utility>

#include "common/format.hpp"
#include "common/tuple_text.hpp"
#include "common/user_error.hpp"
#include "dsp/metrics.hpp"
#include "pages/channel_signals.hpp"
#include "pages/page_texts.hpp"
#include "pages/range_tables.hpp"
#include "pages/shared_values.hpp"

namespace pages {

namespace {

const std::string NO_PAIRS = "Show at least one channel of type Input and one of type Output.";

// `text` with every "the reference" replaced by `name`.
std::string naming_the_reference(std::string text, const std::string& name) {
    const std::string reference = "the reference";
    // The search resumes behind the inserted name, so a channel whose name itself contains "the
    // reference" is not replaced again and the loop ends.
    for (std::size_t at = text.find(reference); at != std::string::npos;
         at = text.find(reference, at + name.size()))
        text.replace(at, reference.size(), name);
    return text;
}

gui::CurveRecord coherence_curve(const CoherencePair& pair, std::string name,
                                 const std::shared_ptr<const dsp::CoherenceResult>& result) {
    gui::CurveRecord curve;
    curve.channel = pair.number;
    curve.name = std::move(name);
    curve.extra["input"] = pair.input;
    curve.extra["output"] = pair.output;
    curve.x = shared_values(result, result->f);
    // A pair's result has a single column, so column 0 over all rows is the whole curve.
    curve.y = shared_values(result, result->C.col(0).data(), result->C.rows());
    return curve;
}

// Keeps the pair order and the numbers, so hiding a channel or shifting the numbers changes the
// view id.
common::TupleItem pairs_id(const std::vector<CoherencePair>& pairs) {
    std::vector<common::TupleItem> items;
    items.reserve(pairs.size());
    for (const CoherencePair& p : pairs) items.push_back(common::tuple({p.input, p.output, p.number}));
    return common::tuple(items);
}

// The channel index an extra key of a drawn curve names, when it names one of the session.
std::optional<int> channel_of(const files::Session& session, const gui::CurveRecord& curve,
                              const char* key) {
    const auto it = curve.extra.find(key);
    if (it == curve.extra.end() || !it->is_number_integer()) return std::nullopt;
    // Read in a wide type and checked against the channel count before narrowing, so a large value
    // cannot wrap into a valid index.
    const auto k = it->get<long long>();
    if (k < 0 || static_cast<std::size_t>(k) >= session.channels.size()) return std::nullopt;
    return static_cast<int>(k);
}

}  // namespace

std::string averages_note(const dsp::CoherenceResult& result) {
    // The second line's frequency serves as the line spacing, which holds because the lines start
    // at 0 Hz; the result needs at least two lines and a navg above zero.
    return averages_text(result.navg, result.f[1]) + ". Unrelated signals still show about " +
           common::format_g(1.0 / static_cast<double>(result.navg), 2) + " or more.";
}

CoherenceTab coherence_tab(const files::Session& session, ResultCache& cache,
                           const Coherence& function) {
    const CoherencePairs pairs = coherence_pairs(session);
    // One entry per pair, empty when the pair may be computed. The requests hold just those pairs,
    // so the two lists can differ in length.
    std::vector<std::string> reasons(pairs.pairs.size());
    std::vector<CoherenceRequest> requests;
    for (std::size_t i = 0; i < pairs.pairs.size(); ++i) {
        const CoherencePair& p = pairs.pairs[i];
        reasons[i] = files::why_not_together(session, p.input, p.output);
        if (reasons[i].empty()) requests.push_back({p.input, p.output});
    }
    const std::vector<CoherenceOutcome> outcomes =
        coherence_results(session, cache, requests, function);

    CoherenceTab tab;
    std::string averages;
    std::vector<std::string> problems;
    // With three pairs of which the second is left out, there are two outcomes, and the third pair
    // reads outcomes[1].
    std::size_t next = 0;  // the outcome of the next pair that was computed
    for (std::size_t i = 0; i < pairs.pairs.size(); ++i) {
        const CoherencePair& p = pairs.pairs[i];
        std::string name = curve_name(session, pairs, p);
        if (!reasons[i].empty()) {
            problems.push_back(name + " left out: " +
                               naming_the_reference(reasons[i], channel_record(session, p.input).name) +
                               ".");
            // Leaves `next` alone, as this pair was never requested; advancing it here would give
            // every later pair its neighbour's coherence.
            continue;
        }
        // Advances before the check for failure, because a failed pair has used up an outcome too.
        const CoherenceOutcome& outcome = outcomes[next++];
        if (!outcome.result) {
            problems.push_back(name + ": " + outcome.error);
            continue;
        }
        // Overwritten by each drawn pair, so that one note remains however many curves there are.
        averages = averages_note(*outcome.result);
        tab.curves.push_back(coherence_curve(p, std::move(name), outcome.result));
    }

    // The session must have a "coherence" format: at() throws std::out_of_range without one.
    const files::PlotFormat& format = session.formats.at("coherence");
    tab.x_log = format.x_log;
    tab.x_name = "Frequency [Hz]";
    // Decided by the shown inputs, not the drawn pairs, so the axis names the input even when no
    // output is shown.
    tab.y_name = pairs.inputs.size() == 1
                     ? "Coherence with " + channel_record(session, pairs.inputs[0]).name + " [-]"
                     : "Coherence [-]";
    tab.view_id = common::tuple_text({format.x_log, pairs_id(pairs.pairs)});
    // Checked after the axis names and the view id are set, so an empty tab still has both.
    if (pairs.pairs.empty()) {
        tab.notes = {NO_PAIRS};
        return tab;
    }
    if (!averages.empty()) tab.notes.push_back(std::move(averages));
    tab.notes.insert(tab.notes.end(), problems.begin(), problems.end());
    return tab;
}

gui::RangeTable coherence_table(const files::Session& session, ResultCache& cache,
                                std::span<const gui::CurveRecord> curves, double f1, double f2,
                                const Coherence& function) {
    gui::RangeTable table = empty_table(COHERENCE_TABLE_COLUMNS);
    const std::string range = band_range(f1, f2);
    const auto f3 = [](double v) { return common::format_f(v, 3); };
    const auto at = [](double f) { return common::format_g(f, 5) + " Hz"; };
    for (const gui::CurveRecord& curve : curves) {
        const std::optional<int> input = channel_of(session, curve, "input");
        const std::optional<int> output = channel_of(session, curve, "output");
        // A curve without both keys, or with an index the session no longer has, is skipped before
        // any channel is looked up.
        if (!input || !output) continue;
        std::shared_ptr<const dsp::CoherenceResult> result;
        try {
            // Normally a cache hit from the draw; if the entry is gone or the settings have
            // changed since, the pair is computed here on its own.
            result = pair_result(session, cache, *input, *output, function);
        } catch (const common::UserError&) {
            // Costs this curve its row only; the curves after it are still tried.
            continue;
        } catch (const std::bad_alloc&) {
            // Only a pair the draw did not store is computed here; without the memory for it
            // the table stays as it is rather than ending the program.
            return table;
        }
        const std::optional<dsp::CoherenceMetrics> m =
            dsp::coherence_metrics(result->f, result->C.col(0), f1, f2);
        // Empty when no line falls between f1 and f2, for example in a band narrower than the line
        // spacing that lies between two lines.
        if (!m) continue;
        table.rows.push_back(
            {curve.name, range, f3(m->mean), f3(m->min), at(m->min_freq), f3(m->max), at(m->max_freq)});
    }
    return table;
}

}  // namespace pages
