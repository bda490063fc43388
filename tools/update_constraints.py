"""Write tests/constraints.txt: the exact version of every Python package the
tests install, for each CPython from 3.8 to 3.13.

Method: for each CPython (pyenv's, else python3.N on PATH) a new virtual
environment takes the newest releases that tests/requirements.txt and
pyproject.toml admit (no constraints), and `pip freeze` lists what it got,
dependencies included.  CPython 3.12 keeps the numpy series below the
newest (HOLD), so that the rows of tests/python_versions.sh run 1.24, 2.0,
2.2, 2.4, 2.5 and 2.6 between them; CPython 3.11, the interpreter of the
main stages, keeps the last hypothesis release we have that is pure Python
(later ones carry an x86-64 extension module, which the AArch64 interpreter
of tests/cross_platform.sh cannot load from the host's site-packages), and
python-dateutil 2 (pandas' dependency), which the interpreter's own botocore
asks for.  A package with the same version on every CPython is
one line; otherwise one line per CPython with an environment marker.

Usage: python3 tools/update_constraints.py   (from the repository root), then
run the whole suite and commit the new pins on their own.
"""

import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
CPYTHONS = ["3.8", "3.9", "3.10", "3.11", "3.12", "3.13"]
HOLD = {"3.12": ["numpy<2.6"], "3.11": ["hypothesis==6.155.2", "python-dateutil<3"]}
HEADER = """\
# The exact versions of every Python package the tests install, dependencies
# included, per CPython where they differ.  .ci/run, tests/run_all.sh,
# tests/run_quick.sh and tests/python_versions.sh install with
# "-c tests/constraints.txt", so that the same commit gives the same run.
# Written by tools/update_constraints.py (the newest releases for each
# CPython); moving the pins is a commit of its own that runs the whole suite.
# Testing against the newest releases on purpose: see the README.
"""


def requirements():
    """The Python requirements of tests/requirements.txt, as pip reads them."""
    lines = (ROOT / "tests" / "requirements.txt").read_text().splitlines()
    return [l.strip() for l in lines if l.strip() and not l.startswith("#")]


def interpreter(version):
    found = sorted(Path.home().glob(".pyenv/versions/%s.*/bin/python3" % version))
    return str(found[-1]) if found else "python" + version


def freeze(version):
    """{package: version} of a new environment of CPython `version`."""
    with tempfile.TemporaryDirectory() as env:
        subprocess.run([interpreter(version), "-m", "venv", env], check=True)
        py = env + "/bin/python"
        subprocess.run([py, "-m", "pip", "install", "-q", "--disable-pip-version-check",
                        "--only-binary", "numpy"] + requirements() + HOLD.get(version, []), check=True)
        out = subprocess.run([py, "-m", "pip", "freeze"], check=True, capture_output=True,
                             text=True).stdout
    pins = {}
    for line in out.splitlines():
        name, _, ver = line.partition("==")
        pins[name.lower().replace("_", "-")] = ver
    return pins


def main():
    frozen = {v: freeze(v) for v in CPYTHONS}
    lines = [HEADER]
    for name in sorted(set().union(*frozen.values())):
        got = {v: frozen[v].get(name) for v in CPYTHONS}
        if len(set(got.values())) == 1:
            lines.append("%s==%s\n" % (name, got[CPYTHONS[0]]))
            continue
        for v in CPYTHONS:
            if got[v]:
                lines.append('%s==%s; python_version == "%s"\n' % (name, got[v], v))
    (ROOT / "tests" / "constraints.txt").write_text("".join(lines))
    return 0


if __name__ == "__main__":
    sys.exit(main())
