#pragma once
// Cached positions of the lowest and highest value of every block of 64, 256, 1024, ... values
// of a curve array, so that the extremes of any index range cost a few dozen steps instead of
// a pass over the range. Blocks that hold non-finite values give undefined extremes: ask only
// for ranges of finite values. The pyramid keeps a handle on its array (never a copy): about
// n/64 block records of 32 bytes, a third more for the levels above.
//
// scanCurve reads a curve once for everything a first frame needs: the samples that break the
// line, the extent of the rest, and the pyramid of its y values. New arrays arrive with every
// redraw of a page, and one pass over them is what such a redraw costs.
//
// Both read through the arrays' typed readers, with vector code for doubles and for float
// samples, so that each kind of array runs its own loop.

#include "plot/curve_array.hpp"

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

    explicit CurvePyramid(CurveArray values);

    // Indices of the first lowest and the first highest value in [begin, end) (begin < end).
    std::pair<std::size_t, std::size_t> extremes(std::size_t begin, std::size_t end) const;

    // One block's extremes, with their values kept beside the indices so that a query reads
    // the pyramid sequentially instead of jumping about the data.
    struct Extremes {
        double low;
        double high;
        std::size_t lowIndex;
        std::size_t highIndex;
    };

private:
    friend CurveScan scanCurve(const CurveArray&, const CurveArray&, bool, bool,
                               std::unique_ptr<CurvePyramid>*);

    struct Level {
        std::size_t block;               // values per block
        std::vector<Extremes> blocks;
    };
    // A pyramid over a base level found by the caller.
    CurvePyramid(CurveArray values, std::vector<Extremes> base);
    void stackLevels();
    template <class Reader>
    std::pair<std::size_t, std::size_t> query(const Reader& values, std::size_t begin, std::size_t end) const;

    CurveArray values_;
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

// Scans the samples of (xs, ys) once, as many as the shorter holds. When pyramid points at an
// empty pointer, the pyramid of ys is built in the same pass and stored there (it does not
// depend on the log modes).
CurveScan scanCurve(const CurveArray& xs, const CurveArray& ys, bool logX, bool logY,
                    std::unique_ptr<CurvePyramid>* pyramid);

}  // namespace plot
