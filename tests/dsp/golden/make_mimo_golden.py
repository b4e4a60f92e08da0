#!/usr/bin/python3
"""Writes the reference values that tests/dsp compares the multi-input analyses against
(cross-spectral matrices, transfer functions, contributions, transfer path analysis).

Run once by hand (python3-numpy and python3-scipy from Debian); the written file is kept in
the repository, so the test suite itself never needs Python:

    /usr/bin/python3 tests/dsp/golden/make_mimo_golden.py

The cross-spectral sums are plain numpy (einsum over all blocks at once, so the C++ batching
is checked against one sum), the transfer functions np.linalg.pinv(hermitian=True) on the
input matrix normalised to unit power, the transfer path analysis np.linalg.pinv with
rcond=1e-15. Arrays of line x row x column are written as nf rows of row-major matrices,
complex ones as a pair NAME_re, NAME_im.
"""

import os

import numpy as np
import scipy.signal

HERE = os.path.dirname(os.path.abspath(__file__))
FS = 1000.0


def write_array(out, name, a):
    a = np.asarray(a)
    if np.iscomplexobj(a):
        write_array(out, name + "_re", a.real)
        write_array(out, name + "_im", a.imag)
        return
    a = np.asarray(a, dtype=np.float64)
    if a.ndim == 1:
        a = a[:, None]
    elif a.ndim == 3:
        a = a.reshape(a.shape[0], -1)
    out.write(f"array {name} {a.shape[0]} {a.shape[1]}\n")
    for row in a:
        out.write(" ".join(repr(float(v)) for v in row) + "\n")


def cross_spectra(z, nfft, overlap, window):
    hop = max(1, nfft - round(nfft * overlap))
    starts = np.arange(0, z.shape[0] - nfft + 1, hop)
    w = scipy.signal.get_window(window, nfft, fftbins=True)
    blocks = np.stack([z[s:s + nfft] for s in starts]) * w[None, :, None]
    Z = np.fft.rfft(blocks, axis=1)  # block x line x channel
    G = np.einsum("bki,bkj->kij", Z.conj(), Z) / (len(starts) * FS * np.sum(w ** 2))
    last = G.shape[0] if nfft % 2 else G.shape[0] - 1
    G[1:last] *= 2
    return G, len(starts)


def solve(Gxx, Gxy):
    power = np.einsum("kmm->km", Gxx).real
    d = np.where(power > 0, 1 / np.sqrt(np.where(power > 0, power, 1)), 0)
    scaled = d[:, :, None] * Gxx * d[:, None, :]
    P = np.linalg.pinv(scaled, rcond=1e-10, hermitian=True)
    return d[:, :, None] * (P @ (d[:, :, None] * Gxy))


def contributions(Gxx, H):
    power = np.einsum("kmm->km", Gxx).real
    sources = np.abs(H) ** 2 * power[:, :, None]
    total = np.maximum(0, np.einsum("kmn,kmj,kjn->kn", H.conj(), Gxx, H).real)
    return total, sources


def recording(rng, ns):
    # Three inputs (the third partly coherent with the first two) and two outputs made by
    # filtering the inputs, with a little noise.
    x = rng.normal(0.0, 1.0, (ns, 3))
    x[:, 2] = 0.6 * x[:, 0] - 0.3 * x[:, 1] + 0.4 * x[:, 2]
    y = np.empty((ns, 2))
    y[:, 0] = (scipy.signal.lfilter([0.5, 0.3, -0.2], [1.0], x[:, 0])
               + scipy.signal.lfilter([0.0, 1.2], [1.0], x[:, 1])
               + 0.05 * rng.normal(0.0, 1.0, ns))
    y[:, 1] = 2.0 * x[:, 2] - x[:, 0] + 0.1 * rng.normal(0.0, 1.0, ns)
    return x, y


def main():
    rng = np.random.default_rng(1231)
    with open(os.path.join(HERE, "mimo.txt"), "w") as out:
        out.write("# written by make_mimo_golden.py\n")
        # 1100 samples at nfft 32 and overlap 0.5: 67 blocks, two whole batches and three.
        for name, ns, nfft, overlap, window in [("even_hann", 1100, 32, 0.5, "hann"),
                                                ("odd_hamming", 300, 15, 0.25, "hamming")]:
            x, y = recording(rng, ns)
            z = np.hstack([x, y])
            G, navg = cross_spectra(z, nfft, overlap, window)
            M = x.shape[1]
            H = solve(G[:, :M, :M], G[:, :M, M:])
            total, sources = contributions(G[:, :M, :M], H)
            out.write(f"case {name}\ntext window {window}\n")
            out.write(f"scalar fs {FS}\nscalar nfft {nfft}\nscalar overlap {overlap}\n")
            out.write(f"scalar navg {navg}\nscalar inputs {M}\n")
            write_array(out, "z", z)
            write_array(out, "G", G)
            write_array(out, "H", H)
            write_array(out, "measured", np.einsum("knn->kn", G[:, M:, M:]).real)
            write_array(out, "total", total)
            write_array(out, "sources", sources)

        # Transfer path analysis: 2 inputs, 3 indicators, 2 targets, nfft 16 (9 lines), with
        # one line of H_a all zero and one with linearly dependent rows.
        nfft, ns, M, K, N = 16, 400, 2, 3, 2
        nf = nfft // 2 + 1
        H_a = rng.normal(size=(nf, M, K)) + 1j * rng.normal(size=(nf, M, K))
        H_a[5] = 0
        H_a[7, 1] = 3 * H_a[7, 0]
        H_y = rng.normal(size=(nf, M, N)) + 1j * rng.normal(size=(nf, M, N))
        op = rng.normal(0.0, 1.0, (ns, K + N))
        op[:, 1] += 0.5 * op[:, 0]
        G_op, navg_op = cross_spectra(op, nfft, 0.5, "hann")
        T = np.linalg.pinv(H_a, rcond=1e-15)  # K x M per line
        Gxx = np.conj(np.swapaxes(T, 1, 2)) @ G_op[:, :K, :K] @ T
        total, sources = contributions(Gxx, H_y)
        s = np.linalg.svd(H_a, compute_uv=False)
        with np.errstate(divide="ignore", invalid="ignore"):
            condition = np.where(s[:, -1] > 0, s[:, 0] / s[:, -1], np.inf)
        out.write("case tpa\ntext window hann\n")
        out.write(f"scalar fs {FS}\nscalar nfft {nfft}\nscalar overlap 0.5\n")
        out.write(f"scalar navg_op {navg_op}\nscalar inputs {M}\nscalar indicators {K}\n")
        write_array(out, "op", op)
        write_array(out, "H_a", H_a)
        write_array(out, "H_y", H_y)
        write_array(out, "inputs", np.einsum("kmm->km", Gxx).real)
        write_array(out, "measured", np.einsum("knn->kn", G_op[:, K:, K:]).real)
        write_array(out, "total", total)
        write_array(out, "sources", sources)
        # The reader takes no "inf": -1 stands for an infinite condition number.
        write_array(out, "condition", np.where(np.isinf(condition), -1.0, condition))


if __name__ == "__main__":
    main()
