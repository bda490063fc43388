"""Module functions and constants: argument kinds and result types, the bits
of the C++ class layer, values against mpmath, the constants' texts and
independence."""

import random
import textwrap
from fractions import Fraction

import mpmath
import pytest

import tamvex
from conftest import (FUNCTIONS, R, Z, child_output, exact, functions_taking, mk, mp, rel_err,
                      same_as_cxx)

F = tamvex.Float128
C = tamvex.Complex128


@pytest.mark.parametrize("name,text", [
    ("pi", "3.1415926535897932384626433832795"),
    ("e", "2.7182818284590452353602874713526"),
    ("sqrt2", "1.4142135623730950488016887242096"),
    ("ln2", "0.6931471805599453094172321214581"),
])
def test_constant_texts(name, text):
    value = getattr(tamvex, name)
    assert type(value) is F
    assert str(value) == text


@pytest.mark.parametrize("name,hi,lo", [
    ("pi", 3.141592653589793, 1.2246467991473532e-16),
    ("e", 2.718281828459045, 1.4456468917292502e-16),
    ("sqrt2", 1.4142135623730951, -9.667293313452913e-17),
    ("ln2", 0.6931471805599453, 2.3190468138462996e-17),
])
def test_constant_values(name, hi, lo):
    assert exact(getattr(tamvex, name)) == Fraction(hi) + Fraction(lo)


def test_constants_are_distinct_objects():
    objects = [tamvex.pi, tamvex.e, tamvex.sqrt2, tamvex.ln2]
    assert len({id(o) for o in objects}) == 4


def test_changing_an_attribute_changes_nothing_else():
    # In a fresh interpreter, so that the other tests keep the attribute.
    script = textwrap.dedent("""
        import tamvex
        F = tamvex.Float128
        p = tamvex.pi
        before = str(tamvex.atan2(F(0.0), F(-1.0)))
        p += F(1.0)
        print(p is tamvex.pi)
        print(tamvex.pi)
        print(tamvex.e)
        print(before == str(tamvex.atan2(F(0.0), F(-1.0))) == "3.1415926535897932384626433832795")
        print(tamvex.acos(F(-1.0)))
    """)
    out = child_output(script).split("\n")
    assert out[:5] == [
        "True",
        "4.1415926535897932384626433832795",
        "2.7182818284590452353602874713526",
        "True",
        "3.1415926535897932384626433832795",
    ]


# --- Argument kinds and result types ---------------------------------------

REAL_ONLY = [n for n, ovs in FUNCTIONS.items() if ovs == [((R,), R)]]
BOTH = [n for n, ovs in FUNCTIONS.items() if ovs == [((R,), R), ((Z,), Z)]]
BINARY = [n for n, ovs in FUNCTIONS.items() if ovs == [((R, R), R)]]
UNARY = [n for n, ovs in FUNCTIONS.items() if all(len(args) == 1 for args, _ in ovs)]

ARGS = {
    "Float128": F(0.5),
    "Complex128": C(0.5, 0.25),
    "complex": 0.5 + 0.25j,
    "float": 0.5,
    "int": 1,
    "nan float": float("nan"),
    "None": None,
    "str": "0.5",
}


def expected_result(name, kind):
    """The result type of tamvex.<name>(arg of kind), or TypeError: that of
    the overload taking the class that the argument is or converts to."""
    takes = {"Float128": R, "Complex128": Z, "complex": Z}.get(kind)
    results = [result for args, result in FUNCTIONS[name] if args == (takes,)]
    return {R: F, Z: C, "bool": bool}[results[0]] if results else TypeError


@pytest.mark.parametrize("kind", sorted(ARGS))
@pytest.mark.parametrize("name", UNARY)
def test_unary_argument_kinds(name, kind):
    want = expected_result(name, kind)
    fn = getattr(tamvex, name)
    if want is TypeError:
        with pytest.raises(TypeError):
            fn(ARGS[kind])
    else:
        assert type(fn(ARGS[kind])) is want


@pytest.mark.parametrize("name", BINARY)
@pytest.mark.parametrize("args", [
    (F(0.5), 0.5), (0.5, F(0.5)), (0.5, 0.5), (1, 2), (C(1.0), C(1.0)), (F(0.5),),
    (F(0.5), F(0.5), F(0.5)), (F(0.5), None),
])
def test_binary_functions_take_two_float128(name, args):
    fn = getattr(tamvex, name)
    with pytest.raises(TypeError):
        fn(*args)
    assert type(fn(F(0.5), F(0.5))) is F


@pytest.mark.parametrize("call", [
    lambda: tamvex.exp(arg0=F(1.0)),
    lambda: tamvex.exp(x=F(1.0)),
    lambda: tamvex.pow(F(2.0), arg1=F(3.0)),
    lambda: tamvex.sin(z=C()),
    lambda: tamvex.abs_sqr(arg0=1j),
])
def test_no_keyword_arguments(call):
    with pytest.raises(TypeError):
        call()


def test_python_complex_argument_is_its_binary64_parts():
    for name in functions_taking(Z):
        fn = getattr(tamvex, name)
        via_python = fn(0.3 - 1.7j)
        direct = fn(C(0.3, -1.7))
        if type(direct) is C:
            assert (exact(via_python.real()), exact(via_python.imag())) == \
                   (exact(direct.real()), exact(direct.imag())), name
        else:
            assert exact(via_python) == exact(direct), name


@pytest.mark.parametrize("value", [float("nan"), float("inf"), float("-inf"), 1.0, 0.0])
def test_isnan_isinf(value):
    assert tamvex.isnan(F(value)) is (value != value)
    assert tamvex.isinf(F(value)) is (value in (float("inf"), float("-inf")))


# --- Exact cases: argument order and special values ------------------------

@pytest.mark.parametrize("call,want", [
    (lambda: tamvex.pow(F(2.0), F(10.0)), "1024.0000000000000000000000000000"),
    (lambda: tamvex.fmod(F(7.0), F(3.0)), "1.0000000000000000000000000000000"),
    (lambda: tamvex.fmod(F(-7.0), F(3.0)), "-1.0000000000000000000000000000000"),
    (lambda: tamvex.atan2(F(1.0), F(0.0)), "1.5707963267948966192313216916397"),
    (lambda: tamvex.atan2(F(0.0), F(1.0)), "0.0000000000000000000000000000000"),
    (lambda: tamvex.sqrt(F(-1.0)), "nan"),
    (lambda: tamvex.log(F(0.0)), "-inf"),
    (lambda: tamvex.exp(F(1.0)), "2.7182818284590452353602874713526"),
    (lambda: tamvex.floor(F(-2.5)), "-3.0000000000000000000000000000000"),
    (lambda: tamvex.ceil(F(-2.5)), "-2.0000000000000000000000000000000"),
    (lambda: tamvex.trunc(F(-2.5)), "-2.0000000000000000000000000000000"),
    (lambda: tamvex.round(F(-2.5)), "-3.0000000000000000000000000000000"),
    (lambda: tamvex.abs(F(-2.5)), "2.5000000000000000000000000000000"),
    (lambda: tamvex.abs(C(3.0, 4.0)), "5.0000000000000000000000000000000"),
    (lambda: tamvex.abs_sqr(3 + 4j), "25.000000000000000000000000000000"),
    (lambda: tamvex.asin(F(2.0)), "nan"),
])
def test_exact_cases(call, want):
    assert str(call()) == want


def test_functions_do_not_change_their_arguments():
    x, y = F("0.5"), F("0.25")
    z = C(x, y)
    for name in functions_taking(R):
        getattr(tamvex, name)(x)
    for name in functions_taking(R, R):
        getattr(tamvex, name)(x, y)
    for name in functions_taking(Z):
        getattr(tamvex, name)(z)
    assert (exact(x), exact(y)) == (exact(F("0.5")), exact(F("0.25")))
    assert (exact(z.real()), exact(z.imag())) == (exact(x), exact(y))


# --- The bits of the C++ class layer ---------------------------------------

def random_operands(rng, lo_exp, hi_exp, sign=True, count=24):
    out = []
    for _ in range(count):
        v = rng.uniform(1.0, 2.0) * 2.0 ** rng.randint(lo_exp, hi_exp)
        if sign and rng.random() < 0.5:
            v = -v
        out.append(v.hex())
    return out


SPECIAL = ["0x0p+0", "-0x0p+0", "inf", "-inf", "nan", "0x1p+0", "-0x1p+0",
           "0x1.fffffffffffffp+1023", "0x1p-1074", "t:0.1", "t:-2.5", "t:1e-300", "t:710"]
TEXTS = ["t:0.3", "t:-0.7", "t:3.14159265358979323846264338327950288",
         "t:12345.678901234567890123456789", "t:1e10", "t:-1e-10", "t:0.999999999999999999999"]

DOMAINS = {   # function name: exponent range of the random arguments, and sign
    "exp": (-30, 9, True), "log": (-300, 300, False), "sin": (-30, 30, True),
    "cos": (-30, 30, True), "tan": (-30, 30, True), "sinh": (-30, 9, True),
    "cosh": (-30, 9, True), "tanh": (-30, 5, True), "sqrt": (-600, 600, False),
    "abs": (-600, 600, True), "floor": (-10, 70, True), "ceil": (-10, 70, True),
    "trunc": (-10, 70, True), "round": (-10, 70, True), "atan": (-40, 40, True),
    "asin": (-40, -1, True), "acos": (-40, -1, True),
}


def unary_requests():
    rng = random.Random(20261215)
    reqs = []
    for name, (lo, hi, sign) in DOMAINS.items():
        for op in SPECIAL + TEXTS + random_operands(rng, lo, hi, sign):
            reqs.append((name, (op,)))
    return reqs


def binary_requests():
    rng = random.Random(61)
    reqs = []
    for name in ["pow", "fmod", "atan2", "add", "sub", "mul", "div", "cmp"]:
        ops = SPECIAL + TEXTS + random_operands(rng, -20, 20, name != "pow", count=12)
        for a in ops:
            for b in rng.sample(ops, 6):
                reqs.append((name, (a, b)))
    return reqs


PY_BINARY = {
    "add": lambda a, b: a + b, "sub": lambda a, b: a - b,
    "mul": lambda a, b: a * b, "div": lambda a, b: a / b,
}


def test_real_results_are_the_cxx_bits(cxx_ref):
    reqs = unary_requests() + binary_requests() + [("neg", (op,)) for op in SPECIAL + TEXTS]
    answers = cxx_ref(["%s %s" % (name, " ".join(ops)) for name, ops in reqs])
    bad = []
    for (name, ops), ans in zip(reqs, answers):
        args = [mk(op) for op in ops]
        if name == "cmp":
            a, b = args
            got = "".join("1" if r else "0" for r in (a == b, a != b, a < b, a <= b, a > b, a >= b))
            ok = got == ans
        elif name == "neg":
            ok = same_as_cxx(-args[0], ans)
        elif name in PY_BINARY:
            ok = same_as_cxx(PY_BINARY[name](*args), ans)
            a = mk(ops[0])
            a_alias = a
            {"add": a.__iadd__, "sub": a.__isub__, "mul": a.__imul__, "div": a.__itruediv__}[name](args[1])
            ok = ok and same_as_cxx(a_alias, ans)
        else:
            ok = same_as_cxx(getattr(tamvex, name)(*args), ans)
        if not ok:
            bad.append("%s%s: C++ gives %s" % (name, ops, ans))
    assert bad == []


def test_isnan_isinf_are_the_cxx_results(cxx_ref):
    ops = SPECIAL + TEXTS
    answers = cxx_ref(["%s %s" % (name, op) for name in ("isnan", "isinf") for op in ops])
    got = [getattr(tamvex, name)(mk(op)) for name in ("isnan", "isinf") for op in ops]
    assert ["1" if g else "0" for g in got] == answers


def complex_requests():
    rng = random.Random(7)
    parts = ["0x0p+0", "-0x0p+0", "t:0.1", "t:-2.5", "0x1p+0", "t:800", "t:-1000", "inf", "nan"]
    parts += random_operands(rng, -8, 4, count=10)
    reqs = []
    for _ in range(120):
        z = (rng.choice(parts), rng.choice(parts))
        w = (rng.choice(parts), rng.choice(parts))
        for name in ["csin", "ccos", "ctan", "csinh", "ccosh", "ctanh", "cabs", "cabs_sqr", "ctext"]:
            reqs.append((name, z))
        for name in ["cadd", "csub", "cmul", "cdiv"]:
            reqs.append((name, z + w))
    return reqs


def test_complex_results_are_the_cxx_bits(cxx_ref):
    reqs = complex_requests()
    answers = cxx_ref(["%s %s" % (name, " ".join(ops)) for name, ops in reqs])
    ops_py = {"cadd": lambda a, b: a + b, "csub": lambda a, b: a - b,
              "cmul": lambda a, b: a * b, "cdiv": lambda a, b: a / b}
    bad = []
    for (name, ops), ans in zip(reqs, answers):
        z = C(mk(ops[0]), mk(ops[1]))
        if name == "ctext":
            ok = str(z) == ans
        elif name in ("cabs", "cabs_sqr"):
            ok = same_as_cxx(getattr(tamvex, name[1:])(z), ans)
        else:
            if name in ops_py:
                r = ops_py[name](z, C(mk(ops[2]), mk(ops[3])))
            else:
                r = getattr(tamvex, name[1:])(z)
            re_ans, im_ans = ans.split(" ; ")
            ok = same_as_cxx(r.real(), re_ans) and same_as_cxx(r.imag(), im_ans)
        if not ok:
            bad.append("%s%s: C++ %s" % (name, ops, ans))
    assert bad == []


# --- Values against mpmath --------------------------------------------------

MP_REAL = {
    "exp": mpmath.exp, "log": mpmath.log, "sin": mpmath.sin, "cos": mpmath.cos,
    "tan": mpmath.tan, "sinh": mpmath.sinh, "cosh": mpmath.cosh, "tanh": mpmath.tanh,
    "sqrt": mpmath.sqrt, "atan": mpmath.atan, "asin": mpmath.asin, "acos": mpmath.acos,
}
# Arguments inside every domain.  The bound is far above the functions'
# error and far below any mistake of the binding (another function, swapped
# arguments, a binary64 detour).
ARGUMENTS = ["0.3", "0.7071", "-0.55", "0.999", "0.001", "-0.01"]
TOLERANCE = 1e-27


@pytest.mark.parametrize("name", sorted(MP_REAL))
@pytest.mark.parametrize("text", ARGUMENTS)
def test_real_function_values(name, text):
    x = F(text) + F(1.0) if name in ("log", "sqrt") else F(text)
    got = getattr(tamvex, name)(x)
    want = MP_REAL[name](mp(x))
    assert rel_err(mp(got), want) < TOLERANCE


def mp_fmod(a, b):
    """The remainder with the sign of the dividend, a - b * trunc(a / b)."""
    q = a / b
    return a - b * (mpmath.floor(q) if q >= 0 else mpmath.ceil(q))


@pytest.mark.parametrize("name,mpfn", [
    ("pow", lambda a, b: a ** b), ("atan2", mpmath.atan2), ("fmod", mp_fmod),
])
@pytest.mark.parametrize("a,b", [("2.5", "1.3"), ("0.7", "-3.1"), ("123.456", "0.5"), ("7.25", "2.5")])
def test_binary_function_values(name, mpfn, a, b):
    x, y = F(a), F(b)
    got = getattr(tamvex, name)(x, y)
    assert rel_err(mp(got), mpfn(mp(x), mp(y))) < TOLERANCE


MP_COMPLEX = {
    "sin": mpmath.sin, "cos": mpmath.cos, "tan": mpmath.tan,
    "sinh": mpmath.sinh, "cosh": mpmath.cosh, "tanh": mpmath.tanh,
}


@pytest.mark.parametrize("name", sorted(MP_COMPLEX))
@pytest.mark.parametrize("re,im", [("0.3", "1.7"), ("-2.1", "0.4"), ("1.1", "-0.9")])
def test_complex_function_values(name, re, im):
    z = C(F(re), F(im))
    got = getattr(tamvex, name)(z)
    want = MP_COMPLEX[name](mpmath.mpc(mp(z.real()), mp(z.imag())))
    err = abs(mpmath.mpc(mp(got.real()), mp(got.imag())) - want) / abs(want)
    assert err < TOLERANCE
    assert rel_err(mp(tamvex.abs(z)), abs(mpmath.mpc(mp(F(re)), mp(F(im))))) < TOLERANCE


def test_every_module_function_is_compared_with_the_cxx_layer():
    # The requests above name each overload of the table of module
    # functions: reals by name, complex overloads with a "c" in front.
    compared = set(DOMAINS) | {"pow", "fmod", "atan2", "isnan", "isinf"}
    compared |= {name for name, _ in complex_requests() if name.startswith("c")}
    missing = [(name, args) for name, ovs in FUNCTIONS.items() for args, _ in ovs
               if (name if args[0] == "Float128" else "c" + name) not in compared]
    assert missing == []
