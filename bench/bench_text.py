"""Array text and files of tamvex_numpy against float64's in one run: the
best of `repeats` times of each step on n square roots (float128 with a
full trailing part, and float64), and the element-by-element Python loop
that array text used to be.

    PYTHONPATH=<build>/python:<build>/python/numpy python3 bench/bench_text.py [n] [repeats]
"""

import os
import sys
import tempfile
import time

import numpy as np

import tamvex_numpy as tn


def best(f, repeats):
    times = []
    for _ in range(repeats):
        t = time.perf_counter()
        f()
        times.append(time.perf_counter() - t)
    return min(times)


def main():
    n = int(sys.argv[1]) if len(sys.argv) > 1 else 100000
    repeats = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    dtype = np.dtype(tn.float128)
    a = np.sqrt(np.arange(1, n + 1).astype(dtype))
    f = np.sqrt(np.arange(1, n + 1, dtype=np.float64))
    S = np.dtypes.StringDType()
    texts, ftexts = tn.to_text(a), f.astype(S)
    path = tempfile.mkdtemp()
    rows = [
        ("to_text(a) -> 'U'", lambda: tn.to_text(a), lambda: f.astype(S).astype("U32")),
        ("a.astype(StringDType)", lambda: a.astype(S), lambda: f.astype(S)),
        ("a.astype('U')", lambda: a.astype("U"), lambda: f.astype("U")),
        ("Python loop (before)", lambda: np.array([tn._core._to_text(v, None) for v in a.reshape(-1)], dtype=str), None),
        ("from_text('U' texts)", lambda: tn.from_text(texts), lambda: ftexts.astype(np.float64)),
        ("Python loop (before)", lambda: np.array([tn._core._from_text(str(t), False) for t in texts.reshape(-1)],
                                                  dtype=dtype), None),
        ("savetxt", lambda: tn.savetxt(os.path.join(path, "a.txt"), a),
         lambda: np.savetxt(os.path.join(path, "f.txt"), f, fmt="%.17g")),
        ("loadtxt", lambda: tn.loadtxt(os.path.join(path, "a.txt")), lambda: np.loadtxt(os.path.join(path, "f.txt"))),
        ("save + load (.npy)", lambda: (tn.save(os.path.join(path, "a.npy"), a), tn.load(os.path.join(path, "a.npy"))),
         lambda: (np.save(os.path.join(path, "f.npy"), f), np.load(os.path.join(path, "f.npy")))),
    ]
    print("n = %d, best of %d, numpy %s" % (n, repeats, np.__version__))
    print("| step | float128 (ms) | float64 (ms) | ratio |")
    print("|---|---:|---:|---:|")
    for name, ours, peer in rows:
        t = best(ours, repeats)
        p = best(peer, repeats) if peer else None
        print("| %s | %.1f | %s | %s |" % (name, 1e3 * t, "%.1f" % (1e3 * p) if p else "-",
                                          "%.2f" % (t / p) if p else "-"))


if __name__ == "__main__":
    main()
