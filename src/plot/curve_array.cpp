/*
 * Describes the values of a curve axis by a kind, a pointer and a few numbers, without copying a
 * sample. The factories check their arguments before filling in the fields, and visit() later
 * picks the reader that matches the kind. Copies and prefixes share the owner handle, so each of
 * them keeps the samples alive.
 */
#include "plot/curve_array.hpp"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace plot {

namespace {

void checkSamples(const void* first, std::size_t count, std::ptrdiff_t stride) {
    if (count == 0) return;
    if (first == nullptr) throw std::invalid_argument("curve samples without a pointer");
    if (stride < 1) throw std::invalid_argument("curve samples with a stride below 1");
    // The offset of the last sample must be an address offset.
    const auto reach = static_cast<std::size_t>(std::numeric_limits<std::ptrdiff_t>::max() / stride);
    // Dividing the limit by the stride avoids the overflow that (count - 1) * stride could run
    // into. The early return for count 0 keeps count - 1 from wrapping round.
    if (count - 1 > reach) throw std::invalid_argument("curve samples reach too far");
}

}  // namespace

// An array without data gets size 0, whatever size it states, so the null pointer is not read for
// any valid index.
CurveArray::CurveArray(const SharedArray& values)
    : owner_(values.data), data_(values.data.get()), size_(values.data ? values.size : 0) {}

CurveArray::CurveArray(std::shared_ptr<const std::vector<double>> values)
    : CurveArray(SharedArray(std::move(values))) {}

CurveArray CurveArray::fromVector(std::vector<double> values) {
    return CurveArray(SharedArray::fromVector(std::move(values)));
}

CurveArray CurveArray::samples(std::shared_ptr<const void> owner, const float* first,
                               std::size_t count, std::ptrdiff_t stride, double scale) {
    checkSamples(first, count, stride);
    CurveArray a;
    a.kind_ = Kind::FloatSamples;
    a.owner_ = std::move(owner);
    a.data_ = first;
    a.stride_ = stride;
    // Rounded to float here, so that the stored scale is the factor the reader multiplies by, and
    // two scales that round to the same float compare equal in sameSource().
    a.scale_ = static_cast<double>(static_cast<float>(scale));
    a.size_ = count;
    return a;
}

CurveArray CurveArray::samples(std::shared_ptr<const void> owner, const double* first,
                               std::size_t count, std::ptrdiff_t stride, double scale) {
    checkSamples(first, count, stride);
    CurveArray a;
    // The plain case takes the simpler reader, and doubles() then returns its pointer instead of
    // null.
    a.kind_ = stride == 1 && scale == 1.0 ? Kind::Doubles : Kind::DoubleSamples;
    a.owner_ = std::move(owner);
    a.data_ = first;
    a.stride_ = a.kind_ == Kind::Doubles ? 1 : stride;
    a.scale_ = a.kind_ == Kind::Doubles ? 1.0 : scale;
    a.size_ = count;
    return a;
}

CurveArray CurveArray::uniform(double start, double step, std::size_t count) {
    // A step of 0 passes, and every value then equals start.
    if (!std::isfinite(start) || !std::isfinite(step) || !(step >= 0.0))
        throw std::invalid_argument("uniform curve axis with a start or step out of range");
    CurveArray a;
    a.kind_ = Kind::Uniform;
    a.start_ = start;
    a.scale_ = step;
    a.size_ = count;
    return a;
}

CurveArray CurveArray::sampleTimes(double rate, std::size_t count) {
    if (!std::isfinite(rate) || !(rate > 0.0))
        throw std::invalid_argument("sample times at a rate out of range");
    // The rate goes into the divisor because a step of 1 / rate would already be rounded before
    // the multiplication. At rate 48000, value 24000 is 0 + 24000 * 1 / 48000 = 0.5.
    CurveArray a = uniform(0.0, 1.0, count);
    a.divisor_ = rate;
    return a;
}

double CurveArray::operator[](std::size_t i) const {
    // Picks the reader anew on each call and does not check i against the size.
    return visit([i](const auto& values) { return values[i]; });
}

CurveArray CurveArray::first(std::size_t count) const {
    CurveArray a = *this;
    if (count < a.size_) a.size_ = count;
    return a;
}

bool CurveArray::sameSource(const CurveArray& other) const {
    // owner_ is left out: two different handles to the same memory still count as one source.
    return kind_ == other.kind_ && data_ == other.data_ && stride_ == other.stride_ &&
           scale_ == other.scale_ && start_ == other.start_ && divisor_ == other.divisor_ &&
           size_ == other.size_;
}

}  // namespace plot
