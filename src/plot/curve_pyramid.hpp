#pragma once
// Cached positions of the lowest and highest sample of every block of 64, 256, 1024, ...
// samples of an array, so that the extremes of any index range cost a few dozen steps instead
// of a pass over the range. Blocks that hold non-finite samples give undefined extremes: ask
// only for ranges of finite samples.
//
// scanCurve reads a curve once for everything a first frame needs: the samples that break the
// line, the extent of the rest, and the pyramid of its y values. New arrays arrive with every
// redraw of a page, and one pass over them is what such a redraw costs.

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace plot {

struct CurveScan;

class CurvePyramid {
public:
    static constexpr std::size_t BASE_BLOCK = 64;
    static constexpr std::size_t FAN_OUT = 4;

    CurvePyramid(const double* values, std::size_t size);

    // Indices of the first lowest and the first highest value in [begin, end) (begin < end).
    std::pair<std::size_t, std::size_t> extremes(std::size_t begin, std::size_t end) const;

private:
    friend CurveScan scanCurve(const double*, const double*, std::size_t, bool, bool,
                               std::unique_ptr<CurvePyramid>*);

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
    // A pyramid over a base level found by the caller.
    CurvePyramid(const double* values, std::size_t size, std::vector<Extremes> base);
    // The extremes of the block starting at start whose lowest and highest values are known.
    static Extremes locate(const double* values, std::size_t start, double low, double high);
    void stackLevels();

    const double* values_;
    std::size_t size_;
    std::vector<Level> levels_;
};

// What one pass over a curve finds. A sample is drawable when its x and y are finite, and
// above zero on a logarithmic axis.
struct CurveScan {
    std::vector<std::size_t> breaks;   // the samples that are not drawable, ascending
    bool any = false;                  // whether any sample is drawable; then:
    std::size_t first = 0;             //   the first and last drawable sample
    std::size_t last = 0;
    double low = 0.0;                  //   the lowest and highest drawable y
    double high = 0.0;
};

// Scans n samples of (xs, ys) once. When pyramid points at an empty pointer, the pyramid of ys
// is built in the same pass and stored there (it does not depend on the log modes).
CurveScan scanCurve(const double* xs, const double* ys, std::size_t n, bool logX, bool logY,
                    std::unique_ptr<CurvePyramid>* pyramid);

}  // namespace plot
