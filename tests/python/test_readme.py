"""The Python examples of README.md run as written.

Every ```python block of the README is a doctest: the statements after
">>>" run, and what they print must be the text shown under them.  The
blocks share one namespace, in the order of the README, as a reader who
types them into one session would.
"""

import doctest
import importlib
import re
import textwrap
from pathlib import Path

README = Path(__file__).resolve().parents[2] / "README.md"


def python_blocks():
    """(line number, text) of each ```python block of the README, indented
    blocks (in list items) included."""
    text = README.read_text()
    return [(text.count("\n", 0, m.start(1)), textwrap.dedent(m.group(1)))
            for m in re.finditer(r"^[ \t]*```python\n(.*?)^[ \t]*```", text, re.S | re.M)]


def importable(name):
    try:
        importlib.import_module(name)
    except ImportError:
        return False
    return True


def test_readme_python_examples():
    blocks = python_blocks()
    assert blocks, "no ```python block found in README.md"
    parser = doctest.DocTestParser()
    runner = doctest.DocTestRunner()
    report = []
    namespace = {}
    # The numpy blocks need tamvex_numpy, which is not there below numpy 2
    # (CPython 3.8), and its linalg block the Eigen headers at build time;
    # the blocks of what is not installed are left out.
    optional = ("tamvex_numpy.linalg", "tamvex_numpy")
    for line, block in blocks:
        needs = [m for m in optional if "import " + m in block or "import numpy as np, " + m in block]
        if any(not importable(m) for m in needs):
            continue
        test = parser.get_doctest(block, namespace, "README.md", str(README), line)
        assert test.examples, "README.md line %d: a ```python block without >>> examples" % (line + 1)
        runner.run(test, out=report.append, clear_globs=False)
        namespace = test.globs   # a DocTest runs in a copy of the names it is given
    assert runner.failures == 0, "".join(report)
