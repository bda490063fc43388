#!/usr/bin/env python3
"""Compare two outputs of tests/dump_bits line by line.

A line "name hhhhhhhhhhhhhhhh llllllllllllllll" holds the two lanes of a result
in hex: each lane must match bit for bit, except that a NaN matches any NaN.
The sign and payload of a NaN made inside the arithmetic are not specified
(x86 makes the default NaN with its sign bit set, AArch64 with it clear;
which operand's NaN propagates may follow the compiler's operand order), so
only NaN-ness counts there.  Every other line (text) must match exactly.

Usage: compare_dumps.py EXPECTED ACTUAL [LABEL]
Exit status 0 when they agree; otherwise 1, with a count of differences per
function name and the first few differing lines.
"""
import collections
import sys

EXP_MASK = 0x7FF0000000000000
FRAC_MASK = 0x000FFFFFFFFFFFFF


def is_nan(lane):
    return lane & EXP_MASK == EXP_MASK and lane & FRAC_MASK != 0


def lanes(line):
    """The two lanes of a result line as integers, or None for a text line."""
    fields = line.split(" ")
    if len(fields) != 3 or any(len(f) != 16 for f in fields[1:]):
        return None
    try:
        return [int(f, 16) for f in fields[1:]]
    except ValueError:
        return None


def same(a, b):
    la, lb = lanes(a), lanes(b)
    if la is None or lb is None or a.split(" ")[0] != b.split(" ")[0]:
        return a == b
    return all(x == y or (is_nan(x) and is_nan(y)) for x, y in zip(la, lb))


def main(argv):
    if len(argv) not in (3, 4):
        sys.exit(__doc__)
    with open(argv[1]) as f:
        want = f.read().splitlines()
    with open(argv[2]) as f:
        got = f.read().splitlines()
    label = argv[3] if len(argv) == 4 else argv[2]
    if len(want) != len(got):
        print(f"{label}: {len(got)} lines, expected {len(want)}")
        return 1
    bad = [i for i, (a, b) in enumerate(zip(want, got)) if not same(a, b)]
    if not bad:
        print(f"{label}: all {len(want)} results agree")
        return 0
    per_name = collections.Counter(want[i].split(" ")[0] for i in bad)
    print(f"{label}: {len(bad)} of {len(want)} results differ: "
          + ", ".join(f"{n} {c}" for n, c in sorted(per_name.items())))
    for i in bad[:10]:
        print(f"  line {i + 1}\n    expected {want[i]}\n    got      {got[i]}")
    return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
