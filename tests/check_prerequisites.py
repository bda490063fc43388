"""Check everything that tests/run_all.sh needs before it starts building.

Reads tests/requirements.txt: the "#debian" lines (a command on PATH, a
header that the C++ compiler finds, libFuzzer linking with clang++, a library
linking with aarch64-linux-gnu-g++) and the
Python packages with their ">=" bounds, which must be installed for this
interpreter, together with pip and the interpreter's C headers, and the
versions that tests/constraints.txt pins for them (TAMVEX_CONSTRAINTS names
another file, or is empty for none; a version other than the pin is an error
under CI=true, a note otherwise).  Prints every missing item with the
commands that install it and exits with status 1, or exits quietly with 0
when nothing is missing.

--quick checks only what tests/run_quick.sh needs: the compilers, CMake, the
headers of GoogleTest, MPFR and MPC, and the Python packages.

A full run also tests the module on every CPython from 3.8 to 3.13
(tests/python_versions.sh: pyenv's, else python3.N on PATH).  A missing one
is named here; it is an error only when CI=true asks for the full set, and
otherwise that stage tests the CPythons it finds.
"""

import importlib.metadata
import importlib.util
import os
import re
import shutil
import subprocess
import sys
import sysconfig
import tempfile
from pathlib import Path

REQUIREMENTS = Path(__file__).resolve().with_name("requirements.txt")
CONSTRAINTS = os.environ.get("TAMVEX_CONSTRAINTS", str(REQUIREMENTS.with_name("constraints.txt")))
QUICK_CHECKS = {("command", "gcc"), ("command", "g++"), ("command", "make"), ("command", "cmake"),
                ("header", "gtest/gtest.h"), ("header", "mpfr.h"), ("header", "mpc.h")}

CPYTHONS = ["3.8", "3.9", "3.10", "3.11", "3.12", "3.13"]

FUZZ_TARGET = 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char *, unsigned long) { return 0; }\n'
LIBCXX_FORMAT = '#include <format>\nint main() { return std::format("{:.1f}", 0.25).size() == 3 ? 0 : 1; }\n'


def compiles(args, source):
    """True when the compiler command `args` accepts `source` on its input."""
    if shutil.which(args[0]) is None:
        return False
    r = subprocess.run(args, input=source, capture_output=True, text=True)
    return r.returncode == 0


def debian_missing(kind, name):
    """True when the check `kind name` of a "#debian" line fails."""
    if kind == "command":
        return shutil.which(name) is None
    if kind == "header":
        return not compiles(["g++", "-x", "c++", "-fsyntax-only", "-"], "#include <%s>\n" % name)
    if kind == "fuzzer":
        with tempfile.TemporaryDirectory() as tmp:
            return not compiles(["clang++", "-fsanitize=fuzzer", "-x", "c++", "-", "-o",
                                 os.path.join(tmp, "fuzz")], FUZZ_TARGET)
    if kind == "libc++-format":
        with tempfile.TemporaryDirectory() as tmp:
            return not compiles([name, "-std=c++20", "-stdlib=libc++", "-fexperimental-library", "-x", "c++",
                                 "-", "-o", os.path.join(tmp, "prog")], LIBCXX_FORMAT)
    if kind == "aarch64-library":
        with tempfile.TemporaryDirectory() as tmp:
            return not compiles(["aarch64-linux-gnu-g++", "-x", "c++", "-", "-o",
                                 os.path.join(tmp, "prog"), "-l" + name], "int main() { return 0; }\n")
    raise ValueError("unknown check %r in %s" % (kind, REQUIREMENTS))


def release(version):
    """The leading numeric components of a version text, as a tuple of ints."""
    m = re.match(r"\d+(\.\d+)*", version)
    return tuple(int(p) for p in m.group(0).split(".")) if m else ()


def pins():
    """{package: version} that the constraints file pins for this interpreter
    (its markers are all of the form python_version == "3.N")."""
    if not CONSTRAINTS:
        return {}
    here = "%d.%d" % sys.version_info[:2]
    found = {}
    for line in Path(CONSTRAINTS).read_text().splitlines():
        m = re.match(r'([A-Za-z0-9_.-]+)==([^;\s]+)\s*(?:;\s*python_version\s*==\s*"([0-9.]+)")?\s*$', line)
        if m and m.group(3) in (None, here):
            found[m.group(1).lower().replace("_", "-")] = m.group(2)
    return found


def applies(marker):
    """Whether a requirement's marker, of the form python_version >= "3.N"
    (or <, ==), holds for this interpreter."""
    m = re.fullmatch(r'\s*python_version\s*(>=|<|==)\s*"([0-9.]+)"\s*', marker)
    if not m:
        raise ValueError("unknown marker %r in %s" % (marker, REQUIREMENTS))
    here, bound = sys.version_info[:2], release(m.group(2))
    return {">=": here >= bound, "<": here < bound, "==": here == bound}[m.group(1)]


def python_missing(name, minimum, pinned):
    """None when the distribution `name` is installed at `minimum` or later
    (and at the pinned version `pinned` when there is one, under CI=true),
    else a short reason."""
    for candidate in (name, name.replace("-", "_")):
        try:
            version = importlib.metadata.version(candidate)
            break
        except importlib.metadata.PackageNotFoundError:
            continue
    else:
        return "not installed"
    if minimum and release(version) < release(minimum):
        return "version %s installed, %s or later needed" % (version, minimum)
    if pinned and version != pinned:
        if os.environ.get("CI") == "true":
            return "version %s installed, %s pinned in %s" % (version, pinned, CONSTRAINTS)
        print("note: %s %s installed, %s pinned in %s" % (name, version, pinned, CONSTRAINTS),
              file=sys.stderr)
    return None


def cpython_found(version):
    """True when tests/python_versions.sh finds a CPython `version` ("3.N"):
    under pyenv's versions, or as python3.N on PATH reporting that version."""
    root = Path(os.environ.get("PYENV_ROOT") or Path.home() / ".pyenv", "versions")
    if any(root.glob(version + ".*/bin/python3")):
        return True
    exe = shutil.which("python" + version)
    if exe is None:
        return False
    r = subprocess.run([exe, "-c", "import sys; print('%d.%d' % sys.version_info[:2])"],
                       capture_output=True, text=True)
    return r.returncode == 0 and r.stdout.strip() == version


def main():
    quick = sys.argv[1:] == ["--quick"]
    pinned = pins()
    missing = []
    for line in REQUIREMENTS.read_text().splitlines():
        line = line.strip()
        if line.startswith("#debian "):
            package, kind, name = line.split()[1:4]
            if (not quick or (kind, name) in QUICK_CHECKS) and debian_missing(kind, name):
                missing.append(("%s %s" % (kind, name), "Debian package " + package, package))
        elif line and not line.startswith("#"):
            line, _, marker = line.partition(";")
            if marker and not applies(marker):
                continue
            name, _, minimum = line.partition(">=")
            name = name.split(">")[0].split("<")[0].split("=")[0].strip()
            reason = python_missing(name, minimum.split(",")[0].strip(), pinned.get(name.lower()))
            if reason:
                missing.append(("Python package " + name.strip(), reason, None))

    if importlib.util.find_spec("pip") is None:
        missing.append(("pip for " + sys.executable, "Debian package python3-pip", "python3-pip"))
    if not Path(sysconfig.get_paths()["include"], "Python.h").is_file():
        missing.append(("Python.h of " + sys.executable, "Debian package python3-dev", "python3-dev"))

    absent = [] if quick else [v for v in CPYTHONS if not cpython_found(v)]
    if absent:
        note = "CPython %s (for the per-version stage; e.g. pyenv install %s)" % (
            ", ".join(absent), " ".join(absent))
        if os.environ.get("CI") == "true":
            missing.append((note, "CI=true runs every CPython from 3.8 to 3.13", ""))
        else:
            print("note: not found: %s; a full run (CI=true) needs them, this one tests the "
                  "CPythons it finds" % note, file=sys.stderr)

    if not missing:
        return 0
    print("The test suite cannot run; missing prerequisites:", file=sys.stderr)
    for what, why, _ in missing:
        print("  %-34s (%s)" % (what, why), file=sys.stderr)
    debian = sorted({p for _, _, p in missing if p})
    print("Install them with:", file=sys.stderr)
    if any(p.endswith(":arm64") for p in debian):
        print("  dpkg --add-architecture arm64 && apt-get update", file=sys.stderr)
    if debian:
        print("  apt-get install " + " ".join(debian), file=sys.stderr)
    if any(p is None for _, _, p in missing):
        print("  python3 -m pip install -r tests/requirements.txt -c tests/constraints.txt", file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
