"""The module as a whole: its entry point and version check, the order of its
registrations, the exported text functions, the type stubs against the
runtime, and the tour."""

import ast
import glob
import importlib.machinery
import os
import re
import shutil
import subprocess
import sys
from pathlib import Path

import pytest

import tamvex
from conftest import FUNCTIONS, ROOT

MODULE_FILE = Path(tamvex.__file__)
STUB_FILE = MODULE_FILE.parent / "tamvex.pyi"


def test_doc_string():
    assert tamvex.__doc__ == "tamvex: 128-bit double-double arithmetic module"


def test_module_body_order():
    names = [n for n in vars(tamvex) if not n.startswith("_")]
    assert names == ["Float128", "Complex128"] + list(FUNCTIONS) + ["pi", "e", "sqrt2", "ln2"]


def test_class_member_order():
    assert [n for n in vars(tamvex.Float128) if n in FLOAT128_MEMBERS] == FLOAT128_MEMBERS
    assert [n for n in vars(tamvex.Complex128) if n in COMPLEX128_MEMBERS] == COMPLEX128_MEMBERS


FLOAT128_MEMBERS = [
    "__init__", "to_string", "__str__", "__repr__", "__add__", "__sub__", "__mul__",
    "__truediv__", "__iadd__", "__isub__", "__imul__", "__itruediv__", "__eq__", "__ne__",
    "__lt__", "__le__", "__gt__", "__ge__", "__neg__",
]
COMPLEX128_MEMBERS = [
    "__init__", "real", "imag", "to_string", "__str__", "__repr__", "__add__", "__sub__",
    "__mul__", "__truediv__", "__iadd__", "__isub__", "__imul__", "__itruediv__",
]


def documented_overloads(fn):
    """[(parameters, result, text)] of a pybind11 function from its doc
    string, in the order the overloads are tried; parameters as
    "name: type[ = default]" ("/" where positional-only ones end), text the
    overload's own doc text."""
    name = fn.__name__
    doc = fn.__doc__
    parts = re.split(r"^\d+\. (?=" + re.escape(name) + r"\()", doc, flags=re.M)[1:] or [doc]
    out = []
    for part in parts:
        signature, _, text = part.partition("\n")
        params, result = re.fullmatch(re.escape(name) + r"\((.*)\) -> (.*)", signature).groups()
        out.append(([p for p in params.split(", ") if p], result, text.strip()))
    return out


def overloads(fn):
    """[(parameters, result)] of documented_overloads."""
    return [(params, result) for params, result, _ in documented_overloads(fn)]


def module_functions():
    return {n: getattr(tamvex, n) for n in vars(tamvex)
            if callable(getattr(tamvex, n)) and not n.startswith("_") and n[0].islower()}


def test_function_overloads_in_order():
    got = {n: [([p.partition(": ")[2] for p in params if p != "/"], result) for params, result in overloads(f)]
           for n, f in module_functions().items()}
    python = {"Float128": "tamvex.Float128", "Complex128": "tamvex.Complex128", "bool": "bool"}
    want = {name: [([python[a] for a in args], python[result]) for args, result in ovs]
            for name, ovs in FUNCTIONS.items()}
    assert got == want


def test_function_parameters_are_named_as_their_text_and_positional_only():
    for n, f in module_functions().items():
        for params, _, text in documented_overloads(f):
            assert params[-1] == "/", (n, params)
            names = [p.partition(":")[0] for p in params[:-1]]
            assert len(set(names)) == len(names) and not any(re.fullmatch(r"arg\d+", a) for a in names), n
            for a in names:
                assert re.search(r"\b%s\b" % a, text), (n, a, text)
            with pytest.raises(TypeError):
                f(**{a: tamvex.Float128(1) for a in names})


def test_help_shows_the_signature_and_text():
    import pydoc
    page = pydoc.render_doc(tamvex.fmod, renderer=pydoc.plaintext)
    assert "fmod(dividend: tamvex.Float128, divisor: tamvex.Float128, /) -> tamvex.Float128" in page
    assert "The remainder of dividend / divisor with the sign of the dividend." in page


def test_constructor_overloads_in_order():
    real = "typing.SupportsFloat | typing.SupportsIndex"
    assert overloads(tamvex.Float128.__init__) == [
        (["self: tamvex.Float128"], "None"),
        (["self: tamvex.Float128", "arg0: " + real], "None"),
        (["self: tamvex.Float128", "arg0: str"], "None"),
    ]
    assert overloads(tamvex.Complex128.__init__) == [
        (["self: tamvex.Complex128"], "None"),
        (["self: tamvex.Complex128", "real: " + real, "imag: " + real + " = 0.0"], "None"),
        (["self: tamvex.Complex128", "real: tamvex.Float128",
          "imag: tamvex.Float128 = Float128(0.0)"], "None"),
    ]


def test_doc_strings_everywhere():
    for n in vars(tamvex):
        obj = getattr(tamvex, n)
        if callable(obj) and not n.startswith("_"):
            text = re.sub(r"^.*\) -> .*$|Overloaded function\.", "", obj.__doc__, flags=re.M)
            assert text.strip(), n
    for cls in (tamvex.Float128, tamvex.Complex128):
        assert cls.__doc__.strip()
        for n in ("__init__", "to_string"):
            assert re.sub(r"^.*\) -> .*$", "", getattr(cls, n).__doc__, flags=re.M).strip()


# --- Entry point and version check -----------------------------------------

def run_python(code, interpreter=sys.executable):
    return subprocess.run([interpreter, "-c", code], capture_output=True, text=True)


def test_entry_point_is_multi_phase():
    # PyInit_tamvex hands back a module definition, not a module; the extra
    # reference keeps ctypes from releasing the static definition.
    code = (
        "import ctypes\n"
        "lib = ctypes.PyDLL(%r)\n"
        "init = lib.PyInit_tamvex\n"
        "init.restype = ctypes.py_object\n"
        "d = init()\n"
        "ctypes.pythonapi.Py_IncRef(ctypes.py_object(d))\n"
        "print(type(d).__name__)\n" % str(MODULE_FILE))
    r = run_python(code)
    assert r.returncode == 0, r.stderr
    assert r.stdout.strip() == "moduledef"


def other_interpreter():
    """A CPython 3 of another minor version on this machine, the nearest
    newer one first, or None."""
    here = sys.version_info[:2]
    pattern = os.path.join(os.path.dirname(sys.base_prefix), "3.*", "bin", "python3")
    candidates = sorted(glob.glob(pattern))
    candidates += [shutil.which("python3.%d" % m) or "" for m in range(8, 20)]
    found = {}
    for path in candidates:
        if not path or not os.access(path, os.X_OK):
            continue
        r = run_python("import sys; print(*sys.version_info[:2])", path)
        if r.returncode == 0:
            version = tuple(map(int, r.stdout.split()))
            if version[0] == 3 and version != here:
                found.setdefault(version, path)
    order = sorted(found, key=lambda v: (v < here, abs(v[1] - here[1])))
    return found[order[0]] if order else None


def test_import_refuses_another_interpreter_version():
    other = other_interpreter()
    if other is None:
        pytest.skip("no CPython of another version on this machine")
    # Symbols are bound lazily, as they are looked up: with immediate binding
    # the loader stops first at a C function that one of the two versions
    # lacks, before the module's entry point could run.
    code = (
        "import importlib.machinery, importlib.util, os, sys\n"
        "sys.setdlopenflags(os.RTLD_LAZY)\n"
        "loader = importlib.machinery.ExtensionFileLoader('tamvex', %r)\n"
        "where = importlib.util.spec_from_file_location('tamvex', %r, loader=loader)\n"
        "try:\n"
        "    importlib.util.module_from_spec(where)\n"
        "except ImportError as err:\n"
        "    print(err)\n" % (str(MODULE_FILE), str(MODULE_FILE)))
    r = run_python(code, other)
    assert r.returncode == 0, r.stderr
    want = ("Python version mismatch: module was compiled for Python %d.%d, but the interpreter "
            "version is incompatible: " % sys.version_info[:2])
    assert r.stdout.startswith(want), r.stdout
    assert r.stdout.rstrip().endswith(".")


def test_import_again_reuses_the_module():
    # The creation step hands back the module already made under the name.
    r = run_python("import tamvex, importlib, sys\n"
                   "a = sys.modules.pop('tamvex')\n"
                   "b = importlib.import_module('tamvex')\n"
                   "print(a is b, str(b.pi), b.Float128 is a.Float128)\n")
    assert r.returncode == 0, r.stderr
    assert r.stdout.split() == ["True", "3.1415926535897932384626433832795", "True"]


# --- Exported text functions ----------------------------------------------

def test_text_functions_are_exported_under_plain_names():
    nm = shutil.which("nm")
    assert nm, "binutils' nm is needed"
    out = subprocess.run([nm, "-D", "--defined-only", str(MODULE_FILE)],
                         capture_output=True, text=True, check=True).stdout
    functions = {line.split()[2] for line in out.splitlines() if line.split()[1] == "T"}
    assert functions == {"PyInit_tamvex", "tamvex_to_string_prec", "tamvex_to_string",
                         "tamvex_print", "tamvex_from_string"}


def test_exported_functions_work_from_native_code(tmp_path):
    cc = shutil.which("cc") or shutil.which("gcc")
    assert cc, "a C compiler is needed"
    lib = tmp_path / "call_exported.so"
    subprocess.run([cc, "-shared", "-fPIC", "-O1", "-Wall", "-Wextra", "-Werror",
                    "-I", str(ROOT / "include"), str(ROOT / "tests/python/call_exported.c"),
                    "-o", str(lib), "-ldl"], check=True)
    r = run_python("import ctypes, sys, tamvex\n"
                   "lib = ctypes.CDLL(%r)\n"
                   "sys.exit(lib.call_exported(tamvex.__file__.encode()))\n" % str(lib))
    assert r.returncode == 0, r.stderr
    assert r.stdout.splitlines() == [
        "-0.1000000000000000000000000000000",         # tamvex_print
        "-0.10000000000000000000",                     # tamvex_to_string_prec, 21 digits
        "-0.1000000000000000000000000000000",         # tamvex_to_string
    ]


# --- Type stubs ---------------------------------------------------------------

def test_stubs_are_installed_next_to_the_module():
    assert STUB_FILE.read_text() == (ROOT / "python/tamvex.pyi").read_text()
    pkg = MODULE_FILE.parent / "tamvex-stubs" / "__init__.pyi"
    assert pkg.read_text() == STUB_FILE.read_text()


def test_stubtest(tmp_path):
    # mypy refuses site-packages on its search path: check a copy.
    shutil.copy(STUB_FILE, tmp_path / "tamvex.pyi")
    env = dict(os.environ, MYPYPATH=str(tmp_path))
    r = subprocess.run([sys.executable, "-m", "mypy.stubtest", "tamvex", "--allowlist",
                        str(ROOT / "tests/python/stubtest_allowlist.txt")],
                       capture_output=True, text=True, env=env, cwd=tmp_path)
    assert r.returncode == 0, r.stdout + r.stderr


STUB_TYPES = {   # stub annotation: the type pybind11 names at run time
    "Float128": "tamvex.Float128",
    "Complex128": "tamvex.Complex128",
    "_ComplexArg": "tamvex.Complex128",     # plus complex, by the implicit conversion
    "_Real": "typing.SupportsFloat | typing.SupportsIndex",
    "Union[str, bytes, bytearray]": "str",  # the text caster takes all three
    "object": "tamvex.Float128",            # __eq__, __ne__: other kinds give NotImplemented
    "str": "str", "bool": "bool", "None": "None",
}


def stub_signatures():
    """{qualified name: [(parameters, result)]} from the stub file, in the
    same form as `overloads`, self omitted."""
    source = STUB_FILE.read_text()
    tree = ast.parse(source)
    out = {}

    def text_of(node):
        return ast.get_source_segment(source, node)

    def add(prefix, fn):
        a = fn.args
        params = []
        positional = a.posonlyargs + a.args
        defaults = [None] * (len(positional) - len(a.defaults)) + list(a.defaults)
        for arg, default in zip(positional, defaults):
            if arg.arg == "self":
                continue
            # Unnamed pybind11 parameters (argN) and those of the module
            # functions are positional-only.
            assert (arg in a.posonlyargs) == (arg.arg.startswith("arg") or (prefix == "" and fn.name in FUNCTIONS)), \
                (fn.name, arg.arg)
            text = "%s: %s" % (arg.arg, STUB_TYPES[text_of(arg.annotation)])
            if default is not None:
                text += " = " + ("0.0" if text_of(default) == "0.0" else "Float128(0.0)")
            params.append(text)
        out.setdefault(prefix + fn.name, []).append((params, STUB_TYPES[text_of(fn.returns)]))

    for node in tree.body:
        if isinstance(node, ast.FunctionDef):
            add("", node)
        elif isinstance(node, ast.ClassDef):
            for item in node.body:
                if isinstance(item, ast.FunctionDef):
                    add(node.name + ".", item)
    return out


def test_stub_signatures_match_the_runtime():
    stubs = stub_signatures()
    runtime = {}
    for name in stubs:
        obj = tamvex
        for part in name.split("."):
            obj = getattr(obj, part)
        runtime[name] = [([p for p in params if not p.startswith("self") and p != "/"], result)
                         for params, result in overloads(obj)]
    assert stubs == runtime
    documented = {n for n in stubs if "." not in n}
    assert documented == {n for n in vars(tamvex)
                          if callable(getattr(tamvex, n)) and n[0].islower() and not n.startswith("_")}


def test_stubs_type_check_the_tour(tmp_path):
    shutil.copy(STUB_FILE, tmp_path / "tamvex.pyi")
    bad = tmp_path / "bad.py"
    bad.write_text("import tamvex\n"
                   "x = tamvex.Float128(1.0) + 1.0\n"
                   "y = tamvex.abs_sqr(tamvex.Float128(1.0))\n"
                   "z: tamvex.Complex128 = tamvex.sin(tamvex.pi)\n")
    env = dict(os.environ, MYPYPATH=str(tmp_path))
    r = subprocess.run([sys.executable, "-m", "mypy", "--no-incremental", "--strict",
                        str(ROOT / "examples/tour.py")],
                       capture_output=True, text=True, env=env, cwd=tmp_path)
    assert r.returncode == 0, r.stdout + r.stderr
    r = subprocess.run([sys.executable, "-m", "mypy", "--no-incremental", str(bad)],
                       capture_output=True, text=True, env=env, cwd=tmp_path)
    assert [line.split(":")[1] for line in r.stdout.splitlines() if ": error:" in line] == ["2", "3", "4"]


def test_tour_runs():
    r = subprocess.run([sys.executable, str(ROOT / "examples/tour.py")],
                       capture_output=True, text=True)
    assert r.returncode == 0, r.stderr
    assert "pi                                 3.1415926535897932384626433832795" in r.stdout
    assert "TypeError" in r.stdout
