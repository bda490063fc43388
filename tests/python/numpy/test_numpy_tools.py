"""The tools users reach for with float128 / complex128 arrays: pandas,
dask.array (threaded scheduler and dask.distributed with two worker
processes), matplotlib (Agg) and scipy.  Each package's cases run in a
child process (a crash fails one test), skipped where the package is not
installed.  A case prints "ok" when it gives the very bits numpy gives on
the same operands (or, for the float64 tools, the float64 answer), "wrong"
when it does not, or the name of the exception it raises (TypeError for any
subclass).  imshow keeps the array and draws it through its float64
cast.  EXPECTED records every case's outcome; those that raise say why
in a comment: mostly numpy's ufuncs refusing the dtype instance as `dtype=`
("Cannot pass a new user DType instance"), which these libraries pass to
their sums.  The one "wrong", pandas' round before numpy 2.4 (the dtype's
kind is '\0' there, and pandas copies a column it takes for non-numeric),
and the one crash, numpy 2.2's cumsum with the dtype (not run there), are
numpy's and pandas' to mend, and the README says so."""

import importlib.util
import textwrap

import numpy as np
import pytest

import tamvex_numpy as tn

from numpy_helpers import run_child

PRELUDE = textwrap.dedent("""
    import io, warnings
    import numpy as np
    import tamvex_numpy as tn
    DT = np.dtype(tn.float128)
    x = tn.from_text(["0.1", "0.3333333333333333333333333333333", "2", "-1.5", "1e-30", "7", "-0.25", "3"])

    def same(got, want):
        got, want = np.asarray(got), np.asarray(want)
        return got.dtype == want.dtype and got.shape == want.shape and (
            np.ascontiguousarray(got).view(np.uint64) == np.ascontiguousarray(want).view(np.uint64)).all()

    def check(label, fn):
        try:
            outcome = "ok" if fn() else "wrong"
        except TypeError:
            outcome = "TypeError"
        except Exception as e:
            outcome = type(e).__name__
        print(label, outcome, flush=True)
""")

CASES = {
    "pandas": ("pandas", """
        import pandas as pd
        s = pd.Series(x, name="a")
        check("dtype", lambda: s.dtype == DT and same(s.to_numpy(), x))
        check("add", lambda: same((s + s).to_numpy(), x + x) and same((s * 0.5 + 1).to_numpy(), x * 0.5 + 1))
        check("cumsum", lambda: same(s.cumsum().to_numpy(), np.cumsum(x)))
        check("min_max", lambda: same(s.min(), x.min()) and same(s.max(), x.max()))
        check("round", lambda: same(s.round(3).to_numpy(), np.round(x, 3)))
        check("sort", lambda: same(s.sort_values().to_numpy(), np.sort(x)))
        check("fillna_clip_diff", lambda: same(s.where(s > 0).fillna(1).to_numpy(), np.where(x > 0, x, 1).astype(DT))
              and same(s.clip(0, 1).to_numpy(), np.minimum(np.maximum(x, 0), 1)) and same(s.diff().to_numpy()[1:], np.diff(x)))
        check("sum", lambda: same(s.sum(), x.sum()))
        check("mean", lambda: same(s.mean(), np.mean(x)))
        check("std", lambda: same(s.std(), np.std(x, ddof=1)))
        check("describe", lambda: s.describe() is not None)
        frame = pd.DataFrame({"a": x, "g": [1, 1, 1, 1, 2, 2, 2, 2]})
        check("groupby_sum_runs", lambda: same(frame.groupby("g").sum()["a"].to_numpy(),
                                               np.array([x[:4].sum(), x[4:].sum()])))
        frame["g"] = [1, 2] * 4
        check("groupby_sum_mixed", lambda: same(frame.groupby("g").sum()["a"].to_numpy(),
                                                np.array([x[::2].sum(), x[1::2].sum()])))
        text = s.to_csv(index=False)
        check("to_csv", lambda: text.splitlines() == ["a"] + tn.to_text(x).tolist())
        check("read_csv_str", lambda: same(pd.read_csv(io.StringIO(text), dtype={"a": str})["a"].astype(DT).to_numpy(), x))
        # pandas' parser reads every kind 'f' dtype (np.longdouble too) as
        # float64 and casts: dtype=DT gives the float64 values.
        check("read_csv_dtype_via_float64", lambda: same(pd.read_csv(io.StringIO(text), dtype={"a": DT})["a"].to_numpy(),
                                                         x.astype(np.float64).astype(DT)))
    """),
    "dask": ("dask", """
        import dask, dask.array as da
        dask.config.set(scheduler="threads")
        d = da.from_array(x, chunks=3)
        check("zeros", lambda: same(da.zeros(5, dtype=tn.float128, chunks=2).compute(), np.zeros(5, dtype=DT)))
        check("elementwise", lambda: same((d * d + 1).compute(), x * x + 1) and same(np.sqrt(abs(d)).compute(), np.sqrt(abs(x))))
        check("map_blocks", lambda: same(d.map_blocks(lambda b: b / 3).compute(), x / 3))
        check("rechunk", lambda: same(d.rechunk(5)[::-1].compute(), x[::-1]))
        check("min_max", lambda: same(d.min().compute(), x.min()) and same(d.max().compute(), x.max()))
        check("argmax", lambda: d.argmax().compute() == x.argmax())
        check("sum", lambda: d.sum().compute() is not None)
        check("prod", lambda: d.prod().compute() is not None)
        check("std", lambda: d.std().compute() is not None)
        check("mean", lambda: d.mean().compute() is not None)
        if np.__version__.startswith("2.2."):
            print("cumsum crash", flush=True)       # numpy 2.2's np.cumsum(dtype=the dtype) dies
        else:
            check("cumsum", lambda: d.cumsum(axis=0).compute() is not None)
        check("matmul", lambda: (d.reshape(2, 4) @ d.reshape(4, 2)).compute() is not None)
    """),
    "distributed": ("distributed", """
        import dask.array as da
        from distributed import Client, LocalCluster
        with LocalCluster(n_workers=2, threads_per_worker=1, processes=True, dashboard_address=None) as cluster, \\
                Client(cluster) as client:
            d = da.from_array(x, chunks=2)
            check("workers", lambda: len(client.scheduler_info()["workers"]) == 2)
            check("elementwise", lambda: same(client.compute(d * 3 - 1).result(), x * 3 - 1))
            check("map_blocks", lambda: same(client.compute(d.map_blocks(np.sqrt)).result()[[1, 2, 5]],
                                             np.sqrt(x[[1, 2, 5]])))
            check("min", lambda: same(client.compute(d.min()).result(), x.min()))
    """),
    "matplotlib": ("matplotlib", """
        import matplotlib
        matplotlib.use("Agg")
        import matplotlib.pyplot as plt
        warnings.simplefilter("ignore", UserWarning)        # imshow says it casts to float64
        f = x.astype(np.float64)
        check("plot", lambda: (plt.plot(x, x * x)[0].get_xydata() == np.c_[f, (x * x).astype(np.float64)]).all())
        check("scatter", lambda: (plt.scatter(x, x).get_offsets() == np.c_[f, f]).all())
        check("imshow", lambda: same(plt.imshow(x.reshape(2, 4)).get_array(), x.reshape(2, 4)))
        check("savefig", lambda: plt.savefig(io.BytesIO(), format="png") is None)
        check("hist", lambda: plt.hist(x, bins=3) is not None)
    """),
    "scipy": ("scipy", """
        import scipy.integrate, scipy.optimize
        check("quad", lambda: abs(scipy.integrate.quad(lambda t: tn.float128(t) ** 2, 0, 1)[0] - 1 / 3) < 1e-15)
        check("brentq", lambda: abs(scipy.optimize.brentq(lambda t: tn.float128(t) ** 2 - 2, 0, 2) - 2 ** 0.5) < 1e-11)
        root = scipy.optimize.newton(lambda t: t * t - 2, tn.float128(1))
        check("newton", lambda: type(root) is tn.float128 and abs(root * root - 2) < 1e-15)
        check("minimize_scalar", lambda: abs(scipy.optimize.minimize_scalar(lambda t: (tn.float128(t) - 0.5) ** 2).x
                                             - 0.5) < 1e-8)
        check("fsolve", lambda: scipy.optimize.fsolve(lambda v: v * v - 2, np.ones(1, dtype=DT)) is not None)
    """),
}

# "Cannot pass a new user DType instance": numpy's ufuncs refuse the dtype
# instance as dtype=, which pandas' and dask's reductions pass (dask's mean
# meets it while computing its metadata and raises IndexError on what it got
# back); np.histogram (plt.hist) the same.
REFUSED = "TypeError"
# pandas takes a column for numeric by its dtype's kind: 'f' from numpy 2.4.
NUMERIC = np.dtype(tn.float128).kind == "f"
EXPECTED = {
    "pandas": {"dtype": "ok", "add": "ok", "cumsum": "ok", "min_max": "ok", "round": "ok" if NUMERIC else "wrong", "sort": "ok",
               "fillna_clip_diff": "ok" if NUMERIC else "NotImplementedError",
               "sum": REFUSED, "mean": REFUSED, "std": REFUSED, "describe": REFUSED,
               "groupby_sum_runs": "ok" if NUMERIC else "TypeError",
               "groupby_sum_mixed": "TypeError",    # pandas' compiled groupby has no loop for the dtype
               "to_csv": "ok", "read_csv_str": "ok", 
               "read_csv_dtype_via_float64": "ok" if NUMERIC else "TypeError"},
    "dask": {"zeros": "ok", "elementwise": "ok", "map_blocks": "ok", "rechunk": "ok", "min_max": "ok",
             "argmax": "ok", "sum": REFUSED, "prod": REFUSED, "std": REFUSED, "mean": "IndexError",
             # np.cumsum(dtype=the dtype): "Invalid data-type for array"
             "cumsum": "crash" if np.__version__.startswith("2.2.") else "ValueError",
             "matmul": REFUSED},
    "distributed": {"workers": "ok", "elementwise": "ok", "map_blocks": "ok", "min": "ok"},
    "matplotlib": {"plot": "ok", "scatter": "ok", "imshow": "ok", "savefig": "ok", "hist": REFUSED},
    "scipy": {"quad": "ok", "brentq": "ok", "newton": "ok", "minimize_scalar": "ok",
              "fsolve": "TypeError"},               # MINPACK casts to float64 with casting='safe'
}


@pytest.mark.parametrize("case", sorted(CASES))
def test_tool_gives_numpys_bits_or_raises(case):
    package, code = CASES[case]
    if importlib.util.find_spec(package) is None:
        pytest.skip(package + " is not installed")
    r = run_child(PRELUDE + textwrap.dedent(code), timeout=120)
    assert r.returncode == 0, r.stderr[-3000:]
    print(r.stdout)
    lines = dict(line.split(" ", 1) for line in r.stdout.splitlines() if line.count(" ") == 1)
    assert lines == EXPECTED[case]
