#pragma once
// Cached positions of the lowest and highest sample of every block of 64, 256, 1024, ...
// samples of an array, so that the extremes of any index range cost a few dozen steps instead
// of a pass over the range. Blocks that hold non-finite samples give undefined extremes: ask
// only for ranges of finite samples.

#include <cstddef>
#include <utility>
#include <vector>

namespace plot {

class CurvePyramid {
public:
    static constexpr std::size_t BASE_BLOCK = 64;
    static constexpr std::size_t FAN_OUT = 4;

    CurvePyramid(const double* values, std::size_t size);

    // Indices of the first lowest and the first highest value in [begin, end) (begin < end).
    std::pair<std::size_t, std::size_t> extremes(std::size_t begin, std::size_t end) const;

private:
    // One block's extremes, with their values kept beside the indices so that a query reads
    // the pyramid sequentially instead of jumping about the data.
    struct Extremes {
        double low;
        double high;
        std::size_t lowIndex;
        std::size_t highIndex;
    };
    struct Level {
        std::size_t block;               // samples per block
        std::vector<Extremes> blocks;
    };
    const double* values_;
    std::size_t size_;
    std::vector<Level> levels_;
};

}  // namespace plot
