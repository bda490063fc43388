"""matmul and vecdot on the thread pool (tamvex_parallel.hpp): the bits of
one thread for every thread count, layout and caller, rebuilt from the
scalar operations of the module tamvex (acc = +0, then acc + a_k * b_k in k
order); the thread count from set_num_threads and the environment; the
floating-point flags as float64's loops raise them."""

import math
import os
import random
import threading

import numpy as np
import pytest

import tamvex_numpy as tn
from numpy_helpers import EDGE_PAIRS, C, F, bits, complex_array, random_pairs, real_array, run_child

ALL = os.cpu_count() or 1
COUNTS = sorted({1, 2, 3, ALL})


def mixed(seed, n):
    # Magnitudes over many binades, so that another order of the additions
    # would change the bits.
    return real_array(random_pairs(random.Random(seed), n, -40, 40))


def mixed_complex(seed, n):
    return complex_array([(*p, *q) for p, q in zip(random_pairs(random.Random(seed), n, -40, 40),
                                                  random_pairs(random.Random(seed + 1), n, -40, 40))])


def dot(xs, ys, conj=False):
    acc = C(0.0, 0.0) if isinstance(xs[0], (C, tn.complex128)) else F(0.0)
    for x, y in zip(xs, ys):
        if conj:
            x = tn.complex128(x.real, -x.imag)
        acc = acc + x * y
    return acc


@pytest.fixture
def threads():
    """Sets the thread count for the test and restores it after."""
    before = tn.get_num_threads()
    yield tn.set_num_threads
    tn.set_num_threads(before)


def with_edges(a):
    """a with its first row holding special pairs (NaN, infinities, huge,
    subnormal), so that the special path of the sums runs in some blocks."""
    a = a.copy()
    row = real_array(EDGE_PAIRS[:a.shape[1]] * (1 + a.shape[1] // len(EDGE_PAIRS)))[:a.shape[1]]
    a[0] = row.astype(a.dtype)
    return a


# Each large enough for every thread of the pool: one matrix by blocks of
# rows (n >= m) or of columns, matrix x vector, vector x matrix, a stack by
# ranges of the stack, strided operands, complex.
def real_cases():
    A = with_edges(mixed(1, 60 * 100).reshape(60, 100))
    B = mixed(2, 100 * 90).reshape(100, 90)
    W = mixed(3, 100 * 400).reshape(100, 400)
    v = mixed(4, 100)
    M = mixed(5, 6000 * 100).reshape(6000, 100)
    S = mixed(6, 32 * 20 * 30).reshape(32, 20, 30)
    T = mixed(7, 32 * 30 * 25).reshape(32, 30, 25)
    return {"rows": (A, B), "columns": (A[:5], W), "matrix_vector": (M, v), "vector_matrix": (v, W),
            "stack": (S, T), "strided": (B.T, A.T[:, ::2])}


def complex_cases():
    A = mixed_complex(10, 40 * 60).reshape(40, 60)
    B = mixed_complex(12, 60 * 50).reshape(60, 50)
    return {"complex": (A, B), "complex_strided": (B.T, A.T)}


def element_chain(a, b, index):
    """The scalar chain of one element of a @ b (numpy's matmul rules for 1-D
    operands and stacks)."""
    if a.ndim == 1:
        return dot(list(a), list(b[:, index[0]]))
    if b.ndim == 1:
        return dot(list(a[index[0]]), list(b))
    *t, i, j = index
    return dot(list(a[tuple(t) + (i,)]), list(b[tuple(t) + (slice(None), j)]))


@pytest.mark.parametrize("name", list(real_cases()) + list(complex_cases()))
@pytest.mark.filterwarnings("ignore:invalid value:RuntimeWarning", "ignore:overflow:RuntimeWarning")
def test_matmul_has_the_bits_of_one_thread(name, threads):
    a, b = {**real_cases(), **complex_cases()}[name]
    results = []
    for t in COUNTS:
        threads(t)
        results.append(bits(a @ b))
    assert all(r == results[0] for r in results[1:])
    c = a @ b
    rng = random.Random(name)
    for _ in range(12):
        index = tuple(rng.randrange(d) for d in c.shape)
        want = np.empty(1, dtype=c.dtype)
        want[0] = element_chain(a, b, index)
        assert bits(c[index[:-1] + (slice(index[-1], index[-1] + 1),)]) == bits(want), (name, index)
    if name == "rows":   # the special pairs of the first row reached the results
        assert any(x[0] == "nan" for x in bits(c[0]))


@pytest.mark.parametrize("kind", ["real", "complex"])
def test_vecdot_has_the_bits_of_one_thread(kind, threads):
    if kind == "real":
        a, b = mixed(20, 5000 * 100).reshape(5000, 100), mixed(21, 100)
    else:
        a, b = mixed_complex(22, 2000 * 60).reshape(2000, 60), mixed_complex(24, 60)
    results = []
    for t in COUNTS:
        threads(t)
        results.append(bits(np.vecdot(a, b)))
    assert all(r == results[0] for r in results[1:])
    got = np.vecdot(a, b)
    for i in random.Random(kind).sample(range(a.shape[0]), 10):
        want = np.empty(1, dtype=got.dtype)
        want[0] = dot(list(a[i]), list(b), conj=kind == "complex")
        assert bits(got[i:i + 1]) == bits(want)


def test_concurrent_callers_get_the_bits_of_one_thread(threads):
    """Callers on their own threads while the pool is busy: each of them
    either has the pool or runs alone, with the same results."""
    a, b = real_cases()["rows"]
    threads(1)
    want = bits(a @ b)
    threads(ALL)
    got, errors = [], []

    def work():
        try:
            for _ in range(3):
                got.append(bits(a @ b))
        except Exception as e:   # reported below, not lost in the thread
            errors.append(e)

    workers = [threading.Thread(target=work) for _ in range(6)]
    for w in workers:
        w.start()
    for w in workers:
        w.join()
    assert not errors and len(got) == 18
    assert all(g == want for g in got)


def test_set_num_threads_and_its_default(threads):
    threads(3)
    assert tn.get_num_threads() == 3
    threads(1)
    assert tn.get_num_threads() == 1
    threads(0)   # back to the environment's default
    assert tn.get_num_threads() >= 1


@pytest.mark.parametrize("env, want", [
    ({"TAMVEX_NUM_THREADS": "3", "OMP_NUM_THREADS": "5"}, 3),
    ({"OMP_NUM_THREADS": "5,2"}, 5),
    ({"TAMVEX_NUM_THREADS": "0", "OMP_NUM_THREADS": "2"}, 2),
    ({"TAMVEX_NUM_THREADS": "many"}, ALL),
])
def test_thread_count_from_the_environment(env, want):
    code = ("import os\n"
            "for k in ('TAMVEX_NUM_THREADS', 'OMP_NUM_THREADS'):\n"
            "    os.environ.pop(k, None)\n"
            "os.environ.update(%r)\n"
            "import tamvex_numpy as tn\n"
            "print(tn.get_num_threads())\n" % env)
    r = run_child(code)
    assert r.returncode == 0, r.stderr
    assert int(r.stdout) == want


def test_a_forked_child_has_a_pool_of_its_own():
    code = """
import os, random
import numpy as np
import tamvex_numpy as tn
from numpy_helpers import bits, random_pairs, real_array
a = real_array(random_pairs(random.Random(1), 200 * 200)).reshape(200, 200)
tn.set_num_threads(4)
want = bits(a @ a)
pid = os.fork()
if pid == 0:
    os._exit(0 if bits(a @ a) == want else 3)
_, status = os.waitpid(pid, 0)
print(os.waitstatus_to_exitcode(status))
"""
    r = run_child(code, timeout=120)
    assert r.returncode == 0, r.stderr
    assert r.stdout.strip() == "0"


INF, NAN = math.inf, math.nan
# Products whose flags are numpy's own (float64 for float128, numpy's
# complex128 for complex128).
FLAG_CASES = [
    ([[1.5e308]], [[1e-10]]),               # the product's error term overflows, the product does not
    ([[1e308, 1e308]], [[10.0], [10.0]]),   # products overflow
    ([[1e308, 1e308]], [[1.0], [1.0]]),     # the sum overflows
    ([[INF, 1.0]], [[0.0], [1.0]]),         # inf * 0
    ([[INF, -INF]], [[1.0], [1.0]]),        # inf - inf
    ([[NAN, 1.0]], [[1.0], [1.0]]),         # a NaN operand raises nothing
    ([[INF]], [[2.0]]),                     # an infinite operand neither (complex: inf * 0 in the parts)
    ([[1e-300]], [[1e-10]]),                # a subnormal result
]
PRODUCTS = {"matmul": np.matmul, "vecdot": lambda x, y: np.vecdot(x[0], y[:, 0])}


def outcome(f, a, b):
    """The first error np.errstate(all='raise') reports for f(a, b), or None."""
    with np.errstate(all="raise"):
        try:
            f(a, b)
            return None
        except FloatingPointError as e:
            return str(e).split()[0]


@pytest.mark.parametrize("a, b", FLAG_CASES)
@pytest.mark.parametrize("dtype, model", [(tn.float128, np.float64), (tn.complex128, np.complex128)])
def test_flags_are_numpys(a, b, dtype, model):
    a, b = np.array(a), np.array(b)
    for name, f in PRODUCTS.items():
        want = outcome(f, a.astype(model), b.astype(model))
        assert outcome(f, a.astype(dtype), b.astype(dtype)) == want, name
        assert outcome(f, a.astype(model), b.astype(model)) == want   # no flag left behind


@pytest.mark.parametrize("dtype", [tn.float128, tn.complex128])
def test_flags_come_from_the_results(dtype):
    """Normal results raise nothing where the products' error terms (or,
    in float64, a product) underflow: the flags are those of the results."""
    a, b = np.array([[1e-300, 3.0]]).astype(dtype), np.array([[1e-300], [0.5]]).astype(dtype)
    for f in PRODUCTS.values():
        assert outcome(f, a, b) is None


def test_flags_of_a_parallel_product_come_from_its_results(threads):
    """The finite product of large operands raises nothing, on any thread
    count, and an overflowing element in a block of a worker is reported."""
    a = mixed(30, 200 * 200).reshape(200, 200) * real_array([(2.0 ** 900, 0.0)])
    b = mixed(31, 200 * 200).reshape(200, 200) * real_array([(2.0 ** -950, 0.0)])
    for t in COUNTS:
        threads(t)
        with np.errstate(all="raise"):
            a @ b
        big = b * real_array([(2.0 ** 1000, 0.0)])   # products up to 2^1030
        with pytest.raises(FloatingPointError, match="overflow"):
            with np.errstate(all="raise"):
                a[::-1] @ big


def test_decompositions_have_the_bits_of_one_thread(threads):
    """Eigen's products inside solve, qr, svd, eig and lstsq (its blocked
    updates) run on the pool: the same bits for every thread count."""
    la = pytest.importorskip("tamvex_numpy.linalg", exc_type=ImportError)
    a = mixed(40, 120 * 120).reshape(120, 120)
    b = mixed(41, 120 * 3).reshape(120, 3)
    calls = [lambda: la.solve(a, b), lambda: la.qr(a)[1], lambda: la.svd(a)[0], lambda: la.eigvals(a[:60, :60]),
             lambda: la.lstsq(a[:, :100], b)[0], lambda: la.inv(a.astype(tn.complex128))]
    results = []
    for t in COUNTS:
        threads(t)
        results.append([bits(f()) for f in calls])
    assert all(r == results[0] for r in results[1:])
