"""Instances whose __init__ never ran are refused with TypeError.

Float128.__new__(Float128) gives an instance without a value (pybind11 only
reserves its storage; __init__ fills it).  Every use of such an instance -
as self or as any argument, through operators, in-place operators,
comparisons, methods and module functions - must raise TypeError naming the
fault instead of computing with whatever the storage holds.  The same table
runs as the module comes (exact operands take the short path of
python/fast_path/fast_path.hpp, which hands these instances on to the pybind11
registrations) and, in a fresh interpreter, in the build without the short
path.
"""

import json
import operator

import pytest

import tamvex
from conftest import R, Z, child_output, functions_taking

F = tamvex.Float128
C = tamvex.Complex128


class SubF(F):
    pass


class SubC(C):
    pass


# The type names in the error texts, as in Python's own messages.
TYPE_NAMES = {F: "tamvex.Float128", SubF: "SubF", C: "tamvex.Complex128", SubC: "SubC"}


def message(cls):
    return TYPE_NAMES[cls] + " object is uninitialised: its __init__ was not called or did not succeed"


BINARY = [operator.add, operator.sub, operator.mul, operator.truediv]
COMPARE = [operator.eq, operator.ne, operator.lt, operator.le, operator.gt, operator.ge]
INPLACE = [operator.iadd, operator.isub, operator.imul, operator.itruediv]
REAL_FUNCTIONS = functions_taking(R)
REAL_FUNCTIONS_2 = functions_taking(R, R)
COMPLEX_FUNCTIONS = functions_taking(Z)


def cases(cls):
    """(name, thunk of u and v) for an uninitialised instance u of cls and an
    initialised value v of the same class: every way u can be used."""
    real = issubclass(cls, F)
    table = [("str", lambda u, v: str(u)), ("repr", lambda u, v: repr(u)),
             ("to_string", lambda u, v: u.to_string())]
    ops = BINARY + (COMPARE if real else [])
    for op in ops:
        table += [(op.__name__ + " u v", lambda u, v, op=op: op(u, v)),
                  (op.__name__ + " v u", lambda u, v, op=op: op(v, u)),
                  (op.__name__ + " u u", lambda u, v, op=op: op(u, u)),
                  (op.__name__ + " u other", lambda u, v, op=op: op(u, 1.0))]
    for op in INPLACE:
        table += [(op.__name__ + " u v", lambda u, v, op=op: op(u, v)),
                  (op.__name__ + " v u", lambda u, v, op=op: op(v, u)),
                  (op.__name__ + " u u", lambda u, v, op=op: op(u, u))]
    if real:
        table.append(("neg", lambda u, v: -u))
        for name in REAL_FUNCTIONS:
            table.append((name, lambda u, v, f=getattr(tamvex, name): f(u)))
        for name in REAL_FUNCTIONS_2:
            f = getattr(tamvex, name)
            table += [(name + " u v", lambda u, v, f=f: f(u, v)),
                      (name + " v u", lambda u, v, f=f: f(v, u))]
        table += [("Complex128(u)", lambda u, v: C(u)),
                  ("Complex128(u, v)", lambda u, v: C(u, v)),
                  ("Complex128(v, u)", lambda u, v: C(v, u)),
                  ("Complex128(v, imag=u)", lambda u, v: C(v, imag=u))]
    else:
        table += [("real", lambda u, v: u.real()), ("imag", lambda u, v: u.imag())]
        for name in COMPLEX_FUNCTIONS:
            table.append((name, lambda u, v, f=getattr(tamvex, name): f(u)))
    return table


VALUES = {F: lambda: F(1) / F(3), SubF: lambda: SubF(2.5),
          C: lambda: C(F(1) / F(3), F(-2)), SubC: lambda: SubC(0.5, 4.0)}


def outcomes():
    """[class name, case, exception type, exception text, left operand
    unchanged] for every case of every class, each on fresh instances."""
    rows = []
    for cls, value in VALUES.items():
        for name, thunk in cases(cls):
            u, v = cls.__new__(cls), value()
            before = str(v)
            try:
                thunk(u, v)
                got = ["no exception", ""]
            except Exception as e:
                got = [type(e).__name__, str(e)]
            rows.append([cls.__qualname__, name] + got + [str(v) == before])
    return rows


def check(rows):
    classes = {cls.__qualname__: cls for cls in VALUES}
    wrong = [r for r in rows if r[2:] != ["TypeError", message(classes[r[0]]), True]]
    assert not wrong, "first wrong outcomes: %r" % wrong[:5]
    assert {r[0] for r in rows} == set(classes)


def test_every_use_is_refused():
    check(outcomes())


def test_every_use_is_refused_without_the_short_path(plain_build):
    rows = json.loads(child_output("import json, test_uninitialised as t\n"
                                   "print(json.dumps(t.outcomes()))\n", plain_build))
    check(rows)
    assert [r[:2] for r in rows] == [r[:2] for r in outcomes()]


# Where the class of the instance is not accepted at all, the outcome is the
# one an initialised instance gets (the error texts quote the operand, so
# their first line is compared).
OTHER_USES = [
    (F, lambda x: tamvex.abs_sqr(x)),
    (F, lambda x: 1 + x),
    (F, lambda x: F(x)),
    (C, lambda x: tamvex.exp(x)),
    (C, lambda x: 2.0 * x),
    (C, lambda x: F(x)),
]


@pytest.mark.parametrize("cls, use", OTHER_USES)
def test_other_uses_fail_as_for_initialised_instances(cls, use):
    def first_line(x):
        with pytest.raises(TypeError) as e:
            use(x)
        return str(e.value).splitlines()[0]

    assert first_line(cls.__new__(cls)) == first_line(VALUES[cls]())


@pytest.mark.parametrize("cls, args, want", [
    (F, (2.5,), "2.5000000000000000000000000000000"),
    (F, ("0.1",), "0.1000000000000000000000000000000"),
    (SubF, (-3.0,), "-3.0000000000000000000000000000000"),
    (C, (1.5, -2.0), "1.5000000000000000000000000000000 - 2.0000000000000000000000000000000i"),
])
def test_init_after_new_gives_a_usable_instance(cls, args, want):
    u = cls.__new__(cls)
    # A failed __init__ leaves the instance without a value ...
    with pytest.raises(TypeError):
        u.__init__(None, None, None)
    with pytest.raises(TypeError, match="object is uninitialised"):
        str(u)
    # ... a successful one gives it its value, for every later use.
    u.__init__(*args)
    assert str(u) == want
    assert str(u + u) == str(cls(*args) + cls(*args))
