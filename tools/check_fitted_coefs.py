"""Check the fitted polynomial coefficients of include/tamvex_consts.h.

The coefficients of the exponential, sine and cosine polynomials are fitted
to their intervals (they are not rounded Taylor coefficients), and the
program of that fit was not kept with them.  This tool checks what they
achieve instead: each polynomial, with its stored coefficients taken
exactly (hi + lo) and evaluated at 250 bits (mpmath), is compared with the
function at 4001 evenly spaced points of its interval.  The largest relative
error must stay below the bound given here, well under the 2^-104 or so
that the double-double evaluation itself adds; the number of sign changes
of the error is printed too (an error that changes sign once more than
there are free coefficients, with equal peaks, marks a minimax fit).

    python3 tools/check_fitted_coefs.py [--check] [include/tamvex_consts.h]

Without --check it prints the figures; with it, it exits 1 when a bound is
exceeded (the build runs this as a test).
"""
import re
import sys

import mpmath as mp

mp.mp.prec = 250


def table(text, name):
    """The rows of the table `name` as exact values hi + lo."""
    body = text[text.index(name + "["):]
    body = body[:body.index("};")]
    rows = re.findall(r"\{(-?0x[0-9a-fp.+-]+),\s*(-?0x[0-9a-fp.+-]+)\}", body)
    return [mp.mpf(float.fromhex(h)) + mp.mpf(float.fromhex(l)) for h, l in rows]


def scan(poly, exact, a, b, n=4000):
    """Largest relative error of poly against exact on [a, b] and its sign changes."""
    worst, changes, last = mp.mpf(0), 0, 0
    for i in range(n + 1):
        x = a + (b - a) * mp.mpf(i) / n
        if x == 0:
            continue
        err = (poly(x) - exact(x)) / exact(x)
        sign = 1 if err > 0 else -1
        if last and sign != last:
            changes += 1
        last = sign
        worst = max(worst, abs(err))
    return worst, changes


def main(argv):
    check = "--check" in argv
    paths = [a for a in argv[1:] if a != "--check"]
    with open(paths[0] if paths else "include/tamvex_consts.h", encoding="utf-8") as f:
        text = f.read()
    ce = table(text, "_tamvex_exp_coefs_n16")
    cs = table(text, "_tamvex_sin_coefs_n4")
    cc = table(text, "_tamvex_cos_coefs_n4")
    half = mp.log(2) / 32
    polys = [
        # name, polynomial, function, interval, bound on the relative error
        ("exp: 1 + r + r^2 (c_0 + ... + c_10 r^10)", lambda r: 1 + r + r * r * mp.polyval(ce[::-1], r),
         mp.exp, -half, half, mp.mpf(2) ** -112),
        ("sin: r (1 + r^2 P(r^2))", lambda r: r * (1 + r * r * mp.polyval(cs[::-1], r * r)),
         mp.sin, mp.mpf(0), mp.pi / 4, mp.mpf(2) ** -109),
        ("cos: 1 + r^2 Q(r^2)", lambda r: 1 + r * r * mp.polyval(cc[::-1], r * r),
         mp.cos, mp.mpf(0), mp.pi / 4, mp.mpf(2) ** -107),
    ]
    failed = False
    for name, poly, exact, a, b, bound in polys:
        worst, changes = scan(poly, exact, a, b)
        ok = worst < bound
        failed |= not ok
        print("%s on [%.6f, %.6f]: largest relative error %.3g = 2^%.1f (bound 2^%d), %d sign changes%s"
              % (name, float(a), float(b), float(worst), float(mp.log(worst, 2)),
                 int(mp.log(bound, 2)), changes, "" if ok else "  EXCEEDED"))
    return 1 if check and failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
