"""Shared helpers of the Python tests.

The tests import the installed module `tamvex` (tests/run_all.sh installs it
with pip first).  Two independent references check its numbers:

- the C++ class layer itself, through tests/python/cxx_reference.cpp, which
  the session compiles once from the repository's headers and text source:
  results through Python must be the very bits of the C++ layer;
- mpmath at 300 bits, for the values themselves.

Float128 has no accessors for its two parts, so `exact` recovers the exact
value of an instance with the module's own exact steps: the 32-digit text
read as a binary64 number g is within a few units in the last place of the
leading part, x - g is then exact in double-double, and repeating on the
remainder peels off the value one binary64 term at a time.  The sum of the
terms is then checked: as a normalised pair it must equal x lane by lane.

Also shared: the table of the module functions (FUNCTIONS), children
(run_child: a fresh interpreter for code that might crash it), and the
module built without its short path (fixture plain_build), against which
the tests of the short path compare the module as built.
"""

import hashlib
import math
import os
import re
import shutil
import subprocess
import sys
import sysconfig
from fractions import Fraction
from pathlib import Path

import mpmath
import pytest

import tamvex

# The tests of tamvex_numpy (numpy/) need numpy 2.x.  With an older numpy,
# or none as on CPython 3.8, only numpy/test_numpy_requirement.py runs: it
# checks that importing tamvex_numpy says what is missing.
try:
    import numpy
    NUMPY2 = int(numpy.__version__.split(".")[0]) >= 2
except ImportError:
    NUMPY2 = False
if not NUMPY2:
    collect_ignore = [str(p) for p in (Path(__file__).resolve().parent / "numpy").glob("test_*.py")
                      if p.name != "test_numpy_requirement.py"]

F = tamvex.Float128
C = tamvex.Complex128
HERE = Path(__file__).resolve().parent
ROOT = HERE.parents[1]
mpmath.mp.prec = 300

# The module functions: name: overloads in the order they are tried, each
# (argument classes, result class), read from the one table that the module
# registers them from, python/module_functions.hpp (a row is
# named("name", kind<function>("doc"), ...), the kind giving the
# signature).  test_module checks the module and its stubs against it, the
# other tests take their lists of names from it.
R, Z = "Float128", "Complex128"
KINDS = {"real": ((R,), R), "real2": ((R, R), R), "predicate": ((R,), "bool"),
         "complex": ((Z,), Z), "modulus": ((Z,), R)}


def read_function_table(path):
    """{name: [(argument classes, result class)]} from the table's rows."""
    text = Path(path).read_text()
    table = text[text.index("module_functions = std::make_tuple("):]
    table = table[:table.index(");\n")]
    rows = re.split(r"\bnamed\(", table)[1:]
    out = {}
    for row in rows:
        name = re.match(r'\s*"(\w+)"', row).group(1)
        kinds = re.findall(r"\b(\w+)<tvx::\w+>\(", row)
        assert kinds and all(k in KINDS for k in kinds), (name, kinds)
        out[name] = [KINDS[k] for k in kinds]
    return out


FUNCTIONS = read_function_table(ROOT / "python/module_functions.hpp")


def functions_taking(*classes):
    """The names of the module functions with an overload taking arguments
    of exactly these classes."""
    return [n for n, ovs in FUNCTIONS.items() if any(args == classes for args, _ in ovs)]


# Whether this is a release build of CPython with the global interpreter
# lock, whose objects carry nothing but a reference count and a type.
RELEASE_CPYTHON = (sys.implementation.name == "cpython" and not hasattr(sys, "gettotalrefcount")
                   and not sysconfig.get_config_var("Py_GIL_DISABLED"))


def mk(operand):
    """The Float128 that cxx_reference.cpp builds from the same operand:
    "t:<text>" read as decimal text, anything else as a binary64 number."""
    if operand.startswith("t:"):
        return F(operand[2:])
    return F(float.fromhex(operand) if "0x" in operand else float(operand))


def exact(x):
    """The exact value of a finite Float128 as a Fraction."""
    terms = []
    rest = x
    for _ in range(8):
        if rest == F(0.0):
            break
        g = float(str(rest))
        if math.isinf(g) and not tamvex.isinf(rest):
            g = math.copysign(sys.float_info.max, g)  # text just above the largest double
        assert math.isfinite(g), "not a finite value: %s" % x
        terms.append(g)
        rest = rest - F(g)
    else:
        raise AssertionError("no exact decomposition of %s: %r" % (x, terms))
    # Check the sum: rounded to a normalised pair {hi, lo} it must be exact
    # and compare equal to x lane by lane.
    total = sum((Fraction(t) for t in terms), Fraction(0))
    hi = float(total)
    lo = float(total - Fraction(hi))
    assert Fraction(hi) + Fraction(lo) == total, "%s: %r is no double-double" % (x, terms)
    assert x == F(hi) + F(lo), "%s: the terms %r do not add up to it" % (x, terms)
    return total


def same_as_cxx(py_value, cxx_line):
    """Whether a Float128 holds the C++ result printed as "hi lo|text" by
    cxx_reference.cpp: same 32-digit text and same exact value (and for the
    special values, the same kind)."""
    lanes, text = cxx_line.split("|", 1)
    hi, lo = (float.fromhex(t) for t in lanes.split())
    if str(py_value) != text:
        return False
    if math.isnan(hi):
        return tamvex.isnan(py_value)
    if math.isinf(hi):
        # The trailing part of an infinity (0, or NaN from the rounding
        # functions) leaves no trace that Python code can see.
        return tamvex.isinf(py_value)
    return exact(py_value - F(hi)) == Fraction(lo) and py_value == F(hi) + F(lo)


def lanes(v):
    """A Float128 or Complex128 as plain data that tells its class and exact
    value: per part the 32-digit text and the exact value (the text alone
    for NaN and infinities)."""
    def part(x):
        return str(x) if tamvex.isnan(x) or tamvex.isinf(x) else [str(x), str(exact(x))]
    if isinstance(v, C):
        return [type(v).__name__, part(v.real()), part(v.imag())]
    return [type(v).__name__, part(v)]


def run_child(code, module_dir=None, timeout=600):
    """Run code in a fresh interpreter (this one's executable and
    environment) and give back the finished process: a crash there fails a
    test rather than the run.  The child imports tamvex from module_dir when
    given, and can import this file as conftest."""
    path = [str(module_dir)] if module_dir is not None else []
    path += [p for p in [os.environ.get("PYTHONPATH")] if p] + [str(HERE)]
    env = dict(os.environ, PYTHONPATH=os.pathsep.join(path))
    return subprocess.run([sys.executable, "-c", code], capture_output=True, text=True,
                          env=env, timeout=timeout)


def child_output(code, module_dir=None):
    """The standard output of code run by run_child, which must succeed."""
    r = run_child(code, module_dir)
    assert r.returncode == 0, r.stderr
    return r.stdout


def run_checked(args):
    r = subprocess.run([str(a) for a in args], capture_output=True, text=True)
    assert r.returncode == 0, r.stdout + r.stderr


@pytest.fixture(scope="session")
def plain_build():
    """The directory of the module built from this tree without its short
    path (CMake option TAMVEX_PYTHON_FAST_PATH=OFF): TAMVEX_PLAIN_MODULE_DIR
    when set, else built here with CMake, for this interpreter and this
    pybind11, under build/python-plain/."""
    given = os.environ.get("TAMVEX_PLAIN_MODULE_DIR")
    if given:
        return Path(given)
    import pybind11
    build = ROOT / "build" / "python-plain" / ("%s-pybind11-%s-%s" % (
        sys.implementation.cache_tag, pybind11.__version__,
        hashlib.sha1(sys.executable.encode()).hexdigest()[:8]))
    run_checked(["cmake", "-S", ROOT, "-B", build, "-DCMAKE_BUILD_TYPE=Release",
                 "-DTAMVEX_BUILD_PYTHON=ON", "-DTAMVEX_PYTHON_FAST_PATH=OFF",
                 "-DPython_EXECUTABLE=" + sys.executable,
                 "-Dpybind11_DIR=" + pybind11.get_cmake_dir()])
    run_checked(["cmake", "--build", build, "--target", "tamvex_python",
                 "-j", os.environ.get("JOBS", "2")])
    return build / "python"


@pytest.fixture(params=["as built", "plain"])
def each_build(request):
    """Run a test twice: on the module as built (None: the one that this
    interpreter imports) and on the plain build."""
    return request.getfixturevalue("plain_build") if request.param == "plain" else None


@pytest.fixture(scope="session")
def cxx_ref(tmp_path_factory):
    """Run requests through the C++ class layer: a function taking a list of
    request lines and returning the answer lines."""
    cxx = os.environ.get("CXX") or shutil.which("c++") or shutil.which("g++")
    assert cxx, "a C++ compiler is needed to build the C++ reference"
    exe = tmp_path_factory.mktemp("cxx") / "cxx_reference"
    subprocess.run(
        [cxx, "-std=c++17", "-O2", "-ffp-contract=off", "-Wall", "-Wextra", "-Werror",
         "-I", str(ROOT / "include"),
         str(ROOT / "tests/python/cxx_reference.cpp"), str(ROOT / "src/tamvex_io.cpp"),
         "-o", str(exe)],
        check=True,
    )

    def run(lines):
        out = subprocess.run([str(exe)], input="\n".join(lines) + "\n",
                             capture_output=True, text=True, check=True).stdout
        answers = out.splitlines()
        assert len(answers) == len(lines)
        for req, ans in zip(lines, answers):
            assert not ans.startswith("error"), req
        return answers

    return run


def mp(x):
    """The exact value of a finite Float128 as an mpmath number."""
    q = exact(x)
    return mpmath.mpf(q.numerator) / q.denominator


def rel_err(got, want):
    """|got - want| / |want| as a float; for want = 0, |got|."""
    if want == 0:
        return float(abs(got))
    return float(abs((got - want) / want))


def entry_point_refuses_subinterpreters():
    """Whether the extensions were built with their own entry points, which
    refuse a subinterpreter before pybind11's set-up runs: only inside the
    tested range of python/shared/tested_range.hpp (pybind11 3.0.2 to 3.1.x,
    CPython 3.8 to 3.13; a build made to pretend otherwise is run with
    TAMVEX_OUTSIDE_TESTED_RANGE=1).  Outside it, before Python 3.12,
    pybind11's own entry point may not return in a subinterpreter."""
    import pybind11
    if sys.version_info >= (3, 12):
        return True
    if os.environ.get("TAMVEX_OUTSIDE_TESTED_RANGE") == "1":
        return False
    return (3, 0, 2) <= tuple(pybind11.version_info[:3]) < (3, 2, 0)
