#pragma once
// Inside the signal processing only: buffers of doubles on cache-line boundaries, for the
// windowed blocks that RealFft::execute_from transforms and for sums read and written a
// cache line at a time.

#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>

#include "common/memory.hpp"
#include "dsp/signal.hpp"

namespace dsp {

// An array of doubles on cache-line boundaries, zeroed unless asked not to be. Megabytes
// that are read and written a cache line here and there: huge pages, where the system has
// them, spare both the page faults of the first touches and the address cache's misses at
// nearly every line. Zeroed after the hint, so that the pages arrive as huge ones.
class LineBuffer {
public:
    explicit LineBuffer(std::size_t values, bool zeroed = true)
        : data_(static_cast<double*>(::operator new[](sizeof(double) * values, CACHE_LINE))) {
        common::prefer_huge_pages(data_.get(), sizeof(double) * values);
        if (zeroed) std::fill(data_.get(), data_.get() + values, 0.0);
    }
    double* data() { return data_.get(); }
    const double* data() const { return data_.get(); }

private:
    static constexpr std::align_val_t CACHE_LINE{64};
    struct Delete {
        void operator()(double* p) const { ::operator delete[](p, CACHE_LINE); }
    };
    std::unique_ptr<double[], Delete> data_;
};

// Windowed blocks, each on its own cache-line-aligned row: the input of their transforms
// (each row written whole before it is read). The rows are a cache line longer than needed,
// so that blocks a power of two long do not all fall into the same cache sets.
class WindowedBlock {
public:
    WindowedBlock(Index rows, Index n)
        : stride_((n + LINE_DOUBLES - 1) / LINE_DOUBLES * LINE_DOUBLES + LINE_DOUBLES),
          rows_(static_cast<std::size_t>(rows * stride_), false) {}
    Index stride() const { return stride_; }
    double* row(Index r) { return rows_.data() + r * stride_; }

private:
    static constexpr Index LINE_DOUBLES = 8;  // doubles of a cache line
    Index stride_;
    LineBuffer rows_;
};

}  // namespace dsp
