"""The short path for exact Float128 / Complex128 operands against pybind11.

The module hooks the number slots and rich comparison of its two classes and
the C functions behind its module functions (python/fast_path.hpp).  Two
things are checked here:

- the hooks are in place: the slots are not CPython's generic ones and the
  module functions no longer run pybind11's dispatcher first (read with
  ctypes from the CPython object layout);
- a long battery of operations - every operator and function on exact
  instances, special values, subclasses, uninitialised instances, other
  operand types, objects with their own operator methods, keyword and
  wrong-arity calls, in-place identity and aliasing - gives the same results,
  the same exceptions with the same texts and the same calls of other
  objects' methods as through the pybind11 registrations alone.  For that
  the battery runs in two fresh interpreters: one as the module comes, one
  after the hooks are taken out again (assigning each operator method to
  the class makes CPython rebuild the generic slot; the dispatcher pointer
  is written back into each module function).  Results are compared lane
  for lane.
"""

import ctypes
import json
import subprocess
import sys
import sysconfig
import textwrap

import pytest

import tamvex

# The object layout below is that of a 64-bit release build of CPython with
# the global interpreter lock (debug and free-threaded builds add fields to
# the object header).
pytestmark = pytest.mark.skipif(
    sys.implementation.name != "cpython" or hasattr(sys, "gettotalrefcount")
    or bool(sysconfig.get_config_var("Py_GIL_DISABLED")) or sys.maxsize < 2**63 - 1,
    reason="reads the object layout of a 64-bit CPython release build")

# The CPython object layout used here: a type's
# tp_as_number sits after 12 pointer-sized fields and nb_add leads the number
# methods; tp_richcompare follows at a fixed place; a built-in function
# object holds its method record after the object header, and the record's
# C function follows its name.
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
FUNCTIONS = ["exp", "log", "pow", "sin", "cos", "tan", "sinh", "cosh", "tanh", "sqrt",
             "abs", "floor", "ceil", "trunc", "round", "fmod", "atan", "atan2", "asin",
             "acos", "isnan", "isinf", "abs_sqr"]

# Takes the hooks out again, in a fresh interpreter.
UNHOOK = LAYOUT + textwrap.dedent("""
    import tamvex
    for cls in (tamvex.Float128, tamvex.Complex128):
        for name, attr in list(vars(cls).items()):
            if name.startswith("__") and name not in ("__init__", "__new__", "__doc__",
                                                      "__module__", "__dict__", "__weakref__"):
                setattr(cls, name, attr)
    dispatcher = ctypes.c_void_p.from_address(
        c_function_cell(vars(tamvex.Float128)["to_string"].__func__)).value
    for name in %r:
        ctypes.c_void_p.from_address(c_function_cell(getattr(tamvex, name))).value = dispatcher
""" % FUNCTIONS)

BATTERY = textwrap.dedent("""
    import json, math, sys
    from decimal import Decimal
    import tamvex
    F, C = tamvex.Float128, tamvex.Complex128

    def lanes(x):
        # Exact value of a Float128 as binary64 terms, peeled off through
        # its 32-digit text; the kinds of the special values by name.
        if tamvex.isnan(x):
            return "nan"
        if tamvex.isinf(x):
            return str(x)
        terms, rest = [], x
        for _ in range(8):
            if rest == F(0.0):
                break
            g = float(str(rest))
            if math.isinf(g):
                g = math.copysign(sys.float_info.max, g)
            terms.append(g.hex())
            rest = rest - F(g)
        return [str(x)] + terms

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
        if isinstance(r, F):
            return [type(r).__name__, lanes(r)]
        if isinstance(r, C):
            return [type(r).__name__, lanes(r.real()), lanes(r.imag())]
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
""" % FUNCTIONS)


def run(code):
    out = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True)
    assert out.returncode == 0, out.stderr
    return out.stdout


def test_hooks_are_in_place():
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
        print(json.dumps({
            "real": [nb_slot(tamvex.Float128, s) != nb_slot(Generic, s) for s in slots],
            "complex": [nb_slot(tamvex.Complex128, s) != nb_slot(Generic, s) for s in slots],
            "neg": nb_slot(tamvex.Float128, "negative") != nb_slot(Generic, "negative"),
            "compare": richcompare_slot(tamvex.Float128) != richcompare_slot(Generic),
            "functions": [word(c_function_cell(getattr(tamvex, n))) != dispatcher for n in %r],
        }))
    """ % (SLOTS, FUNCTIONS))
    hooked = json.loads(run(probe))
    assert hooked == {"real": [True] * len(SLOTS), "complex": [True] * len(SLOTS),
                      "neg": True, "compare": True, "functions": [True] * len(FUNCTIONS)}
    # ... and the probe sees the difference once the hooks are taken out.
    unhooked = json.loads(run(UNHOOK + probe))
    assert unhooked == {"real": [False] * len(SLOTS), "complex": [False] * len(SLOTS),
                        "neg": False, "compare": False, "functions": [False] * len(FUNCTIONS)}


def test_same_results_and_errors_as_the_registrations():
    fast = json.loads(run(BATTERY))
    slow = json.loads(run(UNHOOK + BATTERY))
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
