"""Cost of tamvex.Float128 in Python against its peers.

Peers: decimal.Decimal with 34 significant digits, gmpy2.mpfr and mpmath.mpf
at 106 bits, and float.  For each operation the statement is timed with
timeit, its operands bound to local names, and the best of several repeats
is kept (the least disturbed by other work on the machine).  The figure is
nanoseconds per statement as a user sees it: the interpreter's own cost of
the statement is included for every type alike.

Text against Decimal alone: str(x) and the constructor from 32-digit text
for values from 1e-250 to 1e200 in both layouts of the text (fixed and with
an exponent), the two libraries timed in alternation.

Besides single operations: a small workload (10^5 terms of sum 1/k^2, each
term one division, one multiplication and two additions) and the memory per
instance (growth of the resident set while 200000 distinct values are stored
into a list allocated beforehand), each measured in a fresh process.

Usage: python3 bench/bench_python.py [--repeat N] [--out FILE.json]
       python3 bench/bench_python.py --text-only [--repeat N]   (the text table only)
The module tamvex must be importable (bench/run.sh sets PYTHONPATH).
"""
import argparse
import json
import subprocess
import sys
import timeit

TEXT = "3.1415926535897932384626433832795"   # 32 significant digits

# Per library: how to import and set it up, and the expressions that build a
# value from a float and from text and call sqrt, exp and sin.  None: the
# library has no such function.
LIBS = {
    "Float128": {
        "setup": "import tamvex; T = tamvex.Float128",
        "sqrt": "tamvex.sqrt", "exp": "tamvex.exp", "sin": "tamvex.sin",
    },
    "Decimal": {
        "setup": "import decimal; decimal.getcontext().prec = 34; T = decimal.Decimal",
        "sqrt": "T.sqrt", "exp": "T.exp", "sin": None,
    },
    "gmpy2": {
        "setup": "import gmpy2; gmpy2.get_context().precision = 106; T = gmpy2.mpfr",
        "sqrt": "gmpy2.sqrt", "exp": "gmpy2.exp", "sin": "gmpy2.sin",
    },
    "mpmath": {
        "setup": "import mpmath; mpmath.mp.prec = 106; T = mpmath.mpf",
        "sqrt": "mpmath.sqrt", "exp": "mpmath.exp", "sin": "mpmath.sin",
    },
    "float": {
        "setup": "import math; T = float",
        "sqrt": "math.sqrt", "exp": "math.exp", "sin": "math.sin",
    },
}

# name: (statement, extra setup) with a = 1/3 and b = 2/7 in the library's
# own precision, f a float and s a 32-digit text.
OPS = {
    "a + b": ("a + b", ""),
    "a - b": ("a - b", ""),
    "a * b": ("a * b", ""),
    "a / b": ("a / b", ""),
    "a < b": ("a < b", ""),
    "a == b": ("a == b", ""),
    "T(float)": ("T(f)", ""),
    "T(str)": ("T(s)", ""),
    "str(a)": ("str(a)", ""),
    "sqrt(a)": ("fn(a)", "sqrt"),
    "exp(a)": ("fn(a)", "exp"),
    "sin(a)": ("fn(a)", "sin"),
}

OPERANDS = "a = T(1) / T(3); b = T(2) / T(7); f = 0.1; s = %r" % TEXT


def time_statement(setup, stmt, repeat):
    timer = timeit.Timer(stmt, setup)
    number, _ = timer.autorange()
    number = max(number, 1000)
    best = min(timer.repeat(repeat=repeat, number=number))
    return best / number * 1e9


WORKLOAD = """
def series(T):
    one = T(1)
    x = T(0)
    s = T(0)
    for _ in range(100000):
        x += one
        s += one / (x * x)
    return s
"""


# 32-digit texts from 1e-250 to 1e200: with an exponent, and fixed.
TEXT_VALUES = [
    "1.2345678901234567890123456789012e-250",
    "1.2345678901234567890123456789012e-30",
    "0.0012345678901234567890123456789012",
    "3.1415926535897932384626433832795",
    "12345678.901234567890123456789012",
    "1.2345678901234567890123456789012e+20",
    "1.2345678901234567890123456789012e+200",
]


def time_text(repeat):
    """{text: {"str": (Float128 ns, Decimal ns), "T(str)": (...)}}: each
    statement timed in rounds that alternate between the two libraries, the
    best round kept."""
    import decimal
    import tamvex
    decimal.getcontext().prec = 34
    out = {}
    for text in TEXT_VALUES:
        x = tamvex.Float128(text)
        d = decimal.Decimal(str(x))
        cases = {
            "str": [("str(a)", {"a": x}), ("str(a)", {"a": d})],
            "T(str)": [("T(s)", {"T": tamvex.Float128, "s": text}),
                       ("T(s)", {"T": decimal.Decimal, "s": text})],
        }
        out[text] = {}
        for name, pair in cases.items():
            timers = [timeit.Timer(stmt, globals=g) for stmt, g in pair]
            number = max(t.autorange()[0] for t in timers)
            best = [float("inf")] * 2
            for _ in range(3 * repeat):
                for i, t in enumerate(timers):
                    best[i] = min(best[i], t.timeit(number) / number * 1e9)
            out[text][name] = tuple(best)
    return out


def print_text(text):
    print("  %-40s %-26s %s" % ("text", "str: Float128/Decimal", "T(str): Float128/Decimal"))
    for t, row in text.items():
        print("  %-40s" % t + "".join(" %6.0f/%4.0f ns = %.2fx  " % (f, d, f / d)
                                      for f, d in row.values()), flush=True)


def time_workload(setup, repeat):
    timer = timeit.Timer("series(T)", setup + "\n" + WORKLOAD)
    return min(timer.repeat(repeat=repeat, number=1)) * 1e3


# Runs in a fresh interpreter: resident-set growth per held value.
MEMORY = """
import gc, os, sys
{setup}
page = os.sysconf("SC_PAGE_SIZE")
def rss():
    with open("/proc/self/statm") as f:
        return int(f.read().split()[1]) * page
n = 200000
v = T(1) / T(3)
bases = [float(i) for i in range(n)]
held = [None] * n
gc.collect()
before = rss()
for i in range(n):
    held[i] = v + T(bases[i])
gc.collect()
print((rss() - before) / n)
"""


def memory_per_instance(setup):
    out = subprocess.run([sys.executable, "-c", MEMORY.format(setup=setup)],
                         check=True, capture_output=True, text=True).stdout
    return float(out)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--repeat", type=int, default=7)
    parser.add_argument("--out")
    parser.add_argument("--text-only", action="store_true")
    args = parser.parse_args()
    if not args.text_only and not args.out:
        parser.error("--out is needed unless --text-only is given")
    if args.text_only:
        print_text(time_text(args.repeat))
        return

    import decimal, gmpy2, mpmath, tamvex  # noqa: E401  (fail early if missing)
    versions = {
        "python": sys.version.split()[0],
        "gmpy2": gmpy2.version(),
        "mpmath": mpmath.__version__,
        "decimal": decimal.__version__,
        "tamvex module": getattr(tamvex, "__file__", "?"),
    }

    ops = {}
    for op, (stmt, fn) in OPS.items():
        ops[op] = {}
        for lib, entry in LIBS.items():
            setup = entry["setup"] + "; " + OPERANDS
            if fn:
                if entry[fn] is None:
                    ops[op][lib] = None
                    continue
                setup += "; fn = " + entry[fn]
            ops[op][lib] = time_statement(setup, stmt, args.repeat)
        print("  %-10s" % op + "".join(
            "  %s %s" % (lib, "-" if ns is None else "%.0f ns" % ns)
            for lib, ns in ops[op].items()), flush=True)

    text = time_text(args.repeat)
    print_text(text)

    workload = {lib: time_workload(entry["setup"], max(2, args.repeat // 2))
                for lib, entry in LIBS.items()}
    print("  workload  " + "  ".join("%s %.1f ms" % kv for kv in workload.items()))
    memory = {lib: memory_per_instance(entry["setup"]) for lib, entry in LIBS.items()}
    print("  memory    " + "  ".join("%s %.0f B" % kv for kv in memory.items()))

    with open(args.out, "w") as f:
        json.dump({"versions": versions, "ops": ops, "text_vs_decimal": text, "workload_ms": workload,
                   "memory_bytes": memory}, f, indent=1)


if __name__ == "__main__":
    main()
