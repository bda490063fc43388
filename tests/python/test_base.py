"""The classes' own base type, between them and pybind11's shared one.

Calling pybind11's shared base type ends the process (it throws a C++
exception that nothing catches); Float128.__base__ and Complex128.__base__
are tamvex._Base instead, which refuses instances with TypeError.  Each
case runs in a child process, alone and next to a second pybind11 module
(tests/python/peer_module.cpp, built here) that keeps its own classes on
pybind11's base and converts Float128 through pybind11's shared registry.
"""

import subprocess
import sys
import sysconfig

import pytest

from conftest import HERE, ROOT, child_output, run_child

REFUSALS = """
import tamvex
F, C = tamvex.Float128, tamvex.Complex128
base = F.__base__
class Sub(base):
    pass
out = [base is C.__base__, base.__name__, base.__module__,
       F.__mro__[2].__name__, F.__mro__[2] is base.__base__]
for make in (lambda: F.__base__(), lambda: C.__base__(), lambda: base.__new__(base),
             lambda: base.__new__(F), lambda: Sub(), lambda: base(1.0)):
    try:
        make()
        out.append("no error")
    except TypeError as e:
        out.append(str(e))
x = F("2.5") + F(1)
out.append([str(x), isinstance(x, base), isinstance(x, F.__mro__[2])])
print(out)
"""

REFUSED = "cannot create 'tamvex._Base' instances"
WANT = [True, "_Base", "tamvex", "pybind11_object", True,
        REFUSED, REFUSED, REFUSED,
        "tamvex._Base.__new__(tamvex.Float128) is not safe, use tamvex.Float128.__new__()",
        "cannot create 'Sub' instances", REFUSED,
        ["3.5000000000000000000000000000000", True, True]]


def test_base_refuses_instances():
    assert eval(child_output(REFUSALS)) == WANT


@pytest.fixture(scope="module")
def peer(tmp_path_factory):
    """The directory of the module tamvex_peer, built for this interpreter
    with the pybind11 that it imports."""
    import pybind11
    out = tmp_path_factory.mktemp("peer")
    target = out / ("tamvex_peer" + sysconfig.get_config_var("EXT_SUFFIX"))
    subprocess.run(["c++", "-std=c++17", "-O1", "-shared", "-fPIC", "-ffp-contract=off",
                    "-DTAMVEX_FP_CONTRACT_OFF", "-fvisibility=hidden",
                    "-I", pybind11.get_include(), "-I", sysconfig.get_paths()["include"],
                    "-I", str(ROOT / "include"), str(HERE / "peer_module.cpp"), "-o", str(target)],
                   check=True)
    return out


PEER = """
import sys
sys.path.insert(0, %r)
order = %r
mods = {}
for name in order:
    mods[name] = __import__(name)
tamvex, peer = mods["tamvex"], mods["tamvex_peer"]
F = tamvex.Float128
t = peer.Thing()
out = [t.n, type(t).__base__.__name__, type(t).__base__ is F.__mro__[2]]
try:
    F.__base__()
except TypeError as e:
    out.append(str(e))
r = peer.sqrt(F(2))
out += [type(r) is F, r == tamvex.sqrt(F(2))]
x = F(3)
peer.negate_in_place(x)
out.append(str(x))
try:
    peer.sqrt(tamvex.Complex128())
except TypeError:
    out.append("TypeError")
print(out)
"""


@pytest.mark.parametrize("order", [("tamvex", "tamvex_peer"), ("tamvex_peer", "tamvex")])
def test_next_to_another_pybind11_module(peer, order):
    out = eval(child_output(PEER % (str(peer), order)))
    assert out == [7, "pybind11_object", True, "cannot create 'tamvex._Base' instances",
                   True, True, "-3.0000000000000000000000000000000", "TypeError"]
