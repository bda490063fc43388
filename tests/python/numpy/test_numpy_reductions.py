"""Reductions, scans, sorting and products in their documented order, rebuilt
from the scalar operations of the module tamvex:
  sum / prod / cumsum / cumprod: sequential in index order from the first
    element (from `initial` when given); an empty sum is +0, product 1;
  max / min: maximum / minimum folded in index order from the first element;
  argmax / argmin: the first extreme element, or the first NaN;
  matmul / vecdot: acc = +0, then acc = acc + a_k * b_k in k order (vecdot
    conjugates a_k for complex128).
The results do not depend on numpy's buffer size, on the layout or on
threads."""

import functools
import random
import threading

import numpy as np
import pytest

import tamvex
import tamvex_numpy as tn
from numpy_helpers import EDGE_PAIRS, C, F, bits, complex_array, operands, random_pairs, real_array, \
    scalar_bits


def fold(op, xs, start=None):
    acc = xs[0] if start is None else op(start, xs[0])
    out = [acc]
    for x in xs[1:]:
        acc = op(acc, x)
        out.append(acc)
    return out


def mixed(seed, n):
    rng = random.Random(seed)
    # Magnitudes over many binades, so that the order of the additions
    # changes the bits.
    return real_array(random_pairs(rng, n, -40, 40))


@pytest.mark.parametrize("n", [1, 7, 1000, 20000])
def test_sum_prod_cumsum_are_sequential(n):
    a = mixed(13, n)
    xs = list(a)
    assert scalar_bits(np.sum(a)) == scalar_bits(fold(lambda x, y: x + y, xs)[-1])
    assert bits(np.cumsum(a)) == [scalar_bits(v) for v in fold(lambda x, y: x + y, xs)]
    p = real_array(random_pairs(random.Random(14), n, -1, 1))
    assert scalar_bits(np.prod(p)) == scalar_bits(fold(lambda x, y: x * y, list(p))[-1])
    # Strided and reversed views reduce in their own index order.
    assert scalar_bits(np.sum(a[::-3])) == scalar_bits(fold(lambda x, y: x + y, xs[::-3])[-1])


def test_sum_with_initial_and_empty():
    a = mixed(15, 50)
    start = F("0.1")
    assert scalar_bits(np.add.reduce(a, initial=start)) == \
        scalar_bits(fold(lambda x, y: x + y, list(a), start)[-1])
    assert scalar_bits(np.sum(a[:0])) == scalar_bits(F(0.0))
    assert scalar_bits(np.prod(a[:0])) == scalar_bits(F(1.0))
    with pytest.raises(ValueError):
        np.max(a[:0])


def test_sums_along_axes_and_with_a_buffered_cast():
    a = mixed(16, 600).reshape(20, 30)
    rows = [list(r) for r in a]
    want0 = [fold(lambda x, y: x + y, [r[j] for r in rows])[-1] for j in range(30)]
    want1 = [fold(lambda x, y: x + y, r)[-1] for r in rows]
    assert bits(np.sum(a, axis=0)) == [scalar_bits(v) for v in want0]
    assert bits(np.sum(a, axis=1)) == [scalar_bits(v) for v in want1]
    assert bits(np.sum(a.T, axis=1)) == [scalar_bits(v) for v in want0]
    # float64 input summed in float128: each element converted exactly,
    # then added in index order, across numpy's buffer chunks.
    rng = random.Random(17)
    d = np.array([rng.uniform(-1, 1) * 10.0 ** (k % 30) for k in range(30000)])
    got = np.sum(d, dtype=tn.Float128DType)
    assert scalar_bits(got) == scalar_bits(fold(lambda x, y: x + y, [F(float(v)) for v in d])[-1])


def test_sums_over_several_axes_follow_memory_order():
    a = mixed(33, 600)
    for m in (a.reshape(20, 30), np.asfortranarray(a.reshape(20, 30)), a.reshape(20, 30).T,
              a.reshape(4, 5, 30).transpose(1, 0, 2), a.reshape(20, 30)[::2, ::-1]):
        order = list(m.ravel(order="K"))
        assert scalar_bits(np.sum(m)) == scalar_bits(fold(lambda x, y: x + y, order)[-1])
        assert scalar_bits(np.mean(m)) == scalar_bits(np.sum(m) / F(float(m.size)))
    c = a.reshape(20, 30)
    assert scalar_bits(np.sum(c)) == scalar_bits(fold(lambda x, y: x + y, list(a))[-1])   # index order
    p = real_array(random_pairs(random.Random(34), 60, -1, 1)).reshape(6, 10)
    assert scalar_bits(np.prod(p)) == scalar_bits(fold(lambda x, y: x * y, list(p.ravel()))[-1])


def test_complex_sum_and_prod():
    z = complex_array([(*p, *q) for p, q in zip(random_pairs(random.Random(18), 300),
                                                  random_pairs(random.Random(19), 300))])
    zs = list(z)
    assert scalar_bits(np.sum(z)) == scalar_bits(fold(lambda x, y: x + y, zs)[-1])
    assert bits(np.cumprod(z[:40])) == [scalar_bits(v) for v in fold(lambda x, y: x * y, zs[:40])]
    # Over several axes at once: in the order of ravel(order='K').
    m = z[:60].reshape(6, 10)
    for view in (m, m.T, m[::2, ::-3]):
        flat = list(view.ravel(order="K"))
        assert scalar_bits(np.sum(view)) == scalar_bits(fold(lambda x, y: x + y, flat)[-1])
        assert scalar_bits(np.prod(view[:2])) == scalar_bits(fold(lambda x, y: x * y, list(view[:2].ravel(order="K")))[-1])
        assert scalar_bits(np.mean(view)) == scalar_bits(fold(lambda x, y: x + y, flat)[-1] / len(flat))


def numpy_max(x, y):
    if tamvex.isnan(x):
        return x
    if tamvex.isnan(y):
        return y
    return x if x > y else y


def numpy_min(x, y):
    if tamvex.isnan(x):
        return x
    if tamvex.isnan(y):
        return y
    return x if x < y else y


def first_index(xs, better):
    best = 0
    for i, x in enumerate(xs):
        if tamvex.isnan(x):
            return i
        if better(x, xs[best]):
            best = i
    return best


@pytest.mark.parametrize("with_nan", [False, True])
def test_max_min_argmax_argmin(with_nan):
    pairs = random_pairs(random.Random(20), 500)
    pairs[17] = pairs[300] = (1e9, 1e-8)   # a repeated maximum: the first one counts
    if with_nan:
        pairs[123] = (float("nan"), 0.0)
    a = real_array(pairs)
    xs = list(a)
    assert scalar_bits(np.max(a)) == scalar_bits(fold(numpy_max, xs)[-1])
    assert scalar_bits(np.min(a)) == scalar_bits(fold(numpy_min, xs)[-1])
    assert np.argmax(a) == first_index(xs, lambda x, b: x > b)
    assert np.argmin(a) == first_index(xs, lambda x, b: x < b)


def test_sort_and_argsort():
    pairs = random_pairs(random.Random(21), 300) + EDGE_PAIRS
    a = real_array(pairs)
    s = np.sort(a)
    vals = list(s)
    nan_count = sum(tamvex.isnan(x) for x in a)
    assert all(tamvex.isnan(x) for x in vals[len(vals) - nan_count:])
    ordered = vals[:len(vals) - nan_count]
    assert all(x <= y for x, y in zip(ordered, ordered[1:]))
    # The sorted array holds exactly the elements of a (as multisets of bits).
    assert sorted(map(str, bits(s))) == sorted(map(str, bits(a)))
    idx = np.argsort(a, kind="stable")
    assert sorted(idx.tolist()) == list(range(len(a)))
    assert all(not (a[j] < a[i]) for i, j in zip(idx, idx[1:]))


def dot(xs, ys, conj=False):
    acc = C(0.0, 0.0) if isinstance(xs[0], (C, tn.complex128)) else F(0.0)
    for x, y in zip(xs, ys):
        if conj:
            x = tn.complex128(x.real, -x.imag)
        acc = acc + x * y
    return acc


def test_matmul_and_vecdot_real():
    A = mixed(22, 5 * 7).reshape(5, 7)
    B = mixed(23, 7 * 3).reshape(7, 3)
    want = [[scalar_bits(dot(list(A[i]), list(B[:, j]))) for j in range(3)] for i in range(5)]
    got = bits(A @ B)
    assert got == [w for row in want for w in row]
    # Transposed (strided) operands, stacked matrices.
    got_t = bits((B.T @ A.T).T.copy())
    assert got_t == [scalar_bits(dot(list(B[:, j]), list(A[i]))) for i in range(5) for j in range(3)]
    S = np.stack([A, A[::-1]])
    assert bits(S @ B)[:15] == got
    v, w = mixed(24, 40), mixed(25, 40)
    assert scalar_bits(np.vecdot(v, w)) == scalar_bits(dot(list(v), list(w)))
    assert scalar_bits(np.matmul(v, w)) == scalar_bits(dot(list(v), list(w)))


def test_matmul_and_vecdot_complex():
    def zs(seed, n):
        return complex_array([(*p, *q) for p, q in zip(random_pairs(random.Random(seed), n),
                                                      random_pairs(random.Random(seed + 100), n))])
    A, B = zs(26, 12).reshape(3, 4), zs(27, 8).reshape(4, 2)
    want = [scalar_bits(dot(list(A[i]), list(B[:, j]))) for i in range(3) for j in range(2)]
    assert bits(A @ B) == want
    v, w = zs(28, 9), zs(29, 9)
    assert scalar_bits(np.vecdot(v, w)) == scalar_bits(dot(list(v), list(w), conj=True))


@pytest.mark.skipif(tuple(int(p) for p in np.__version__.split(".")[:2]) < (2, 6),
                    reason="np.dot refuses new DTypes before numpy 2.6")
def test_dot_gives_the_bits_of_matmul():
    A = mixed(32, 5 * 7).reshape(5, 7)
    B = mixed(33, 7 * 3).reshape(7, 3)
    Z = A.astype(tn.complex128) * tn.complex128(F(0.5), F(-1.25))
    for p, q in [(A, B), (A[0], B), (A, B[:, 0]), (Z, Z.T)]:
        assert bits(np.dot(p, q)) == bits(p @ q)
    for p, q in [(A[0], A[1]), (Z[1], Z[2])]:
        assert scalar_bits(np.dot(p, q)) == scalar_bits(p @ q)


def test_threads_share_arrays_and_give_the_same_bits():
    a = mixed(30, 4000)
    b = mixed(31, 4000)
    want = (bits(np.exp(a[:500])), bits(a * b), scalar_bits(np.sum(a)), bits(a[:64].reshape(8, 8) @ b[:64].reshape(8, 8)))
    results = []

    def work():
        for _ in range(5):
            results.append((bits(np.exp(a[:500])), bits(a * b), scalar_bits(np.sum(a)),
                            bits(a[:64].reshape(8, 8) @ b[:64].reshape(8, 8))))

    threads = [threading.Thread(target=work) for _ in range(4)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert len(results) == 20 and all(r == want for r in results)


def test_complex_sort_is_lexicographic_with_nan_last():
    rng = random.Random(32)
    vals = [complex(rng.choice([-1.0, 0.0, 1.0, 2.0]), rng.choice([-1.0, 0.5, 3.0])) for _ in range(60)]
    vals += [complex(float("nan"), 0.0), complex(1.0, float("nan"))]
    z = np.array(vals).astype(tn.complex128)
    got = np.sort(z).astype(np.complex128).tolist()
    finite = sorted((v for v in vals if v == v), key=lambda v: (v.real, v.imag))
    assert got[:len(finite)] == finite
    tail = got[len(finite):]
    assert len(tail) == 2 and all(v != v for v in tail)
    # As numpy: a NaN imaginary part only sorts before a NaN real part.
    assert tail[0].real == 1.0 and tail[1].real != tail[1].real
    assert np.sort(np.array(vals))[len(finite)].real == tail[0].real
