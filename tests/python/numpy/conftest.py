"""The tests of tamvex_numpy need numpy 2.x.  With an older numpy (or none,
as on CPython 3.8) only test_numpy_requirement.py runs, which checks that
importing tamvex_numpy says what is missing."""

try:
    import numpy
    NUMPY2 = int(numpy.__version__.split(".")[0]) >= 2
except ImportError:
    NUMPY2 = False

if not NUMPY2:
    collect_ignore_glob = ["test_numpy_[!r]*.py"]
