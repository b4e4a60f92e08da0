#pragma once
// One FFTW real-to-complex plan with its aligned buffers. A call that transforms many
// blocks makes one RealFft and reuses it for every block; nothing is cached between calls.
// Not thread-safe (FFTW's planner is not); the program calls it on its GUI thread only.

#include <complex>

#include "dsp/signal.hpp"

namespace dsp {

class RealFft {
public:
    // A transform of n >= 1 real points giving n / 2 + 1 complex lines.
    explicit RealFft(Index n);
    ~RealFft();
    RealFft(const RealFft&) = delete;
    RealFft& operator=(const RealFft&) = delete;

    Index size() const { return n_; }
    Index lines() const { return n_ / 2 + 1; }

    // The n input values; filled by the caller before execute(), left as they were by it.
    double* input() { return in_; }
    // The lines() unnormalised output values X[k] = sum_n x[n] exp(-2 pi i k n / N).
    const std::complex<double>* output() const { return out_; }

    void execute();

private:
    Index n_;
    double* in_;
    std::complex<double>* out_;
    void* plan_;
};

}  // namespace dsp
