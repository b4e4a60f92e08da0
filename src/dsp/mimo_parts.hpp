#pragma once
// Inside the signal processing only: cross-spectral matrices and transfer functions of a
// signal matrix given as side-by-side parts (inputs, then one or more output matrices), so
// that no caller has to join recordings into a new matrix first.

#include <span>
#include <string_view>

#include "dsp/mimo.hpp"

namespace dsp::detail {

// The cross-spectral matrix of the columns of parts[0], then parts[1], ...; every part must
// have the same number of rows (std::invalid_argument otherwise).
template <class T>
CrossSpectra cross_spectral_matrix_of(std::span<const SignalView<T>> parts, double fs,
                                      Index nfft, double overlap, std::string_view window);

// running_transfer_functions with the outputs given as side-by-side parts.
template <class T>
TransferFunctions running_transfer_functions_of(const SignalView<T>& x,
                                                std::span<const SignalView<T>> outputs,
                                                double fs, Index nfft, double overlap,
                                                std::string_view window);

}  // namespace dsp::detail
