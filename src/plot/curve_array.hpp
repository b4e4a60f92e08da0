#pragma once
// The values of one axis of a curve (its x or its y): read-only, immutable, shared with their
// owner and never copied by the plotting layer. Three kinds:
//
//   doubles   an array of doubles in memory (a SharedArray);
//   samples   the samples of a recording read where they lie: float or double samples at a
//             stride (in samples), times a scale. Value i is double(T(s[i * stride] * T(scale)))
//             for the sample type T: the product is formed and rounded in T, so a calibrated
//             float channel reads exactly as the session's own calibrated signal does; with
//             scale 1 the values are the samples themselves;
//   uniform   an evenly spaced axis that stores nothing per value: start + (i * step) / divisor,
//             which is start + i * step for a step, and exactly i / rate for sample times.
//
// An owner handle (a shared_ptr aliasing whatever holds the samples) keeps them alive as long
// as any copy of the array, so an item can go on drawing a recording its page has dropped.
//
// Loops over many values read through one of the typed readers below, chosen once per loop by
// visit(), so that no loop dispatches per element; operator[] is for single values.

#include "plot/shared_array.hpp"

#include <cstddef>
#include <memory>
#include <vector>

namespace plot {

// Reader of an array of doubles.
struct DoubleReader {
    const double* data;
    double operator[](std::size_t i) const { return data[i]; }
};

// Reader of scaled samples of type T at a stride.
template <class T>
struct SampleReader {
    const T* data;
    std::ptrdiff_t stride;
    T scale;
    // The scaled sample in its own type.
    T sample(std::size_t i) const {
        return static_cast<T>(data[static_cast<std::ptrdiff_t>(i) * stride] * scale);
    }
    double operator[](std::size_t i) const { return static_cast<double>(sample(i)); }
};

// Reader of an evenly spaced, ascending axis.
struct UniformReader {
    double start;
    double step;      // at least 0
    double divisor;   // above 0
    double operator[](std::size_t i) const {
        return start + static_cast<double>(i) * step / divisor;
    }
};

class CurveArray {
public:
    enum class Kind { Doubles, FloatSamples, DoubleSamples, Uniform };

    // An empty array of doubles.
    CurveArray() = default;
    // Shares doubles in memory (no copy). Implicit, so that a SharedArray serves wherever a
    // curve array is asked for.
    CurveArray(const SharedArray& values);                          // NOLINT
    CurveArray(std::shared_ptr<const std::vector<double>> values);  // NOLINT
    // Takes over a vector (moved, not copied).
    static CurveArray fromVector(std::vector<double> values);

    // count samples from first on, each stride samples after the one before, times scale.
    // owner keeps them alive. Throws std::invalid_argument for a missing pointer, a stride
    // below 1 or a reach beyond what an address can hold. Double samples at stride 1 and
    // scale 1 are plain doubles.
    static CurveArray samples(std::shared_ptr<const void> owner, const float* first,
                              std::size_t count, std::ptrdiff_t stride = 1, double scale = 1.0);
    static CurveArray samples(std::shared_ptr<const void> owner, const double* first,
                              std::size_t count, std::ptrdiff_t stride = 1, double scale = 1.0);
    // start + i * step for i below count. Throws std::invalid_argument unless start is finite
    // and step finite and not negative.
    static CurveArray uniform(double start, double step, std::size_t count);
    // The times of count samples at rate samples per second: i / rate, from 0 s. Throws
    // std::invalid_argument unless rate is finite and above 0.
    static CurveArray sampleTimes(double rate, std::size_t count);

    Kind kind() const { return kind_; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    // Value i (i < size()).
    double operator[](std::size_t i) const;

    // The values of an array of doubles; null for the other kinds.
    const double* doubles() const { return kind_ == Kind::Doubles ? static_cast<const double*>(data_) : nullptr; }
    // What keeps the values alive (null for a uniform axis).
    const std::shared_ptr<const void>& owner() const { return owner_; }

    // The first count values (count <= size()), sharing the same owner.
    CurveArray first(std::size_t count) const;

    // Whether both read the same values in the same way: the same memory, stride and scale,
    // or the same axis, and the same length. Values are immutable, so equal sources always
    // hold equal values; this compares identities, never the values.
    bool sameSource(const CurveArray& other) const;

    // Calls f with the typed reader of this array and returns what it returns.
    template <class F>
    decltype(auto) visit(F&& f) const {
        switch (kind_) {
        case Kind::FloatSamples:
            return f(SampleReader<float>{static_cast<const float*>(data_), stride_, static_cast<float>(scale_)});
        case Kind::DoubleSamples:
            return f(SampleReader<double>{static_cast<const double*>(data_), stride_, scale_});
        case Kind::Uniform:
            return f(UniformReader{start_, scale_, divisor_});
        case Kind::Doubles:
            break;
        }
        return f(DoubleReader{static_cast<const double*>(data_)});
    }

private:
    Kind kind_ = Kind::Doubles;
    std::shared_ptr<const void> owner_;
    const void* data_ = nullptr;
    std::ptrdiff_t stride_ = 1;
    double scale_ = 1.0;     // samples: the scale as the sample type holds it; uniform: the step
    double start_ = 0.0;     // uniform only
    double divisor_ = 1.0;   // uniform only
    std::size_t size_ = 0;
};

// Calls f with the typed readers of x and y.
template <class F>
decltype(auto) visitBoth(const CurveArray& x, const CurveArray& y, F&& f) {
    return x.visit([&](const auto& xs) -> decltype(auto) {
        return y.visit([&](const auto& ys) -> decltype(auto) { return f(xs, ys); });
    });
}

}  // namespace plot
