#!/usr/bin/python3
"""Writes the reference values that tests/dsp compares the C++ spectra against.

Run once by hand (python3-numpy and python3-scipy from Debian); the written files are kept
in the repository, so the test suite itself never needs Python:

    /usr/bin/python3 tests/dsp/golden/make_golden.py

The PSD and spectrogram come from scipy.signal with the periodic window, noverlap = nfft - hop,
no detrending and density scaling. The coherence is written out with plain numpy sums,
because scipy.signal.coherence gives NaN at 0/0 and does not clip at 1.
"""

import os

import numpy as np
import scipy.signal

HERE = os.path.dirname(os.path.abspath(__file__))
FS = 1000.0
NS = 600


def hop_of(nfft, overlap):
    # Python's round goes to the even integer on a half, as the block rule wants.
    return max(1, nfft - round(nfft * overlap))


def window_of(name, nfft):
    return scipy.signal.get_window(name, nfft, fftbins=True)


def write_array(out, name, a):
    a = np.asarray(a, dtype=np.float64)
    if a.ndim == 1:
        a = a[:, None]
    out.write(f"array {name} {a.shape[0]} {a.shape[1]}\n")
    for row in a:
        out.write(" ".join(repr(float(v)) for v in row) + "\n")


def signals():
    rng = np.random.default_rng(20261231)
    n = np.arange(NS)
    x = np.empty((NS, 2))
    x[:, 0] = rng.normal(0.0, 1.0, NS) + 0.8 * np.sin(2 * np.pi * 123.0 * n / FS)
    x[:, 1] = 0.3 * rng.normal(0.0, 1.0, NS) + 0.5
    # Values that float32 holds exactly, and whole numbers for 16-bit input.
    xf = (0.1 * rng.normal(0.0, 1.0, NS)).astype(np.float32).astype(np.float64)
    xi = np.round(rng.normal(0.0, 3000.0, NS)).clip(-32768, 32767)
    # Responses to x[:, 0]: a filtered copy with noise, silence, and an exact multiple.
    ref = x[:, 0]
    y = np.empty((NS, 3))
    y[:, 0] = scipy.signal.lfilter([0.5, 0.3, -0.2], [1.0, -0.4], ref) + 0.2 * rng.normal(
        0.0, 1.0, NS)
    y[:, 1] = 0.0
    y[:, 2] = 2.0 * ref
    return x, xf, xi, y


WELCH = [
    ("hann", 64, 0.5),
    ("hamming", 63, 0.5),
    ("blackmanharris", 100, 0.25),
    ("flattop", 37, 0.7),
    ("boxcar", 16, 0.0),
    ("hann", 50, 0.95),
    ("hann", 5, 0.5),
]

SPECTROGRAM = [
    ("hann", 64, 0.5),
    ("hamming", 33, 0.3),
]

COHERENCE = [
    ("hann", 64, 0.5),
    ("blackmanharris", 45, 0.6),
]


def case_header(out, kind, window, nfft, overlap):
    out.write(f"case {kind}_{window}_{nfft}\n")
    out.write(f"text window {window}\n")
    out.write(f"scalar fs {FS!r}\n")
    out.write(f"scalar nfft {nfft}\n")
    out.write(f"scalar overlap {overlap!r}\n")


def numpy_coherence(x, y, nfft, overlap, window):
    hop = hop_of(nfft, overlap)
    starts = range(0, len(x) - nfft + 1, hop)
    w = window_of(window, nfft)
    nf = nfft // 2 + 1
    gxx = np.zeros(nf)
    gyy = np.zeros((nf, y.shape[1]))
    gxy = np.zeros((nf, y.shape[1]), dtype=complex)
    for s in starts:
        X = np.fft.rfft(x[s:s + nfft] * w)
        Y = np.fft.rfft(y[s:s + nfft] * w[:, None], axis=0)
        gxx += np.abs(X) ** 2
        gyy += np.abs(Y) ** 2
        gxy += np.conj(X)[:, None] * Y
    power = gxx[:, None] * gyy
    C = np.zeros_like(power)
    np.divide(np.abs(gxy) ** 2, power, out=C, where=power > 0)
    C[C > 1.0] = 1.0
    return np.fft.rfftfreq(nfft, 1.0 / FS), C, len(starts)


def main():
    x, xf, xi, y = signals()
    with open(os.path.join(HERE, "signals.txt"), "w") as out:
        out.write("# Inputs of the reference cases; see make_golden.py.\n")
        out.write("case signals\n")
        write_array(out, "x", x)
        write_array(out, "xf", xf)
        write_array(out, "xi", xi)
        write_array(out, "y", y)

    with open(os.path.join(HERE, "welch.txt"), "w") as out:
        out.write("# scipy.signal.welch of x (both columns) and of xf and xi.\n")
        for window, nfft, overlap in WELCH:
            noverlap = nfft - hop_of(nfft, overlap)
            common = dict(fs=FS, window=window_of(window, nfft), nperseg=nfft,
                          noverlap=noverlap, detrend=False, scaling="density", axis=0)
            f, P = scipy.signal.welch(x, **common)
            _, Pf = scipy.signal.welch(xf, **common)
            _, Pi = scipy.signal.welch(xi, **common)
            case_header(out, "welch", window, nfft, overlap)
            out.write(f"scalar navg {(NS - nfft) // hop_of(nfft, overlap) + 1}\n")
            write_array(out, "f", f)
            write_array(out, "Pxx", P)
            write_array(out, "Pxf", Pf)
            write_array(out, "Pxi", Pi)

    with open(os.path.join(HERE, "spectrogram.txt"), "w") as out:
        out.write("# scipy.signal.spectrogram of x[:, 0].\n")
        for window, nfft, overlap in SPECTROGRAM:
            noverlap = nfft - hop_of(nfft, overlap)
            f, t, S = scipy.signal.spectrogram(
                x[:, 0], fs=FS, window=window_of(window, nfft), nperseg=nfft,
                noverlap=noverlap, detrend=False, scaling="density", mode="psd")
            case_header(out, "spectrogram", window, nfft, overlap)
            write_array(out, "f", f)
            write_array(out, "t", t)
            write_array(out, "S", S)

    with open(os.path.join(HERE, "coherence.txt"), "w") as out:
        out.write("# Coherence of x[:, 0] with every column of y, from plain numpy sums.\n")
        for window, nfft, overlap in COHERENCE:
            f, C, navg = numpy_coherence(x[:, 0], y, nfft, overlap, window)
            case_header(out, "coherence", window, nfft, overlap)
            out.write(f"scalar navg {navg}\n")
            write_array(out, "f", f)
            write_array(out, "C", C)


if __name__ == "__main__":
    main()
