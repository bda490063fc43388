"""A short tour of tamvex: run it after `pip install .` with

    python3 examples/tour.py

Float128 holds a real number as the unevaluated sum of two binary64 numbers,
which gives about 32 significant digits; Complex128 holds two of them.
"""

import math

import tamvex
from tamvex import Complex128, Float128


def show(label: str, value: object) -> None:
    print("  %-34s %s" % (label, value))


print("Constants, to 32 digits")
show("pi", tamvex.pi)
show("e", tamvex.e)
show("sqrt(2)", tamvex.sqrt2)
show("ln(2)", tamvex.ln2)

print()
print("Values come from floats (exact) or from decimal text (to 32 digits)")
show("Float128(0.1), the binary64 0.1", Float128(0.1))
show('Float128("0.1"), the decimal 0.1', Float128("0.1"))
show("repr", repr(Float128("0.1")))

print()
print("Where binary64 loses the answer: (1 - cos x) / x^2 at x = 1e-8, about 1/2")
x = 1e-8
show("binary64", (1.0 - math.cos(x)) / (x * x))
fx = Float128(x)
show("Float128", (Float128(1.0) - tamvex.cos(fx)) / (fx * fx))
show("series 1/2 - x^2/24", Float128(0.5) - fx * fx / Float128(24.0))
print("  cos x rounds to 1.0 in binary64 and the answer is lost; Float128 keeps")
print("  the 5e-17 of 1 - cos x and with it 16 correct digits of the quotient.")

print()
print("Where binary64 loses the answer: (2^60 + 1) - 2^60")
show("binary64", (2.0**60 + 1.0) - 2.0**60)
show("Float128", (Float128(2.0**60) + Float128(1.0)) - Float128(2.0**60))

print()
print("A few functions")
show("exp(1)", tamvex.exp(Float128(1.0)))
show("4 * atan(1)", Float128(4.0) * tamvex.atan(Float128(1.0)))
show("log(2)", tamvex.log(Float128(2.0)))
show("sin(pi / 6)", tamvex.sin(tamvex.pi / Float128(6.0)))
show("pow(2, 0.5)", tamvex.pow(Float128(2.0), Float128(0.5)))
show("atan2(1, -1), 3 pi / 4", tamvex.atan2(Float128(1.0), Float128(-1.0)))

print()
print("Complex values; Python complex numbers convert where a Complex128 is expected")
z = Complex128(1.0, 2.0)
show("z", z)
show("z * (3 + 4j)", z * (3 + 4j))
show("z / (3 + 4j)", z / (3 + 4j))
show("abs(3 + 4j)", tamvex.abs(3 + 4j))
show("sin(1j)", tamvex.sin(1j))
show("real and imaginary parts of z", "%s, %s" % (z.real(), z.imag()))

print()
print("Operands are never mixed silently: Float128(1) + 1 raises TypeError")
try:
    Float128(1.0) + 1  # type: ignore[operator]
except TypeError as err:
    show("TypeError", err)
