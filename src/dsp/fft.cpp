#include "dsp/fft.hpp"

#include <fftw3.h>

#include <new>

namespace dsp {

RealFft::RealFft(Index n) : n_(n) {
    in_ = static_cast<double*>(fftw_malloc(sizeof(double) * static_cast<size_t>(n)));
    out_ = static_cast<std::complex<double>*>(
        fftw_malloc(sizeof(fftw_complex) * static_cast<size_t>(n / 2 + 1)));
    if (!in_ || !out_) {
        fftw_free(in_);
        fftw_free(out_);
        throw std::bad_alloc();
    }
    // FFTW_ESTIMATE plans in microseconds and never touches the buffers while planning.
    plan_ = fftw_plan_dft_r2c_1d(static_cast<int>(n), in_,
                                 reinterpret_cast<fftw_complex*>(out_), FFTW_ESTIMATE);
    if (!plan_) {
        fftw_free(in_);
        fftw_free(out_);
        throw std::bad_alloc();
    }
}

RealFft::~RealFft() {
    fftw_destroy_plan(static_cast<fftw_plan>(plan_));
    fftw_free(in_);
    fftw_free(out_);
}

void RealFft::execute() { fftw_execute(static_cast<fftw_plan>(plan_)); }

}  // namespace dsp
