#pragma once
// Whether two results agree to the last bit, where "close" would hide a change in the order of
// a sum or a fused product.

#include <cstddef>
#include <cstring>

#include "dsp/line_array.hpp"

namespace test_support {

// Every value of the two arrays (anything with size() and contiguous data()) has the same bits.
template <class A, class B>
bool same_bits(const A& a, const B& b) {
    return a.size() == b.size() &&
           std::memcmp(a.data(), b.data(),
                       sizeof(*a.data()) * static_cast<std::size_t>(a.size())) == 0;
}

// The same shape, and every line of both arrays has the same bits.
template <class S>
bool same_bits(const dsp::LineArray<S>& a, const dsp::LineArray<S>& b) {
    return a.lines() == b.lines() && a.rows() == b.rows() && a.cols() == b.cols() &&
           std::memcmp(a.data(), b.data(),
                       sizeof(S) * static_cast<std::size_t>(a.lines() * a.rows() * a.cols())) == 0;
}

}  // namespace test_support
