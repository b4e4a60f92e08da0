#pragma once
// What a contribution page computes and caches: the pair of a role map and a result record,
// of the page's own kinds (partial coherence or TPA). The contribution tab reads it only
// through ContributionSolution: the inputs and outputs of the role map, and the lines, the
// measured and modelled output densities and each input's contribution of the record.
// Densities are in the output's unit squared per Hz, one-sided, at the lines of f.
//
// Solutions are made once and never changed; the cache hands them out as shared pointers to
// const. Qt-free.

#include <Eigen/Core>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "dsp/line_array.hpp"
#include "dsp/signal.hpp"
#include "files/roles.hpp"
#include "files/session.hpp"

namespace pages {

// The block settings a solve takes from the settings map; the removal of the mean is read
// with the signals (files::signal_columns), as every view of the session reads it.
struct SolveSettings {
    int nfft = 0;
    double overlap = 0.0;
    std::string window;
};

SolveSettings solve_settings(const files::Session& session);

class ContributionSolution {
public:
    virtual ~ContributionSolution() = default;

    // The role map's channels, in the order of the record's input and output axes.
    virtual const files::ChannelList& inputs() const = 0;
    virtual const files::ChannelList& outputs() const = 0;
    // The record: nf lines in Hz; nf x N measured and modelled (all inputs together) output
    // densities; nf x M x N contributions of each input alone.
    virtual const Eigen::VectorXd& f() const = 0;
    virtual const Eigen::MatrixXd& measured() const = 0;
    virtual const Eigen::MatrixXd& total() const = 0;
    virtual const dsp::RealLines& sources() const = 0;
};

using SolutionPtr = std::shared_ptr<const ContributionSolution>;

// A page's pair: `Roles` has `inputs` and `outputs`, `Record` has `f`, `measured`, `total` and
// `sources` as above.
template <class Roles, class Record>
class Solution final : public ContributionSolution {
public:
    Solution(Roles roles_, Record record_) : roles(std::move(roles_)), record(std::move(record_)) {}

    const files::ChannelList& inputs() const override { return roles.inputs; }
    const files::ChannelList& outputs() const override { return roles.outputs; }
    const Eigen::VectorXd& f() const override { return record.f; }
    const Eigen::MatrixXd& measured() const override { return record.measured; }
    const Eigen::MatrixXd& total() const override { return record.total; }
    const dsp::RealLines& sources() const override { return record.sources; }

    const Roles roles;
    const Record record;
};

// The page's own kind of a solution it made; std::logic_error for another kind (a page reads
// only what its own solve returned).
template <class Kind>
const Kind& solution_of(const ContributionSolution& solution)
{
    if (const auto* kind = dynamic_cast<const Kind*>(&solution)) {
        return *kind;
    }
    throw std::logic_error("a contribution page read a solution of another page");
}

// Reads the calibrated columns of the channels `indices` (non-empty, of one length), each less
// its mean when the settings' remove_mean is set. The computations take every signal through
// one; without one (an empty reader) they take files::signal_columns: views straight into the
// session's samples, nothing copied.
using ColumnReader = std::function<dsp::ColumnSet(const files::ChannelList& indices)>;

// `read`'s columns of `indices`, or files::signal_columns' when `read` is empty.
dsp::ColumnSet read_columns(const files::Session& session, const ColumnReader& read,
                            const files::ChannelList& indices);

// Columns `first` ... `first + count - 1` of `set` as a 2-D set: parts of one read, so that
// the means of several lists of one file are taken in one pass over its samples.
dsp::ColumnSet column_range(const dsp::ColumnSet& set, dsp::Index first, dsp::Index count);

// The sample rate of the file of channel `index`.
double sample_rate_of(const files::Session& session, int index);

}  // namespace pages
