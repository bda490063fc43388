"""The package as Python tools see it: the version from its one source
(pyproject.toml), in the modules and in the installed metadata; the stubs
and py.typed of tamvex_numpy against its runtime and under mypy; the lazy
tamvex_numpy.linalg."""

import importlib.metadata
import os
import re
import shutil
import subprocess
import sys
import sysconfig
from pathlib import Path

import pytest

import tamvex
from conftest import ROOT

VERSION = re.search(r'^version = "([0-9.]+)"$', (ROOT / "pyproject.toml").read_text(), re.M).group(1)
SOURCE = ROOT / "python/numpy/tamvex_numpy"
STUBS = ["__init__.pyi", "io.pyi", "linalg.pyi"]


def installed():
    """Whether tamvex is the pip-installed module (not a build tree's)."""
    here = Path(tamvex.__file__).resolve().parent
    return any(here == Path(sysconfig.get_paths()[k]).resolve() for k in ("purelib", "platlib"))


def tamvex_numpy():
    return pytest.importorskip("tamvex_numpy", reason="tamvex_numpy needs numpy 2.x")


def test_version_attribute_and_metadata():
    tn = tamvex_numpy()
    assert tn.__version__ == VERSION
    assert not hasattr(tamvex, "__version__")
    if not installed():
        pytest.skip("tamvex is not the installed package: no metadata to read")
    assert importlib.metadata.version("tamvex") == VERSION
    files = {str(f) for f in importlib.metadata.files("tamvex")}
    assert {"tamvex_numpy/__init__.py", "tamvex_numpy/py.typed", "tamvex_numpy/__init__.pyi",
            "tamvex_numpy/io.pyi", "tamvex_numpy/linalg.pyi", "tamvex.pyi"} <= files
    # packages_distributions reads only top_level.txt (which a wheel of
    # scikit-build-core has not) before CPython 3.11, the files after.
    if sys.version_info >= (3, 11):
        owners = importlib.metadata.packages_distributions()
        assert owners["tamvex_numpy"] == ["tamvex"]


def test_stubs_and_marker_beside_the_package():
    tn = tamvex_numpy()
    here = Path(tn.__file__).parent
    for name in STUBS:
        assert (here / name).read_text() == (SOURCE / name).read_text(), name
    assert (here / "py.typed").is_file()


def stub_dir(tmp_path):
    """Copies of the stubs of both modules in tmp_path/stubs (mypy refuses
    site-packages on its search path), apart from the working directory
    tmp_path, where a folder tamvex_numpy of stubs alone would be imported
    as the package at run time."""
    stubs = tmp_path / "stubs"
    (stubs / "tamvex_numpy").mkdir(parents=True)
    shutil.copy(ROOT / "python/tamvex.pyi", stubs / "tamvex.pyi")
    for name in STUBS + ["py.typed"]:
        shutil.copy(SOURCE / name, stubs / "tamvex_numpy" / name)
    return dict(os.environ, MYPYPATH=str(stubs))


def test_stubtest(tmp_path):
    tn = tamvex_numpy()
    import numpy
    env = stub_dir(tmp_path)
    allowed = []
    # A build without Eigen has no linalg to check its stub against.
    if not hasattr(tn._core, "_linalg_solve_real"):
        allowed.append("tamvex_numpy.linalg")
    # numpy 2.0's stubs do not give np.dtype its metaclass, which the
    # DType classes have at run time.
    if "_DTypeMeta" not in (Path(numpy.__file__).parent / "__init__.pyi").read_text():
        allowed += ["tamvex_numpy.Float128DType", "tamvex_numpy.Complex128DType"]
    # numpy 2.1 to 2.3 type complexfloating's ** without the slot's third
    # argument (mod), which complex128 inherits (it has no complex powers
    # of its own to type).
    if (2, 1) <= tuple(int(p) for p in numpy.__version__.split(".")[:2]) < (2, 4):
        allowed += ["tamvex_numpy.complex128.__pow__", "tamvex_numpy.complex128.__rpow__"]
    (tmp_path / "allowlist.txt").write_text("".join(a + "\n" for a in allowed))
    r = subprocess.run([sys.executable, "-m", "mypy.stubtest", "tamvex_numpy", "--allowlist", "allowlist.txt"],
                       capture_output=True, text=True, env=env, cwd=tmp_path)
    assert r.returncode == 0, r.stdout + r.stderr


GOOD = """\
from typing import Any, Tuple

import numpy as np
import tamvex
import tamvex_numpy as tn

a = np.array([1.0, 2.0, 3.0], dtype=tn.float128)
text: str = tn.to_text(tamvex.Float128(2.0), digits=5)
texts = tn.to_text(np.sqrt(a))
x: tn.float128 = tn.float128("0.1")
y: tn.float128 = x + 1
w: tn.float128 = 2.5 * x / np.float64(3.0) - tamvex.Float128(1.0)
v: tn.complex128 = x * 1j
z: tn.complex128 = tn.from_text("1+2j", complex=True)
re: tn.float128 = z.real
mag: tn.float128 = abs(z)
u: tn.complex128 = (z + x).conjugate() * z
p: tn.float128 = x ** 2 + 2 ** x
as_numpy: np.floating[Any] = x
n: int = round(x) + int(np.floor(x))
r: tn.float128 = round(x, 3)
ratio: Tuple[int, int] = x.as_integer_ratio()
f: tn.float128 = tn.from_text("0.1")
b = tn.from_text(["0.1", "0.2"])
eps: tn.float128 = tn.finfo().eps
kind: tn.Float128DType = tn.Float128DType()
c = np.zeros(2, dtype=tn.complex128)
parts = tn.real(c) + tn.imag(c)
tn.save("a.npy", a)
loaded = tn.load("a.npy")
tn.savetxt("a.txt", a, digits=20)
read = tn.loadtxt("a.txt")
shown: str = tn.array2string(a, digits=5)
m = np.eye(3).astype(tn.float128)
q, qr_r = tn.linalg.qr(m)
s = tn.linalg.svd(m, compute_uv=False)
sol = tn.linalg.solve(m, a)
version: str = tn.__version__
"""

# Each line from the fourth is one error.
BAD = """\
import tamvex
import tamvex_numpy as tn

x: tn.complex128 = tn.from_text("0.1")
y: int = tn.to_text(tamvex.Float128(1.0))
tn.linalg.qr([[1.0]], mode="full")
tn.to_texts(1)
r: tn.float128 = tn.float128(1) * 1j
s: tn.float128 = tn.complex128(1, 2).conjugate()
tn.save(1.5, [1.0])
t: int = tn.array2string([1.0])
"""


def test_stubs_type_check(tmp_path):
    tamvex_numpy()
    env = stub_dir(tmp_path)
    (tmp_path / "good.py").write_text(GOOD)
    (tmp_path / "bad.py").write_text(BAD)
    r = subprocess.run([sys.executable, "-m", "mypy", "--no-incremental", "--strict", "good.py"],
                       capture_output=True, text=True, env=env, cwd=tmp_path)
    assert r.returncode == 0, r.stdout + r.stderr
    r = subprocess.run([sys.executable, "-m", "mypy", "--no-incremental", "bad.py"],
                       capture_output=True, text=True, env=env, cwd=tmp_path)
    assert [line.split(":")[1] for line in r.stdout.splitlines() if ": error:" in line] == [str(n) for n in range(4, 12)], \
        r.stdout


# Run after GOOD: each annotated name holds what its annotation says.
RUNTIME_TYPES = """
for _name, _type in list(__annotations__.items()):
    if isinstance(_type, type) and not hasattr(_type, "__origin__"):
        assert isinstance(globals()[_name], _type), (_name, type(globals()[_name]), _type)
"""


def test_good_program_runs(tmp_path):
    tn = tamvex_numpy()
    program = GOOD
    if not hasattr(tn._core, "_linalg_solve_real"):
        # A build without tamvex_numpy.linalg runs the rest.
        program = "".join(line + "\n" for line in GOOD.splitlines() if "tn.linalg" not in line)
    (tmp_path / "good.py").write_text(program + RUNTIME_TYPES)
    r = subprocess.run([sys.executable, str(tmp_path / "good.py")], capture_output=True, text=True, cwd=tmp_path)
    assert r.returncode == 0, r.stderr


# tn.linalg after `import tamvex_numpy` alone, imported on first use; a build
# without Eigen says why on the attribute.
LAZY = """\
import sys
import tamvex_numpy as tn
assert "tamvex_numpy.linalg" not in sys.modules
assert "linalg" in dir(tn)
try:
    la = tn.linalg
except AttributeError as error:
    print("absent:", error)
else:
    import tamvex_numpy.linalg
    assert la is tamvex_numpy.linalg and la is tn.linalg
    d = la.det([[2.0, 0.0], [0.0, 3.0]])
    print("present:", type(d).__name__, d == 6)
try:
    tn.no_such_name
except AttributeError as error:
    print("missing:", error)
"""


def test_linalg_reached_from_the_package():
    tn = tamvex_numpy()
    r = subprocess.run([sys.executable, "-c", LAZY], capture_output=True, text=True)
    assert r.returncode == 0, r.stderr
    lines = r.stdout.splitlines()
    if hasattr(tn._core, "_linalg_solve_real"):
        assert lines[0] == "present: float128 True"
    else:
        assert lines[0].startswith("absent: module 'tamvex_numpy' has no attribute 'linalg': ")
        assert "without Eigen" in lines[0]
    assert lines[1] == "missing: module 'tamvex_numpy' has no attribute 'no_such_name'"


def test_functions_document_their_parameters():
    import inspect
    import pydoc
    tn = tamvex_numpy()
    for name in ("to_text", "from_text", "finfo"):
        obj = getattr(tn, name)
        params = inspect.signature(obj).parameters
        assert params, name
        page = pydoc.render_doc(obj, renderer=pydoc.plaintext)
        text = inspect.getdoc(obj)
        for p in params:
            assert re.search(r"\b%s\b" % p, text), (name, p)
        assert "pybind11" not in page, name
    assert tn.__doc__.strip() and tn._core.__doc__.strip()
