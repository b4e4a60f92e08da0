#include "dsp/fft.hpp"

#include <fftw3.h>

#include <cstdint>
#include <limits>
#include <new>
#include <stdexcept>
#include <string>

namespace dsp {

RealFft::RealFft(Index n, int outputs) : n_(n) {
    // A caller's mistake, not a lack of memory: the callers check block sizes first.
    if (n < 1 || n > std::numeric_limits<int>::max())
        throw std::invalid_argument("RealFft: " + std::to_string(n) + " points");
    if (outputs < 1) throw std::invalid_argument("RealFft: " + std::to_string(outputs) + " outputs");
    const auto lines = static_cast<size_t>(n / 2 + 1);
    in_ = static_cast<double*>(fftw_malloc(sizeof(double) * static_cast<size_t>(n)));
    if (!in_) throw std::bad_alloc();
    out_.assign(static_cast<size_t>(outputs), nullptr);
    for (auto& out : out_) {
        out = static_cast<std::complex<double>*>(fftw_malloc(sizeof(fftw_complex) * lines));
        if (!out) {
            release();
            throw std::bad_alloc();
        }
    }
    // FFTW_ESTIMATE plans in microseconds and never touches the buffers while planning.
    // Every slot comes from fftw_malloc, so all share the alignment the plan was made for
    // and the new-array execute may write to any of them.
    plan_ = fftw_plan_dft_r2c_1d(static_cast<int>(n), in_,
                                 reinterpret_cast<fftw_complex*>(out_[0]), FFTW_ESTIMATE);
    if (!plan_) {
        release();
        throw std::bad_alloc();
    }
}

RealFft::~RealFft() { release(); }

void RealFft::release() {
    if (plan_) fftw_destroy_plan(static_cast<fftw_plan>(plan_));
    plan_ = nullptr;
    fftw_free(in_);
    in_ = nullptr;
    for (auto& out : out_) fftw_free(out);
    out_.clear();
}

void RealFft::execute(int slot) {
    fftw_execute_dft_r2c(static_cast<fftw_plan>(plan_), in_,
                         reinterpret_cast<fftw_complex*>(out_[static_cast<size_t>(slot)]));
}

bool RealFft::aligned_as_planned(const void* p) const {
    // FFTW's new-array execute needs the alignment the plan was made with; a cache line
    // boundary meets that of every instruction set it uses.
    double* values = static_cast<double*>(const_cast<void*>(p));
    return reinterpret_cast<std::uintptr_t>(p) % 64 == 0 &&
           fftw_alignment_of(values) == fftw_alignment_of(in_);
}

const std::complex<double>* RealFft::execute_from(const double* in, int slot) {
    if (!aligned_as_planned(in))
        throw std::invalid_argument("RealFft::execute_from: input not on a 64-byte boundary");
    std::complex<double>* out = out_[static_cast<size_t>(slot)];
    // An out-of-place real plan leaves its input as it was, so the cast is only for FFTW's
    // signature.
    fftw_execute_dft_r2c(static_cast<fftw_plan>(plan_), const_cast<double*>(in),
                         reinterpret_cast<fftw_complex*>(out));
    return out;
}

void RealFft::execute_into(const double* in, std::complex<double>* out) {
    if (!aligned_as_planned(in) || !aligned_as_planned(out))
        throw std::invalid_argument("RealFft::execute_into: a buffer not on a 64-byte boundary");
    fftw_execute_dft_r2c(static_cast<fftw_plan>(plan_), const_cast<double*>(in),
                         reinterpret_cast<fftw_complex*>(out));
}

}  // namespace dsp
