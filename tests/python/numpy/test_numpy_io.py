"""Files and printing of float128 / complex128 arrays: tn.save / tn.load
(a .npy that numpy reads without tamvex, checked in a child that never
imports it), tn.savetxt / tn.loadtxt (exact round trips, numpy's layout and
arguments), np.fromstring / np.fromfile with sep (each element as
from_text reads it; unmatched text as for float64), tn.array2string
(numpy's layout of the exact texts)."""

import io
import json
import math
import random
import warnings

import numpy as np
import pytest

import tamvex_numpy as tn
from numpy_helpers import (EDGE_PAIRS, MAX, TINY, bits, complex_array, f64_bits, lane, operands, random_pairs,
                           real_array, run_child)

# The dtypes, as np.dtype names them once the scalar types are numpy's.
REAL = np.dtype(tn.float128)
COMPLEX = np.dtype(tn.complex128)


def canonical(a):
    """The value each element's text reads back to (a non-normalised pair
    reads back as its canonical pair)."""
    return tn.from_text(tn.to_text(a), complex=a.dtype == COMPLEX)


def arrays():
    pairs = operands(seed=70, count=40) + [(-MAX, -TINY), (1.0, 1e-300)]
    r = real_array(pairs[:len(pairs) // 2 * 2]).reshape(-1, 2)
    z = complex_array([(p[0], p[1], q[0], q[1]) for p, q in zip(pairs, pairs[::-1])])
    return [r, r[::-3, ::-1], r[0, 0, ...], r[:0], z, z[1::2].reshape(-1, 1)]


@pytest.mark.parametrize("k", range(6))
def test_save_writes_a_npy_numpy_reads_without_tamvex(k, tmp_path):
    a = arrays()[k]
    path = tmp_path / "a.npy"
    tn.save(path, a)
    names = ["hi", "lo"] if a.dtype == REAL else ["re_hi", "re_lo", "im_hi", "im_lo"]
    child = run_child("""
import json, sys
import numpy as np
b = np.load(%r, allow_pickle=False)
assert not any(m.startswith("tamvex") for m in sys.modules), "tamvex was imported"
print(json.dumps([list(b.dtype.names), [b.dtype[n].str for n in b.dtype.names], list(b.shape),
                  b.reshape(-1).view(np.uint64).tolist()]))
""" % str(path))
    assert child.returncode == 0, child.stderr
    names_seen, formats, shape, lanes = json.loads(child.stdout)
    assert names_seen == names and formats == [np.dtype("=f8").str] * len(names) and tuple(shape) == a.shape
    per = len(names)
    assert [tuple(lane(v) for v in lanes[i:i + per]) for i in range(0, len(lanes), per)] == bits(a)
    back = tn.load(path)
    assert back.dtype == a.dtype and back.shape == a.shape and bits(back) == bits(a)
    mapped = tn.load(path, mmap_mode="r")
    assert bits(mapped) == bits(a)


def test_load_takes_either_byte_order_and_refuses_other_files(tmp_path):
    a = arrays()[0]
    swapped = np.zeros(a.shape, dtype=[("hi", ">f8"), ("lo", ">f8")])
    pairs = a.view(np.float64).reshape(a.shape + (2,))
    swapped["hi"], swapped["lo"] = pairs[..., 0], pairs[..., 1]
    np.save(tmp_path / "big.npy", swapped)
    assert bits(tn.load(tmp_path / "big.npy")) == bits(a)
    for name, other in [("plain", np.arange(4.0)), ("fields", np.zeros(2, [("hi", "f8"), ("low", "f8")])),
                        ("ints", np.zeros(2, [("hi", "i8"), ("lo", "i8")])),
                        ("short", np.zeros(2, [("hi", "f4"), ("lo", "f4")]))]:
        np.save(tmp_path / (name + ".npy"), other)
        with pytest.raises(ValueError, match="not a float128 / complex128 file"):
            tn.load(tmp_path / (name + ".npy"))
    for other in [np.arange(3.0), np.zeros(2, [("a", "f8"), ("b", "i4")])]:
        with pytest.raises(TypeError, match="save takes"):
            tn.save(tmp_path / "x.npy", other)
    buffer = io.BytesIO()
    tn.save(buffer, a)
    buffer.seek(0)
    assert bits(tn.load(buffer)) == bits(a)


def test_save_keeps_float128_fields_of_structured_arrays(tmp_path):
    r, z = arrays()[0].reshape(-1)[:6], arrays()[4][:6]
    rec = np.zeros(6, dtype=[("n", "i2"), ("x", REAL), ("pair", REAL, (2,)), ("z", COMPLEX),
                             ("inner", [("y", REAL), ("f", ">f4")])])
    rec["n"], rec["x"], rec["z"] = np.arange(6), r, z
    rec["pair"][:, 0], rec["pair"][:, 1], rec["inner"]["y"] = r[::-1], r, r[::-1]
    rec["inner"]["f"] = np.arange(6) / 4
    tn.save(tmp_path / "rec.npy", rec)
    plain = np.load(tmp_path / "rec.npy")                         # numpy alone reads the parts
    assert plain.dtype["x"].names == ("hi", "lo") and plain.dtype["z"].names == ("re_hi", "re_lo", "im_hi", "im_lo")
    back = tn.load(tmp_path / "rec.npy")
    assert back.dtype == rec.dtype
    for name in ["x", "pair", "z"]:
        assert bits(back[name]) == bits(rec[name])
    assert bits(back["inner"]["y"]) == bits(rec["inner"]["y"])
    assert back["n"].tolist() == list(range(6)) and back["inner"]["f"].tolist() == (np.arange(6) / 4).tolist()


@pytest.mark.parametrize("k", [0, 1, 4, 5])
def test_savetxt_loadtxt_round_trip(k, tmp_path):
    a = arrays()[k]
    path = tmp_path / "a.txt"
    tn.savetxt(path, a, delimiter=",", header="one\ntwo", footer="end")
    lines = path.read_text().splitlines()
    assert lines[:2] == ["# one", "# two"] and lines[-1] == "# end"
    assert lines[2:-1] == [",".join(row) for row in tn.to_text(a.reshape(len(a), -1)).tolist()]
    back = tn.loadtxt(path, dtype=a.dtype, delimiter=",", ndmin=a.ndim)
    assert back.shape == a.shape and bits(back) == bits(canonical(a))


def test_savetxt_layout_and_loadtxt_arguments():
    r = real_array(random_pairs(random.Random(71), 6, -40, 40))
    out = io.StringIO()
    tn.savetxt(out, r, digits=5)                           # 1-D: one element a line, as np.savetxt
    assert out.getvalue() == "".join(tn.to_text(v, 5) + "\n" for v in r)
    binary = io.BytesIO()
    tn.savetxt(binary, r.reshape(2, 3), delimiter="\t", newline="\r\n")
    text = binary.getvalue().decode()
    assert text == "".join("\t".join(row) + "\r\n" for row in tn.to_text(r.reshape(2, 3)).tolist())
    cols = tn.loadtxt(io.StringIO(text), delimiter="\t", usecols=(0, 2), unpack=True)
    assert [bits(c) for c in cols] == [bits(canonical(r.reshape(2, 3)[:, j])) for j in (0, 2)]
    rows = tn.loadtxt(io.StringIO("# c\nx y\n\u0661.5 1_0\n  -inf  nan\n"), skiprows=2, comments="#")
    assert bits(rows) == [(f64_bits(1.5), 0), (f64_bits(10.0), 0), (f64_bits(-math.inf), 0), ("nan", 0)]
    with pytest.raises(ValueError, match="could not convert string"):
        tn.loadtxt(io.StringIO("1 2\n3 x\n"))
    assert bits(tn.loadtxt(io.StringIO("1+2j\n"), dtype=tn.complex128)) == [(f64_bits(1.0), 0, f64_bits(2.0), 0)]
    with pytest.raises(TypeError, match="loadtxt reads"):
        tn.loadtxt(io.StringIO("1\n"), dtype=np.float64)
    with pytest.raises(ValueError, match="at most 2"):
        tn.savetxt(io.StringIO(), r.reshape(1, 2, 3))


@pytest.mark.parametrize("sep", [" ", ",", ", "])
def test_fromstring_and_fromfile_read_each_element_as_from_text(sep, tmp_path):
    for a in arrays()[0].reshape(-1), arrays()[4]:
        texts = tn.to_text(a).tolist()
        text = "\n".join(sep.join(texts[i:i + 3]) for i in range(0, len(texts), 3)) if sep == " " else sep.join(texts)
        want = bits(tn.from_text(texts, complex=a.dtype == COMPLEX))
        assert bits(np.fromstring(text, dtype=a.dtype, sep=sep)) == want
        (tmp_path / "t.txt").write_text(text)
        assert bits(np.fromfile(tmp_path / "t.txt", dtype=a.dtype, sep=sep)) == want
    # Unmatched text ends the reading as it does for float64 (numpy's
    # warning or error); "1e" and "0x1" are not numbers.
    for text in ["1, 2, x, 4", "1, 2e, 4", "1, 0x1"]:
        outcome = []
        for dtype in (np.float64, REAL):
            with warnings.catch_warnings():
                warnings.simplefilter("error")
                try:
                    outcome.append(np.fromstring(text, dtype=dtype, sep=",").size)
                except (ValueError, DeprecationWarning) as e:
                    outcome.append(type(e))
        assert outcome[0] == outcome[1] and outcome[0] in (ValueError, DeprecationWarning), text


def test_array2string_lays_out_the_exact_texts():
    x = tn.from_text(["0.1", "0.3333333333333333333333333333333"])
    assert tn.array2string(x) == "[0.1                               0.3333333333333333333333333333333]"
    m = tn.from_text([["1", "-2.5"], ["1e+300", "nan"]])
    assert tn.array2string(m) == "[[ 1      -2.5   ]\n [ 1e+300     nan]]"
    assert tn.array2string(m, digits=2, separator=", ") == "[[ 1     , -2.5   ],\n [ 1e+300,     nan]]"
    assert tn.array2string(tn.from_text(["1+2j", "-0.5-1j"], complex=True)) == "[   1+2j -0.5-1j]"
    big = np.sqrt(np.arange(5000).astype(REAL))
    s = tn.array2string(big, edgeitems=2)
    assert "..." in s and tn.to_text(big[-1]) in s and tn.to_text(big[2]) not in s
    with np.printoptions(linewidth=40):
        assert all(len(line) <= 40 for line in tn.array2string(big[:8]).splitlines())
    with pytest.raises(TypeError, match="array2string takes"):
        tn.array2string(np.arange(3.0))
