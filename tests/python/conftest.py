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
"""

import math
import os
import shutil
import subprocess
import sys
from fractions import Fraction
from pathlib import Path

import mpmath
import pytest

import tamvex

F = tamvex.Float128
ROOT = Path(__file__).resolve().parents[2]
mpmath.mp.prec = 300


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


def run_child(code, module_dir=None, timeout=600):
    """Run code in a fresh interpreter (this one's executable and
    environment), importing tamvex from module_dir when given, and give back
    the finished process: a crash there fails a test rather than the run."""
    env = dict(os.environ)
    if module_dir is not None:
        env["PYTHONPATH"] = os.pathsep.join(
            [str(module_dir)] + [p for p in [env.get("PYTHONPATH")] if p])
    return subprocess.run([sys.executable, "-c", code], capture_output=True, text=True,
                          env=env, timeout=timeout)


def child_output(code, module_dir=None):
    """The standard output of code run by run_child, which must succeed."""
    r = run_child(code, module_dir)
    assert r.returncode == 0, r.stderr
    return r.stdout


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
