#include "dsp/signal.hpp"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace dsp {

ColumnSet::ColumnSet(Index rows, std::vector<Column> columns, bool one_d)
    : rows_(rows), columns_(std::move(columns)), one_d_(one_d) {
    if (rows < 0) throw std::invalid_argument("ColumnSet with a negative number of rows");
    if (one_d && columns_.size() != 1)
        throw std::invalid_argument("a 1-D ColumnSet holds exactly one column");
}

ColumnSet ColumnSet::column(Index c) const {
    if (c < 0 || c >= cols()) throw std::invalid_argument("ColumnSet::column outside the set");
    return ColumnSet(rows_, {(*this)[c]}, true);
}

ColumnSet ColumnSet::joined(std::initializer_list<const ColumnSet*> sets) {
    std::vector<Column> columns;
    Index rows = 0;
    bool first = true;
    for (const ColumnSet* set : sets) {
        if (!first && set->rows() != rows)
            throw std::invalid_argument("ColumnSet::joined: the sets differ in their rows");
        rows = set->rows();
        first = false;
        columns.insert(columns.end(), set->columns_.begin(), set->columns_.end());
    }
    return ColumnSet(rows, std::move(columns));
}

namespace {

// The most columns summed side by side in one pass: independent sums, so that each waits
// for nothing but its own previous value.
constexpr std::size_t SUMS_AT_ONCE = 8;

// Adds to sums[j] the values of the N columns of type T from `columns`, each in sample order.
// N is known to the compiler, so the sums stay in registers.
template <class T, std::size_t N>
void add_sums(const Column* columns, Index rows, double* sums) {
    TypedColumn<T> typed[N];
    double s[N];
    for (std::size_t j = 0; j < N; ++j) {
        typed[j] = {static_cast<const T*>(columns[j].data), columns[j].stride, columns[j].scale,
                    0.0};
        s[j] = sums[j];
    }
    for (Index i = 0; i < rows; ++i)
        for (std::size_t j = 0; j < N; ++j) s[j] += typed[j].value(i);
    for (std::size_t j = 0; j < N; ++j) sums[j] = s[j];
}

template <class T, std::size_t... N>
void add_sums_of(const Column* columns, std::size_t count, Index rows, double* sums,
                 std::index_sequence<N...>) {
    ((count == N + 1 ? add_sums<T, N + 1>(columns, rows, sums) : void()), ...);
}

}  // namespace

std::vector<double> column_means(const ColumnSet& x) {
    const std::span<const Column> columns = x.columns();
    std::vector<double> sums(columns.size(), 0.0);
    if (x.rows() == 0) return sums;
    // Runs of columns of one sample type, at most SUMS_AT_ONCE at a time.
    for (std::size_t first = 0; first < columns.size();) {
        std::size_t count = 1;
        while (first + count < columns.size() && count < SUMS_AT_ONCE &&
               columns[first + count].type == columns[first].type)
            ++count;
        visit_column(columns[first], [&](const auto& typed) {
            using T = std::remove_cvref_t<decltype(*typed.data)>;
            add_sums_of<T>(columns.data() + first, count, x.rows(), sums.data() + first,
                          std::make_index_sequence<SUMS_AT_ONCE>());
        });
        first += count;
    }
    for (double& s : sums) s /= static_cast<double>(x.rows());
    return sums;
}

ColumnSet without_means(ColumnSet x) {
    const std::vector<double> means = column_means(x);
    std::vector<Column> columns(x.columns().begin(), x.columns().end());
    for (std::size_t j = 0; j < columns.size(); ++j) columns[j].mean = means[j];
    return ColumnSet(x.rows(), std::move(columns), x.one_d());
}

}  // namespace dsp
