"""Recycled instances of Float128 and Complex128.

Dead instances of exactly Float128 / Complex128 are kept, whole and still
holding their reference to the type, on a short list per class, and the short
path hands them out again as new results (python/fast_path/fast_path_instances.hpp).  Checked
here: results stay right while instances are recycled (against the same
computation through the pybind11 registrations, which never take from the
lists), no two live objects share a value, in-place operators keep their
identity, weak references behave as before, instances that must not be kept
(subclasses, uninitialised instances, weakly referenced ones) are not, and
the lists are emptied and closed at interpreter exit.

Whether an instance was kept is seen from the reference count of its type: a
kept instance holds its type reference, a freed one has given it back.
"""

import random
import sys
import textwrap
import weakref

import pytest

import tamvex
from conftest import RELEASE_CPYTHON, child_output

F, C = tamvex.Float128, tamvex.Complex128

# The lists belong to the short path, and are off where objects carry more
# than a reference count.
pytestmark = pytest.mark.skipif(
    not (tamvex._fast_path and RELEASE_CPYTHON),
    reason="instances are recycled by the short path, on release builds of CPython with the GIL")


class SubF(F):
    pass


class SubC(C):
    pass


def sub_real(x):
    """A SubF with the lanes of x: operations on it take the pybind11 path."""
    s = SubF(0.0)
    s += x
    return s


def same(x, y):
    """x and y are the same value (lane for lane) of the same class."""
    if type(x) is not type(y):
        return False
    if type(x) is C:
        return same(x.real(), y.real()) and same(x.imag(), y.imag())
    if tamvex.isnan(x):
        return bool(tamvex.isnan(y))
    return x == y and str(x) == str(y)


def held_results(n=1000):
    """Live results that take every dead instance off the lists (which hold
    a few hundred at most), so that the lists have room."""
    a, z = F(1.5), C(1.0, 2.0)
    return [(a + a, z * z) for _ in range(n)]


def churn(n=1000):
    """Make and drop results until the lists hold dead instances."""
    a, z = F(1.5), C(1.0, 2.0)
    for _ in range(n):
        a + a
        z * z


third = F(1) / F(3)
reals = [third, -third, F(2.5), F("1e300"), F("-1e-300"), F(3) * F("1e-310"),
         F("inf"), F("nan"), F(7) / F(11)]
complexes = [C(third, -third), C(1.0, 2.0), C(F("1e-200"), F(3)), C(-0.5, 0.25)]

# name: (short path, pybind11 path) on operands x, y.
REAL_OPS = {
    "+": (lambda x, y: x + y, lambda x, y: F.__add__(x, y)),
    "-": (lambda x, y: x - y, lambda x, y: F.__sub__(x, y)),
    "*": (lambda x, y: x * y, lambda x, y: F.__mul__(x, y)),
    "/": (lambda x, y: x / y, lambda x, y: F.__truediv__(x, y)),
    "neg": (lambda x, y: -x, lambda x, y: F.__neg__(x)),
    "sqrt": (lambda x, y: tamvex.sqrt(x), lambda x, y: tamvex.sqrt(sub_real(x))),
    "exp": (lambda x, y: tamvex.exp(x), lambda x, y: tamvex.exp(sub_real(x))),
    "sin": (lambda x, y: tamvex.sin(x), lambda x, y: tamvex.sin(sub_real(x))),
    "atan2": (lambda x, y: tamvex.atan2(x, y),
              lambda x, y: tamvex.atan2(sub_real(x), sub_real(y))),
    "floor": (lambda x, y: tamvex.floor(x), lambda x, y: tamvex.floor(sub_real(x))),
    "new": (lambda x, y: F(2.0), lambda x, y: F(2.0)),
}
COMPLEX_OPS = {
    "+": (lambda x, y: x + y, lambda x, y: C.__add__(x, y)),
    "*": (lambda x, y: x * y, lambda x, y: C.__mul__(x, y)),
    "/": (lambda x, y: x / y, lambda x, y: C.__truediv__(x, y)),
    "sin": (lambda x, y: tamvex.sin(x), lambda x, y: tamvex.sin(SubC(x.real(), x.imag()))),
    "abs": (lambda x, y: tamvex.abs(x), lambda x, y: tamvex.abs(SubC(x.real(), x.imag()))),
    "real": (lambda x, y: x.real(), lambda x, y: x.real()),
}


def test_results_stay_right_while_instances_are_recycled():
    operand_texts = [str(v) for v in reals + complexes]
    rng = random.Random(20261215)
    kept = []          # (result, expected, case) alive over many rounds
    failures = []
    for _ in range(3000):
        for table, values in ((REAL_OPS, reals), (COMPLEX_OPS, complexes)):
            name = rng.choice(sorted(table))
            fast, slow = table[name]
            x, y = rng.choice(values), rng.choice(values)
            got, want = fast(x, y), slow(x, y)
            if not same(got, want):
                failures.append((name, str(x), str(y), str(got), str(want)))
            if rng.random() < 0.3:
                kept.append((got, want, name))
            if len(kept) > 200:
                del kept[rng.randrange(len(kept))]
    # Results kept alive were never handed out again or written over.
    failures += [(name, str(got), str(want)) for got, want, name in kept if not same(got, want)]
    # The operands were never recycled either.
    assert [str(v) for v in reals + complexes] == operand_texts
    assert not failures, failures[:5]


def test_live_results_share_no_value():
    churn()
    # Each result gets its own value; adding 1000 to every one in place
    # would add twice to a value that two of them shared.
    n = 500
    reals_ = [F(float(i)) + F(0.0) for i in range(n)]
    complexes_ = [C(float(i), 1.0) * C(1.0, 0.0) for i in range(n)]
    churn(50)
    for r in reals_:
        r += F(1000.0)
    for z in complexes_:
        z += C(1000.0, 0.0)
    wrong = [i for i, r in enumerate(reals_) if not same(r, F(float(i + 1000)))]
    wrong += [i for i, z in enumerate(complexes_) if not same(z, C(float(i + 1000), 1.0))]
    assert not wrong, wrong[:10]


@pytest.mark.parametrize("make, operand", [
    (lambda: F(1) / F(3) + F(0.5), F(0.25)),
    (lambda: C(1.0, 2.0) * C(3.0, -1.0), C(0.5, 0.5)),
])
def test_in_place_operators_keep_the_identity_of_a_recycled_result(make, operand):
    cls = type(operand)
    churn()
    r = make()
    want = cls.__add__(r, operand)
    alias = r
    r += operand
    assert r is alias and same(r, want)
    # pybind11 finds the recycled instance in its registry and returns it.
    assert cls.__iadd__(r, operand) is r
    assert same(r, cls.__add__(want, operand))


def test_weak_references_to_results():
    churn()
    x, y, z = F(2), F(3), C(1.0, 1.0)
    for make in (lambda: x * y, lambda: z * z):
        cls_refs = sys.getrefcount(F) + sys.getrefcount(C)
        r = make()   # taken from a list
        called = []
        w = weakref.ref(r, called.append)
        assert w() is r
        del r
        # The weak reference died with its object and called back once; the
        # instance was freed (it gave back its type reference), not kept.
        assert w() is None and called == [w]
        assert sys.getrefcount(F) + sys.getrefcount(C) == cls_refs - 1
        churn(10)


@pytest.mark.parametrize("cls, make", [
    (SubF, lambda: SubF(1.5)),
    (SubC, lambda: SubC(1.0, 2.0)),
    (F, lambda: F.__new__(F)),
    (C, lambda: C.__new__(C)),
])
def test_instances_that_are_never_kept(cls, make):
    churn()
    hold = held_results()
    before = sys.getrefcount(cls)
    obj = make()
    del obj
    assert sys.getrefcount(cls) == before
    # and results are still new, initialised instances of the exact class
    assert type(F(1.0) + F(2.0)) is F and str(F(1.0) + F(2.0)) == str(F(3.0))
    assert type(C(1.0, 2.0) * C(1.0, 0.0)) is C
    del hold


def test_dead_instances_are_kept_then_freed_at_exit():
    # A handler registered before the module runs after the module's own
    # (handlers run last in, first out): it sees the lists emptied.
    code = textwrap.dedent("""
        import atexit, sys
        def at_exit():
            print("exit", sys.getrefcount(F) - base_f, sys.getrefcount(C) - base_c)
            for _ in range(1000):      # the lists are closed: nothing is kept
                a + a
                z * z
            print("closed", sys.getrefcount(F) - base_f, sys.getrefcount(C) - base_c)
            print("value", str(a + a) + "|" + str(z * z))
        atexit.register(at_exit)
        import tamvex
        F, C = tamvex.Float128, tamvex.Complex128
        a, z = F(1.5), C(1.0, 2.0)
        base_f, base_c = sys.getrefcount(F), sys.getrefcount(C)
        for _ in range(1000):
            a + a
            z * z
        print("kept", sys.getrefcount(F) - base_f, sys.getrefcount(C) - base_c)
    """)
    kept, at_exit, closed, value = child_output(code).splitlines()
    kept = kept.split()
    assert kept[0] == "kept" and 0 < int(kept[1]) < 1000 and 0 < int(kept[2]) < 1000
    assert at_exit == "exit 0 0" and closed == "closed 0 0"
    assert value == "value " + str(F(3.0)) + "|" + str(C(-3.0, 4.0))
