#pragma once
// One FFTW real-to-complex plan with its aligned buffers. A call that transforms many
// blocks makes one RealFft and reuses it for every block; nothing is cached between calls.
// Not thread-safe (FFTW's planner is not); the program calls it on its GUI thread only.

#include <complex>
#include <vector>

#include "dsp/signal.hpp"

namespace dsp {

class RealFft {
public:
    // A transform of n >= 1 real points giving n / 2 + 1 complex lines, with `outputs`
    // separate output buffers (slots), so that the spectra of several blocks can be held at
    // once (a reference and its response) while one plan serves them all. std::invalid_argument
    // for n < 1, n beyond FFTW's int or outputs < 1; std::bad_alloc when the buffers or the
    // plan cannot be made.
    explicit RealFft(Index n, int outputs = 1);
    ~RealFft();
    RealFft(const RealFft&) = delete;
    RealFft& operator=(const RealFft&) = delete;

    Index size() const { return n_; }
    Index lines() const { return n_ / 2 + 1; }
    int outputs() const { return static_cast<int>(out_.size()); }

    // The n input values; filled by the caller before execute(), left as they were by it.
    double* input() { return in_; }
    // The lines() unnormalised output values X[k] = sum_n x[n] exp(-2 pi i k n / N) that
    // the last execute(slot) wrote.
    const std::complex<double>* output(int slot = 0) const { return out_[slot]; }

    // Transforms input() into output(slot).
    void execute(int slot = 0);

    // Transforms the n values at `in` into output(slot) and returns it; `in` must lie on a
    // 64-byte boundary (the alignment of the plan's own buffers), std::invalid_argument
    // otherwise, and is left as it was. For work that lays out its windowed blocks itself.
    const std::complex<double>* execute_from(const double* in, int slot = 0);

    // Transforms the n values at `in` into the lines() values at `out`, as execute_from
    // does, but straight into a buffer of the caller's; both must lie on 64-byte boundaries
    // (std::invalid_argument otherwise), and `in` is left as it was.
    void execute_into(const double* in, std::complex<double>* out);

private:
    void release();
    // Whether p lies on a 64-byte boundary with the alignment FFTW sees in the plan's own
    // buffers.
    bool aligned_as_planned(const void* p) const;

    Index n_;
    double* in_ = nullptr;
    std::vector<std::complex<double>*> out_;
    void* plan_ = nullptr;
};

}  // namespace dsp
