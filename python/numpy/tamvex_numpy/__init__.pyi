"""Type stubs of tamvex_numpy: the dtypes, the text functions, finfo and the
lazily imported tamvex_numpy.linalg."""

from typing import Any, Literal, Optional, Union, final, overload

import numpy as np
from numpy.typing import ArrayLike, NDArray

import tamvex

from . import linalg as linalg

__version__: str
__all__ = ["float128", "complex128", "Float128DType", "Complex128DType", "to_text", "from_text", "finfo"]

_Scalar = Union[tamvex.Float128, tamvex.Complex128]

# The DType classes, which numpy takes wherever it takes a dtype; calling
# one gives its one instance.
@final
class Float128DType(np.dtype[Any]):  # type: ignore[misc]  # numpy marks dtype final
    def __new__(cls) -> Float128DType: ...

@final
class Complex128DType(np.dtype[Any]):  # type: ignore[misc]
    def __new__(cls) -> Complex128DType: ...

float128 = Float128DType
complex128 = Complex128DType

@overload
def to_text(x: _Scalar, digits: Optional[int] = None) -> str: ...
@overload
def to_text(x: NDArray[Any], digits: Optional[int] = None) -> NDArray[np.str_]: ...
# A str gives a scalar; anything else (a str is array-like too) an array.
@overload
def from_text(s: str, complex: Literal[False] = False) -> tamvex.Float128: ...  # type: ignore[overload-overlap]
@overload
def from_text(s: str, complex: Literal[True]) -> tamvex.Complex128: ...  # type: ignore[overload-overlap]
@overload
def from_text(s: ArrayLike, complex: bool = False) -> NDArray[Any]: ...

class finfo:
    dtype: Float128DType
    bits: int
    eps: tamvex.Float128
    max: tamvex.Float128
    min: tamvex.Float128
    tiny: tamvex.Float128
    smallest_normal: tamvex.Float128
    smallest_subnormal: tamvex.Float128
    precision: int
    resolution: tamvex.Float128
    def __init__(self, dtype: object = None) -> None: ...

def set_num_threads(n: int) -> None: ...
def get_num_threads() -> int: ...
