/*
 * Turns the type labels of a session's channels into index lists for the partial and TPA analyses,
 * and gathers the samples of listed channels. partial_roles and tpa_roles collect their lists by
 * label, refuse an empty one, and only then hand a joined list to check_together, which reads its
 * first element without testing for one. signal_matrix copies calibrated samples into one matrix,
 * while signal_columns gets the same columns as views from channel_views.
 */
#include "files/roles.hpp"

#include <stdexcept>
#include <type_traits>

#include "common/user_error.hpp"
#include "files/settings.hpp"
#include "files/tpa_tests.hpp"

namespace files {

ChannelList channels_of_type(const Session& session, std::string_view kind) {
    ChannelList out;
    for (std::size_t i = 0; i < session.channels.size(); ++i)
        if (session.channels[i].type == kind) out.push_back(static_cast<int>(i));
    return out;
}

namespace {

// The search resumes behind each inserted text, so a replacement that itself contains `what` is
// not replaced again and the loop ends.
std::string replace_all(std::string text, std::string_view what, std::string_view with) {
    for (std::size_t at = text.find(what); at != std::string::npos;
         at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

ChannelList concat(std::initializer_list<const ChannelList*> lists) {
    ChannelList out;
    for (const ChannelList* l : lists) out.insert(out.end(), l->begin(), l->end());
    return out;
}

}  // namespace

// Comparing with the first channel alone is enough: why_not_together asks for the same file, or
// for equal rate and length, and channels that each match the first in these also match one
// another.
void check_together(const Session& session, const ChannelList& indices) {
    const int reference = indices.front();
    for (std::size_t i = 1; i < indices.size(); ++i) {
        const int k = indices[i];
        const std::string reason = why_not_together(session, reference, k);
        if (reason.empty()) continue;
        const std::string& ref_name = session.channels[static_cast<std::size_t>(reference)].name;
        // The reasons from why_not_together say "the reference"; the user sees that channel's name
        // instead, as in "its length differs from rec1".
        throw common::UserError("Cannot use " + session.channels[static_cast<std::size_t>(k)].name +
                                ": " + replace_all(reason, "the reference", ref_name) + ".");
    }
}

SignalMatrix signal_matrix(const Session& session, const ChannelList& indices) {
    if (indices.empty()) throw std::invalid_argument("signal_matrix of no channel");
    const bool remove_mean = setting(session.settings, REMOVE_MEAN);

    auto file_of_channel = [&](int index) -> const FileRecord& {
        return session.files[static_cast<std::size_t>(
            session.channels[static_cast<std::size_t>(index)].file)];
    };
    const Index rows = file_of_channel(indices.front()).x.rows();
    // Floats are kept only if no mean is removed and no listed file holds doubles; a single double
    // file makes the whole matrix double.
    bool all_float = !remove_mean;
    for (int index : indices) {
        const FileRecord& f = file_of_channel(index);
        if (f.x.rows() != rows) throw std::invalid_argument("signal_matrix of unequal lengths");
        if (f.x.is_double()) all_float = false;
    }

    const auto cols = static_cast<Index>(indices.size());
    SignalMatrix out;
    // All files have passed the length check by now, but their rates are not compared here;
    // callers do that through check_together.
    out.fs = file_of_channel(indices.back()).fs;
    auto fill = [&](auto& m) {
        using Out = typename std::decay_t<decltype(m)>::Scalar;
        for (Index j = 0; j < cols; ++j) {
            const ChannelRecord& c = session.channels[static_cast<std::size_t>(indices[j])];
            file_of_channel(indices[j]).x.visit_column(c.column, [&](const auto& v) {
                // The product in the samples' own type, so that a calibrated sample is the same
                // number here as in every other calibrated view of the channel.
                using T = std::decay_t<decltype(v(0))>;
                const T cal = static_cast<T>(c.cal);
                for (Index i = 0; i < rows; ++i) m(i, j) = static_cast<Out>(v(i) * cal);
            });
            // Removing means implies a double matrix, so the subtraction is done in double. The
            // mean is taken after calibration, and the row test avoids dividing by zero.
            if (remove_mean && rows > 0) {
                double sum = 0.0;
                for (Index i = 0; i < rows; ++i) sum += static_cast<double>(m(i, j));
                const double mean = sum / static_cast<double>(rows);
                for (Index i = 0; i < rows; ++i) m(i, j) -= static_cast<Out>(mean);
            }
        }
    };
    if (all_float) {
        FloatMatrix m(rows, cols);
        fill(m);
        out.x = std::move(m);
    } else {
        DoubleMatrix m(rows, cols);
        fill(m);
        out.x = std::move(m);
    }
    return out;
}

ChannelColumns signal_columns(const Session& session, const ChannelList& indices) {
    return channel_views(session, indices,
                         {.calibrated = true, .remove_mean = setting(session.settings, REMOVE_MEAN)});
}

PartialRoles partial_roles(const Session& session) {
    PartialRoles roles{channels_of_type(session, "Input"), channels_of_type(session, "Output")};
    if (roles.inputs.empty() || roles.outputs.empty())
        throw common::UserError("Set the type of at least one channel to Input and one to Output.");
    // Inputs come first, so the first Input channel is the reference that a refusal names.
    check_together(session, concat({&roles.inputs, &roles.outputs}));
    return roles;
}

TpaRoles tpa_roles(const Session& session) {
    TpaRoles roles;
    const std::pair<std::string_view, ChannelList*> table[] = {
        {"FRF input", &roles.inputs},
        {"FRF output, indicator", &roles.frf_indicators},
        {"FRF output, target", &roles.frf_targets},
        {"Operational indicator", &roles.indicators},
        {"Operational target", &roles.outputs},
    };
    // Empty roles are gathered before throwing, so one message names them all, for example "FRF
    // input; Operational target".
    std::string missing;
    for (const auto& [label, list] : table) {
        *list = channels_of_type(session, label);
        if (list->empty()) {
            if (!missing.empty()) missing += "; ";
            missing += label;
        }
    }
    if (!missing.empty())
        throw common::UserError("Set the type of at least one channel to: " + missing + ".");
    // Only the operational channels have to match one another here. The FRF channels are checked
    // test by test below, which needs the role lists already filled.
    check_together(session, concat({&roles.indicators, &roles.outputs}));
    for (const TpaTest& test : tpa_tests(session, roles)) check_test(session, test, roles);
    return roles;
}

}  // namespace files
