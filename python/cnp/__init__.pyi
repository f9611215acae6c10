import datetime
from typing import Any, Literal, Optional, Sequence, Union, overload

import numpy as np
import numpy.typing as npt
import pandas

_Text = Union[str, bytes]
_Column = Union[Sequence[Optional[_Text]], npt.NDArray[Any], "pandas.Series[Any]", "pandas.Index[Any]"]

FAULTS: tuple[str, ...]

class Check:
    fault: str
    length: int
    position: Optional[int]
    year: Optional[int]
    month: Optional[int]
    day: Optional[int]
    control_digit: Optional[int]
    expected_control_digit: Optional[int]
    def __init__(self, fault: str, length: int, position: Optional[int], year: Optional[int],
                 month: Optional[int], day: Optional[int], control_digit: Optional[int],
                 expected_control_digit: Optional[int]) -> None: ...

class Decoded:
    valid: bool
    reason: Optional[str]
    sex: Optional[Literal["M", "F"]]
    birth_date: Optional[datetime.date]
    year: Optional[int]
    month: Optional[int]
    day: Optional[int]
    county_code: Optional[int]
    county: Optional[str]
    registry_number: Optional[int]
    control_digit: Optional[int]
    year_of_century: Optional[int]
    def __init__(self, valid: bool, reason: Optional[str], sex: Optional[str],
                 birth_date: Optional[datetime.date], year: Optional[int], month: Optional[int],
                 day: Optional[int], county_code: Optional[int], county: Optional[str],
                 registry_number: Optional[int], control_digit: Optional[int],
                 year_of_century: Optional[int]) -> None: ...

def is_valid(cnp: _Text, /) -> bool: ...
def check(cnp: _Text) -> Optional[Check]: ...
def reason(cnp: _Text, /) -> Optional[str]: ...
@overload
def compact(cnp: str, /) -> str: ...
@overload
def compact(cnp: bytes, /) -> bytes: ...
def decode(cnp: _Text) -> Decoded: ...
def control_digit(first12: str) -> int: ...
def county_name(code: int) -> Optional[str]: ...
def is_valid_many(values: _Column) -> npt.NDArray[np.bool_]: ...
def decode_many(values: _Column) -> pandas.DataFrame: ...

class Generator:
    def __init__(self, seed: Optional[int] = ...) -> None: ...
    @overload
    def generate(self, n: int, *, born: Any = ..., age: Any = ..., sex: Optional[str] = ...,
                 county: Union[None, str, int] = ..., registry: Union[None, str, int] = ...,
                 unique: bool = ..., today: Union[None, str, datetime.date] = ...,
                 as_array: Literal[False] = ...) -> list[str]: ...
    @overload
    def generate(self, n: int, *, born: Any = ..., age: Any = ..., sex: Optional[str] = ...,
                 county: Union[None, str, int] = ..., registry: Union[None, str, int] = ...,
                 unique: bool = ..., today: Union[None, str, datetime.date] = ...,
                 as_array: Literal[True]) -> npt.NDArray[np.str_]: ...
