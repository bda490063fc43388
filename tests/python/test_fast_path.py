"""The short path for exact Float128 / Complex128 operands against pybind11.

The module hooks the number slots and rich comparison of its two classes and
the C functions behind its module functions (python/fast_path/).  Its
build without the short path (fixture plain_build) is the reference.  Two
things are checked here:

- the hooks are in place exactly when the module says it has the short
  path: the slots are not CPython's generic ones and the module functions no
  longer run pybind11's dispatcher first (read with ctypes from the CPython
  object layout), and the plain build has none;
- a long battery of operations - every operator and function on exact
  instances, special values, subclasses, uninitialised instances, other
  operand types, objects with their own operator methods, keyword and
  wrong-arity calls, in-place identity and aliasing - gives the same results,
  the same exceptions with the same texts and the same calls of other
  objects' methods in both builds, lane for lane.
"""

import json
import sys
import textwrap

import pytest

import tamvex
from conftest import FUNCTIONS, RELEASE_CPYTHON, child_output

# The CPython object layout read here, that of a 64-bit release build with
# the global interpreter lock: a type's tp_as_number sits after 12
# pointer-sized fields and nb_add leads the number methods; tp_richcompare
# follows at a fixed place; a built-in function object holds its method
# record after the object header, and the record's C function follows its
# name.
LAYOUT = textwrap.dedent("""
    import ctypes
    P = ctypes.sizeof(ctypes.c_void_p)
    NB = {"add": 0, "subtract": 1, "multiply": 2, "negative": 6,
          "inplace_add": 19, "inplace_subtract": 20, "inplace_multiply": 21,
          "true_divide": 30, "inplace_true_divide": 32}

    def word(address):
        return ctypes.c_void_p.from_address(address).value or 0

    def nb_slot(cls, name):
        return word(word(id(cls) + 12 * P) + NB[name] * P)

    def richcompare_slot(cls):
        return word(id(cls) + 25 * P)

    def c_function_cell(func):
        return word(id(func) + 2 * P) + P
""")

SLOTS = ["add", "subtract", "multiply", "true_divide",
         "inplace_add", "inplace_subtract", "inplace_multiply", "inplace_true_divide"]

BATTERY = textwrap.dedent("""
    import json, sys
    from decimal import Decimal
    import tamvex
    from conftest import lanes
    F, C = tamvex.Float128, tamvex.Complex128

    FUNCTIONS = %r
    log = []

    class Other:
        # Records every call of its operator methods.
        def __init__(self, answer):
            self.answer = answer
        def __repr__(self):
            return "Other"
        def _op(self, name, other):
            log.append((name, type(other).__name__))
            return self.answer
        __add__ = lambda s, o: s._op("add", o)
        __radd__ = lambda s, o: s._op("radd", o)
        __sub__ = lambda s, o: s._op("sub", o)
        __rsub__ = lambda s, o: s._op("rsub", o)
        __mul__ = lambda s, o: s._op("mul", o)
        __rmul__ = lambda s, o: s._op("rmul", o)
        __truediv__ = lambda s, o: s._op("truediv", o)
        __rtruediv__ = lambda s, o: s._op("rtruediv", o)
        __eq__ = lambda s, o: s._op("eq", o)
        __lt__ = lambda s, o: s._op("lt", o)
        __gt__ = lambda s, o: s._op("gt", o)

    class SubF(F):
        def __radd__(self, o):
            log.append(("SubF.radd", type(o).__name__))
            return NotImplemented

    class SubC(C):
        pass

    def outcome(thunk):
        try:
            r = thunk()
        except Exception as e:
            return ["raise", type(e).__name__, str(e)]
        if isinstance(r, (F, C)):
            return lanes(r)
        if isinstance(r, (bool, type(None), type(NotImplemented))) or r is NotImplemented:
            return [repr(r)]
        return [type(r).__name__, repr(r)]

    third = F(1) / F(3)
    reals = [F(), F(-0.0), third, -third, F(2.5), F("1e300"), F("-1e-300"), F("inf"),
             F("-inf"), F("nan"), F(3) * F("1e-310")]
    complexes = [C(), C(1.0, 2.0), C(third, -third), C(F("inf"), F(1)), C(F("nan"), F(0))]
    others = [1.0, 2, 1j, "x", None, Decimal("1.5"), SubF(1.5), SubC(1.0, -1.0),
              Other(NotImplemented), Other(7)]
    values = reals + complexes + others

    binary = {"+": lambda a, b: a + b, "-": lambda a, b: a - b,
              "*": lambda a, b: a * b, "/": lambda a, b: a / b,
              "==": lambda a, b: a == b, "!=": lambda a, b: a != b,
              "<": lambda a, b: a < b, "<=": lambda a, b: a <= b,
              ">": lambda a, b: a > b, ">=": lambda a, b: a >= b}

    def inplace(op, a, b):
        def run():
            x = a
            alias = x
            if op == "+=": x += b
            elif op == "-=": x -= b
            elif op == "*=": x *= b
            else: x /= b
            return x, alias
        try:
            x, alias = run()
        except Exception as e:
            return ["raise", type(e).__name__, str(e)]
        return [outcome(lambda: x), x is a, outcome(lambda: alias)]

    def fresh(v):
        # A new instance with the same lanes for the in-place operators,
        # which change their left operand (negation is exact).
        if type(v) is F:
            return -(-v)
        if type(v) is C:
            return C(v.real(), v.imag())
        return v

    results = []
    for i, a in enumerate(values):
        for j, b in enumerate(values):
            for name, f in binary.items():
                del log[:]
                results.append([i, j, name, outcome(lambda: f(a, b)), list(log)])
        results.append([i, "neg", outcome(lambda: -a)])
        for name in FUNCTIONS:
            fn = getattr(tamvex, name)
            results.append([i, name, outcome(lambda: fn(a))])
            results.append([i, name, "kw", outcome(lambda: fn(x=a))])
            results.append([i, name, "arity", outcome(lambda: fn(a, a, a))])
            for j, b in enumerate(values):
                results.append([i, j, name, outcome(lambda: fn(a, b))])
    results.append(["no args", outcome(lambda: tamvex.sqrt())])
    for i, a in enumerate(values):
        results.append([i, "str", outcome(lambda: str(a))])
        results.append([i, "repr", outcome(lambda: repr(a))])
    # The constructors: text in every form the registrations take or refuse,
    # and calls that only look like text.
    class Text(str):
        pass
    texts = ["0.1", "-1.5e-300", "1e400", "nan", "-inf", "", "  12", "1.5x", "1\\x002",
             "\\ud800", "\\u0661", "3.1415926535897932384626433832795028841971",
             b"2.5", b"1\\x009", bytearray(b"0.25"), Text("7.5")]
    for j, t in enumerate(texts):
        results.append(["F(text)", j, outcome(lambda: F(t))])
        results.append(["SubF(text)", j, outcome(lambda: SubF(t))])
        results.append(["F(text, text)", j, outcome(lambda: F(t, t))])
        results.append(["F(x=text)", j, outcome(lambda: F(x=t))])
    for j, v in enumerate(values):
        results.append(["F(value)", j, outcome(lambda: F(v))])
        results.append(["C(value)", j, outcome(lambda: C(v))])
    def init_again(x, t):
        x.__init__(t)
        return x
    results.append(["init again", outcome(lambda: init_again(F("1"), "2"))])
    results.append(["new, init", outcome(lambda: init_again(F.__new__(F), "2"))])
    for i, a in enumerate(values):
        for j, b in enumerate(values):
            for op in ("+=", "-=", "*=", "/="):
                del log[:]
                results.append([i, j, op, inplace(op, fresh(a), b), list(log)])
    # a op= a through one object
    for i, a in enumerate(reals + complexes):
        for op in ("+=", "-=", "*=", "/="):
            x = fresh(a)
            results.append([i, "self", op, inplace(op, x, x)])
    # Instances whose __init__ never ran: pybind11 gives them storage without
    # a value, so only the kind of each outcome is stable, not its digits
    # (error texts quote the operands: their first line is kept).
    def kind(thunk):
        o = outcome(thunk)
        return o[:2] + [o[2].splitlines()[0]] if o[0] == "raise" else o[:1]
    for u in (F.__new__(F), C.__new__(C)):
        for j, b in enumerate(values):
            for name, f in binary.items():
                results.append(["uninit", j, name, kind(lambda: f(u, b)), kind(lambda: f(b, u))])
        results.append(["uninit", "neg", kind(lambda: -u)])
        for name in FUNCTIONS:
            results.append(["uninit", name, kind(lambda: getattr(tamvex, name)(u))])
    json.dump(results, sys.stdout)
""" % list(FUNCTIONS))


@pytest.mark.skipif(not RELEASE_CPYTHON or sys.maxsize < 2**63 - 1,
                    reason="reads the object layout of a 64-bit CPython release build")
def test_hooks_are_in_place_exactly_with_the_short_path(plain_build):
    probe = LAYOUT + textwrap.dedent("""
        import json, tamvex
        class Generic:
            def __add__(s, o): pass
            def __sub__(s, o): pass
            def __mul__(s, o): pass
            def __truediv__(s, o): pass
            def __iadd__(s, o): pass
            def __isub__(s, o): pass
            def __imul__(s, o): pass
            def __itruediv__(s, o): pass
            def __neg__(s): pass
            def __lt__(s, o): pass
        slots = %r
        dispatcher = word(c_function_cell(vars(tamvex.Float128)["to_string"].__func__))
        print(json.dumps([tamvex._fast_path,
            [nb_slot(tamvex.Float128, s) != nb_slot(Generic, s) for s in slots]
            + [nb_slot(tamvex.Complex128, s) != nb_slot(Generic, s) for s in slots]
            + [nb_slot(tamvex.Float128, "negative") != nb_slot(Generic, "negative"),
               richcompare_slot(tamvex.Float128) != richcompare_slot(Generic)]
            + [word(c_function_cell(getattr(tamvex, n))) != dispatcher for n in %r]]))
    """ % (SLOTS, list(FUNCTIONS)))
    fast_path, hooked = json.loads(child_output(probe))
    assert hooked == [fast_path] * len(hooked)
    assert json.loads(child_output(probe, plain_build)) == [False, [False] * len(hooked)]


def test_same_results_and_errors_as_the_registrations(plain_build):
    fast = json.loads(child_output(BATTERY))
    slow = json.loads(child_output(BATTERY, plain_build))
    assert len(fast) == len(slow)
    differ = [(f, s) for f, s in zip(fast, slow) if f != s]
    assert not differ, "first differences: %r" % differ[:5]
    # The battery does reach the interesting cases: values, errors, and
    # operator methods of other objects called along the way.
    text = json.dumps(fast)
    for seen in ('"Float128"', '"Complex128"', '"TypeError"', '"radd"', '"SubF.radd"', "true, "):
        assert seen in text, seen


def test_short_path_results_are_new_registered_instances():
    F = tamvex.Float128
    a, b = F(1) / F(3), F(2)
    r = a + b
    assert type(r) is F and r is not a and r is not b
    # In place: the same object comes back, changed.
    alias = a
    a += b
    assert a is alias and str(a) == str(r)
    # The results are registered with pybind11 like its own: its in-place
    # method finds the instance again and returns it rather than a copy.
    s = tamvex.sqrt(r)
    assert F.__iadd__(s, F(1)) is s
    z = tamvex.sin(tamvex.Complex128(1.0, 2.0))
    assert tamvex.Complex128.__imul__(z, z) is z
