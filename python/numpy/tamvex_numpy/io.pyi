"""Type stubs of tamvex_numpy.io: .npy files, text files and the printed
layout of float128 / complex128 arrays."""

import os
from typing import IO, Any, Iterable, Literal, Optional, Sequence, Tuple, Union, overload

from numpy.typing import ArrayLike, DTypeLike, NDArray

_Path = Union[str, "os.PathLike[str]"]

def save(file: Union[_Path, IO[bytes]], arr: ArrayLike) -> None: ...
def load(file: Union[_Path, IO[bytes]], mmap_mode: Optional[Literal["r+", "r", "w+", "c"]] = None) -> NDArray[Any]: ...
def savetxt(fname: Union[_Path, IO[str], IO[bytes]], X: ArrayLike, delimiter: str = " ", newline: str = "\n",
            header: str = "", footer: str = "", comments: str = "# ", digits: Optional[int] = None,
            encoding: str = "utf-8") -> None: ...
# unpack=True gives one array per column (a tuple) for 2-D text.
@overload
def loadtxt(fname: Union[_Path, IO[str], IO[bytes], Iterable[str]], dtype: Optional[DTypeLike] = None,
            comments: Union[str, Sequence[str], None] = "#", delimiter: Optional[str] = None, skiprows: int = 0,
            usecols: Union[int, Sequence[int], None] = None, unpack: Literal[False] = False,
            ndmin: Literal[0, 1, 2] = 0, encoding: Optional[str] = None,
            max_rows: Optional[int] = None) -> NDArray[Any]: ...
@overload
def loadtxt(fname: Union[_Path, IO[str], IO[bytes], Iterable[str]], dtype: Optional[DTypeLike] = None,
            comments: Union[str, Sequence[str], None] = "#", delimiter: Optional[str] = None, skiprows: int = 0,
            usecols: Union[int, Sequence[int], None] = None, *, unpack: bool, ndmin: Literal[0, 1, 2] = 0,
            encoding: Optional[str] = None,
            max_rows: Optional[int] = None) -> Union[NDArray[Any], Tuple[NDArray[Any], ...]]: ...
def array2string(a: ArrayLike, digits: Optional[int] = None, separator: str = " ", prefix: str = "",
                 max_line_width: Optional[int] = None, threshold: Optional[int] = None,
                 edgeitems: Optional[int] = None) -> str: ...
