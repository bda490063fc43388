"""Type stubs of tamvex_numpy: the scalar types and their dtypes, the text
functions, finfo, real / imag, the files and the lazily imported
tamvex_numpy.linalg."""

from typing import (Any, Literal, Optional, SupportsComplex, SupportsFloat, SupportsIndex, Tuple, Union, final,
                    overload)

import numpy as np
from numpy.typing import ArrayLike, NDArray

import tamvex

from . import linalg as linalg
from .io import array2string as array2string
from .io import load as load
from .io import loadtxt as loadtxt
from .io import save as save
from .io import savetxt as savetxt

__version__: str
__all__ = ["float128", "complex128", "Float128DType", "Complex128DType", "to_text", "from_text", "finfo", "real",
           "imag"]

# What a float128 scalar's arithmetic takes to give a float128 (Python's
# and numpy's reals and tamvex.Float128), and a complex128.
_Real = Union[int, float, np.integer[Any], np.floating[Any], tamvex.Float128]
_Complex = Union[complex, np.complexfloating[Any, Any], tamvex.Complex128]

# The scalar types, typed as numpy's stubs type np.float64 and np.complex128
# (less the Python float / complex base, which these do not have): each
# arithmetic operation with a real gives a float128, with a complex a
# complex128, with an array an array; powers are of reals only (complex
# powers have no loop).  The overrides of numpy's own overloads, which name
# numpy's scalar types, differ between numpy releases.
@final
class float128(np.floating[Any]):
    def __new__(cls, x: Union[str, SupportsFloat, SupportsIndex, tamvex.Float128] = 0, /) -> float128: ...
    # The type's dtype, also on the type itself (tn.float128.dtype).
    dtype: Float128DType
    @property
    def real(self) -> float128: ...
    @property
    def imag(self) -> float128: ...
    def conjugate(self) -> float128: ...
    def as_integer_ratio(self) -> Tuple[int, int]: ...
    def is_integer(self) -> bool: ...
    @overload  # type: ignore[override, misc, unused-ignore]
    def __round__(self, ndigits: None = None, /) -> int: ...
    @overload
    def __round__(self, ndigits: SupportsIndex, /) -> float128: ...
    def __floor__(self) -> int: ...
    def __ceil__(self) -> int: ...
    def __trunc__(self) -> int: ...
    def __copy__(self) -> float128: ...
    def __deepcopy__(self, memo: object, /) -> float128: ...
    def __neg__(self) -> float128: ...
    def __pos__(self) -> float128: ...
    def __abs__(self) -> float128: ...
    @overload  # type: ignore[override, misc, unused-ignore]
    def __add__(self, other: _Real, /) -> float128: ...
    @overload
    def __add__(self, other: _Complex, /) -> complex128: ...
    @overload
    def __add__(self, other: NDArray[Any], /) -> NDArray[Any]: ...
    @overload  # type: ignore[override, misc, unused-ignore]
    def __radd__(self, other: _Real, /) -> float128: ...  # type: ignore[misc, unused-ignore]
    @overload
    def __radd__(self, other: _Complex, /) -> complex128: ...  # type: ignore[misc, unused-ignore]
    @overload  # type: ignore[override, misc, unused-ignore]
    def __sub__(self, other: _Real, /) -> float128: ...
    @overload
    def __sub__(self, other: _Complex, /) -> complex128: ...
    @overload
    def __sub__(self, other: NDArray[Any], /) -> NDArray[Any]: ...
    @overload  # type: ignore[override, misc, unused-ignore]
    def __rsub__(self, other: _Real, /) -> float128: ...  # type: ignore[misc, unused-ignore]
    @overload
    def __rsub__(self, other: _Complex, /) -> complex128: ...  # type: ignore[misc, unused-ignore]
    @overload  # type: ignore[override, misc, unused-ignore]
    def __mul__(self, other: _Real, /) -> float128: ...
    @overload
    def __mul__(self, other: _Complex, /) -> complex128: ...
    @overload
    def __mul__(self, other: NDArray[Any], /) -> NDArray[Any]: ...
    @overload  # type: ignore[override, misc, unused-ignore]
    def __rmul__(self, other: _Real, /) -> float128: ...  # type: ignore[misc, unused-ignore]
    @overload
    def __rmul__(self, other: _Complex, /) -> complex128: ...  # type: ignore[misc, unused-ignore]
    @overload  # type: ignore[override, misc, unused-ignore]
    def __truediv__(self, other: _Real, /) -> float128: ...
    @overload
    def __truediv__(self, other: _Complex, /) -> complex128: ...
    @overload
    def __truediv__(self, other: NDArray[Any], /) -> NDArray[Any]: ...
    @overload  # type: ignore[override, misc, unused-ignore]
    def __rtruediv__(self, other: _Real, /) -> float128: ...  # type: ignore[misc, unused-ignore]
    @overload
    def __rtruediv__(self, other: _Complex, /) -> complex128: ...  # type: ignore[misc, unused-ignore]
    @overload  # type: ignore[override, misc, unused-ignore]
    def __pow__(self, other: _Real, mod: None = None, /) -> float128: ...
    @overload
    def __pow__(self, other: NDArray[Any], mod: None = None, /) -> NDArray[Any]: ...
    def __rpow__(self, other: _Real, mod: None = None, /) -> float128: ...  # type: ignore[override, misc, unused-ignore]

@final
class complex128(np.complexfloating[Any, Any]):
    dtype: Complex128DType
    @overload
    def __new__(cls, real: Union[str, complex, SupportsComplex, SupportsFloat, SupportsIndex, tamvex.Float128,
                                 tamvex.Complex128] = 0, /) -> complex128: ...
    @overload
    def __new__(cls, real: Union[SupportsFloat, SupportsIndex, tamvex.Float128],
                imag: Union[SupportsFloat, SupportsIndex, tamvex.Float128], /) -> complex128: ...
    @property
    def real(self) -> float128: ...  # type: ignore[override, unused-ignore]
    @property
    def imag(self) -> float128: ...  # type: ignore[override, unused-ignore]
    def conjugate(self) -> complex128: ...
    def __complex__(self) -> complex: ...
    def __copy__(self) -> complex128: ...
    def __deepcopy__(self, memo: object, /) -> complex128: ...
    def __neg__(self) -> complex128: ...
    def __pos__(self) -> complex128: ...
    def __abs__(self) -> float128: ...  # type: ignore[override, misc, unused-ignore]
    @overload  # type: ignore[override, misc, unused-ignore]
    def __add__(self, other: Union[_Real, _Complex], /) -> complex128: ...
    @overload
    def __add__(self, other: NDArray[Any], /) -> NDArray[Any]: ...
    def __radd__(self, other: Union[_Real, _Complex], /) -> complex128: ...  # type: ignore[override, misc, unused-ignore]
    @overload  # type: ignore[override, misc, unused-ignore]
    def __sub__(self, other: Union[_Real, _Complex], /) -> complex128: ...
    @overload
    def __sub__(self, other: NDArray[Any], /) -> NDArray[Any]: ...
    def __rsub__(self, other: Union[_Real, _Complex], /) -> complex128: ...  # type: ignore[override, misc, unused-ignore]
    @overload  # type: ignore[override, misc, unused-ignore]
    def __mul__(self, other: Union[_Real, _Complex], /) -> complex128: ...
    @overload
    def __mul__(self, other: NDArray[Any], /) -> NDArray[Any]: ...
    def __rmul__(self, other: Union[_Real, _Complex], /) -> complex128: ...  # type: ignore[override, misc, unused-ignore]
    @overload  # type: ignore[override, misc, unused-ignore]
    def __truediv__(self, other: Union[_Real, _Complex], /) -> complex128: ...
    @overload
    def __truediv__(self, other: NDArray[Any], /) -> NDArray[Any]: ...
    def __rtruediv__(self, other: Union[_Real, _Complex], /) -> complex128: ...  # type: ignore[override, misc, unused-ignore]

# The DType classes, which numpy takes wherever it takes a dtype (ufuncs and
# reductions take only these); calling one gives its one instance.
@final
class Float128DType(np.dtype[float128]):  # type: ignore[misc]  # numpy marks dtype final
    def __new__(cls) -> Float128DType: ...

@final
class Complex128DType(np.dtype[complex128]):  # type: ignore[misc]
    def __new__(cls) -> Complex128DType: ...

_Scalar = Union[float128, complex128, tamvex.Float128, tamvex.Complex128]

@overload
def to_text(x: _Scalar, digits: Optional[int] = None) -> str: ...
@overload
def to_text(x: NDArray[Any], digits: Optional[int] = None) -> NDArray[np.str_]: ...
# A str gives a scalar; anything else (a str is array-like too) an array.
@overload
def from_text(s: str, complex: Literal[False] = False) -> float128: ...  # type: ignore[overload-overlap]
@overload
def from_text(s: str, complex: Literal[True]) -> complex128: ...  # type: ignore[overload-overlap]
@overload
def from_text(s: ArrayLike, complex: bool = False) -> NDArray[Any]: ...

# The real and imaginary parts of an array (views for complex128).
def real(z: ArrayLike) -> NDArray[Any]: ...
def imag(z: ArrayLike) -> NDArray[Any]: ...

class finfo:
    dtype: np.dtype[float128]
    bits: int
    eps: float128
    epsneg: float128
    max: float128
    min: float128
    tiny: float128
    smallest_normal: float128
    smallest_subnormal: float128
    precision: int
    resolution: float128
    nmant: int
    minexp: int
    maxexp: int
    nexp: int
    machep: int
    negep: int
    iexp: int
    def __init__(self, dtype: object = None) -> None: ...

def set_num_threads(n: int) -> None: ...
def get_num_threads() -> int: ...
