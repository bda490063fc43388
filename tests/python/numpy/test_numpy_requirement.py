"""Importing tamvex_numpy without numpy 2.x raises ImportError naming the
requirement; with it, the import gives the two dtypes."""

import pytest

try:
    import numpy
    NUMPY2 = int(numpy.__version__.split(".")[0]) >= 2
except ImportError:
    NUMPY2 = False


@pytest.mark.skipif(NUMPY2, reason="numpy 2.x is installed")
def test_import_names_the_requirement():
    with pytest.raises(ImportError, match=r"numpy >= 2\.0"):
        import tamvex_numpy  # noqa: F401


@pytest.mark.skipif(not NUMPY2, reason="needs numpy 2.x")
def test_import_gives_the_dtypes():
    import tamvex_numpy
    assert numpy.zeros(2, dtype=tamvex_numpy.float128).itemsize == 16
    assert numpy.zeros(2, dtype=tamvex_numpy.complex128).itemsize == 32
