"""Romanian personal numeric codes (CNP): judge, decode and generate them,
one value at a time or a whole column in one call.

The rules, the reasons and the generator are libcnp's, the library behind
the ``cnp`` command; a text is judged as given (``compact`` removes the
separators people type).

>>> import cnp
>>> cnp.is_valid("1800101221144")
True
>>> cnp.reason("1800101221145")
'control digit is 5, expected 4'
>>> cnp.decode("1800101221144").county
'Iasi'
>>> cnp.is_valid_many(["1800101221144", "1800101221145", None]).tolist()
[True, False, False]
"""

from __future__ import annotations

import datetime
import re
import sys
import unicodedata
from dataclasses import dataclass
from typing import Any, Optional

import numpy as np

from . import _cnp

__all__ = [
    "Check",
    "Decoded",
    "FAULTS",
    "Generator",
    "check",
    "compact",
    "control_digit",
    "county_name",
    "decode",
    "decode_many",
    "is_valid",
    "is_valid_many",
    "reason",
]

is_valid = _cnp.is_valid
reason = _cnp.reason
compact = _cnp.compact

#: The names of the rules a text can break, in the order they are judged.
FAULTS: tuple[str, ...] = tuple(_cnp.fault_names()[1:])

# The counties a CNP is generated for, and every name decoding gives.
_COUNTIES: tuple[tuple[int, str], ...] = tuple(_cnp.county_table())
_COUNTY_NAMES: list[str] = _cnp.county_categories()


@dataclass(frozen=True, slots=True)
class Check:
    """The first rule a text breaks (``fault``, one of ``FAULTS``) and the
    facts that make it fail; a fact the judging did not reach is None."""

    fault: str
    length: int
    position: Optional[int]
    year: Optional[int]
    month: Optional[int]
    day: Optional[int]
    control_digit: Optional[int]
    expected_control_digit: Optional[int]


@dataclass(frozen=True, slots=True)
class Decoded:
    """A text decoded: the verdict and the fields its digits carry. Only a
    text of 13 ASCII digits is decoded; for any other every field from
    ``sex`` on is None. ``sex`` is None for a first digit 0 or 9 (a
    non-resident's tax number); ``year`` and ``birth_date`` are None for a
    first digit that carries no century (0, 7, 8, 9), whose two year digits
    are ``year_of_century``; ``birth_date`` is None when the date does not
    exist; ``county`` names codes outside the county table too (47, 48, 70,
    80 to 83) and is None for a code without name."""

    valid: bool
    reason: Optional[str]
    sex: Optional[str]
    birth_date: Optional[datetime.date]
    year: Optional[int]
    month: Optional[int]
    day: Optional[int]
    county_code: Optional[int]
    county: Optional[str]
    registry_number: Optional[int]
    control_digit: Optional[int]
    year_of_century: Optional[int]


def check(cnp: str | bytes) -> Optional[Check]:
    """The first rule the text breaks with its facts, or None when it is valid.

    >>> check("1800431221141")
    Check(fault='day', length=13, position=None, year=1980, month=4, day=31, control_digit=1, expected_control_digit=1)
    >>> check("18001O1221144").position
    5
    >>> check("1800101221144") is None
    True
    """
    found = _cnp.check(cnp)
    return None if found is None else Check(*found)


def decode(cnp: str | bytes) -> Decoded:
    """The verdict, the reason and the fields of a text.

    >>> d = decode("1800101221144")
    >>> d.valid, d.sex, d.birth_date, d.county_code, d.county, d.registry_number
    (True, 'M', datetime.date(1980, 1, 1), 22, 'Iasi', 114)
    >>> decode("180010122114").reason
    'expected 13 characters, got 12'
    """
    fields = _cnp.decode_fields(cnp)
    date = fields[3]
    return Decoded(*fields[:3], None if date is None else datetime.date(*date), *fields[4:])


def control_digit(first12: str) -> int:
    """The control digit of the first twelve digits of a CNP.

    >>> control_digit("180010122114")
    4
    """
    if not isinstance(first12, str):
        raise TypeError(f"first12: expected str, got {type(first12).__name__}")
    if len(first12) != 12 or not first12.isascii() or not first12.isdigit():
        raise ValueError(f"first12: expected 12 digits, got {first12!r}")
    return _cnp.control_digit_of(first12)


def county_name(code: int) -> Optional[str]:
    """The name of the county with this code, None for a code without county.

    >>> county_name(12)
    'Cluj'
    >>> county_name(49) is None
    True
    """
    if not isinstance(code, int) or isinstance(code, bool):
        raise TypeError(f"code: expected int, got {type(code).__name__}")
    if not -(2**31) <= code < 2**31:
        return None
    return _cnp.county_name(code)


def _missing_markers() -> tuple[Any, ...]:
    # pandas' missing values, when pandas is in use: a column can hold them
    # only then, and importing pandas just for this would slow the import.
    pandas = sys.modules.get("pandas")
    return (pandas.NA, pandas.NaT) if pandas is not None else ()


def _column(values: Any) -> tuple[Any, Any]:
    """The values as a list, tuple or numpy array, and a Series' index."""
    pandas = sys.modules.get("pandas")
    if pandas is not None and isinstance(values, (pandas.Series, pandas.Index)):
        index = values.index if isinstance(values, pandas.Series) else None
        return values.to_numpy(dtype=object), index
    return values, None


def is_valid_many(values: Any) -> np.ndarray:
    """Verdicts of a whole column in one call: a list, a tuple, a numpy array
    of str, bytes or objects, or a pandas Series. None, NaN and pandas' NA
    are False.

    >>> is_valid_many(("1800101221144", b"1800101221144", float("nan"))).tolist()
    [True, True, False]
    """
    column, _ = _column(values)
    return _cnp.is_valid_many(column, _missing_markers())


def decode_many(values: Any) -> "pandas.DataFrame":  # noqa: F821
    """Every field of a whole column in one call, as a pandas DataFrame with
    the fields of ``Decoded`` as columns: ``valid`` (boolean), ``reason``
    (object), ``sex`` and ``county`` (category), ``birth_date``
    (datetime64[ns]), the numbers as Int16. The county category lists every
    name decoding gives, in code order. A missing value (None, NaN,
    pandas' NA) gives a row of missing fields. A Series keeps its index.

    >>> import pandas as pd
    >>> frame = decode_many(pd.Series(["1800101221144", None], index=[7, 9]))
    >>> frame[["valid", "sex", "birth_date", "county"]]
       valid  sex birth_date county
    7   True    M 1980-01-01   Iasi
    9   <NA>  NaN        NaT    NaN
    """
    import pandas

    column, index = _column(values)
    arrays = _cnp.decode_many(column, _missing_markers())

    def numbers(name: str) -> Any:
        return pandas.arrays.IntegerArray(*arrays[name])

    def categories(name: str, names: list[str]) -> Any:
        return pandas.Categorical.from_codes(arrays[name], dtype=pandas.CategoricalDtype(names))

    columns = {
        "valid": pandas.arrays.BooleanArray(*arrays["valid"]),
        "reason": arrays["reason"],
        "sex": categories("sex", ["M", "F"]),
        "birth_date": arrays["birth_date"].view("datetime64[ns]"),
        "year": numbers("year"),
        "month": numbers("month"),
        "day": numbers("day"),
        "county_code": numbers("county_code"),
        "county": categories("county", _COUNTY_NAMES),
        "registry_number": numbers("registry_number"),
        "control_digit": numbers("control_digit"),
        "year_of_century": numbers("year_of_century"),
    }
    if index is None:
        index = pandas.RangeIndex(len(arrays["reason"]))
    return pandas.DataFrame(columns, index=index, copy=False)


def _fold(name: str) -> str:
    """A county name without letter case, diacritics, spaces or hyphens."""
    plain = unicodedata.normalize("NFKD", name)
    return "".join(c for c in plain if c.isalnum() and not unicodedata.combining(c)).casefold()


_COUNTY_CODES = {_fold(name): code for code, name in _COUNTIES}
_DATE = re.compile(r"(\d{4})-(\d{2})-(\d{2})")


def _sex_choice(sex: Any) -> Optional[bool]:
    if sex is None:
        return None
    if isinstance(sex, str) and sex.upper() in ("M", "F"):
        return sex.upper() == "M"
    raise ValueError(f"sex: expected 'M' or 'F', got {sex!r}")


def _born_choice(born: Any) -> Optional[tuple[int, int, int]]:
    if born is None:
        return None
    if isinstance(born, datetime.datetime):
        born = born.date()
    if isinstance(born, datetime.date):
        return (born.year, born.month, born.day)
    if isinstance(born, str):
        match = _DATE.fullmatch(born)
        if match:
            year, month, day = (int(part) for part in match.groups())
            return (year, month, day)
    if isinstance(born, (tuple, list, range)) or (isinstance(born, str) and ".." in born):
        raise NotImplementedError(f"born: a range of birth dates ({born!r}) is not offered by libcnp's "
                                  "generator; give one date")
    raise ValueError(f"born: expected a date (datetime.date or 'YYYY-MM-DD'), got {born!r}")


def _county_choice(county: Any) -> Optional[int]:
    if county is None:
        return None
    if isinstance(county, int) and not isinstance(county, bool):
        if not 0 <= county <= 99:
            raise ValueError(f"county: no county has code {county}")
        return county
    if isinstance(county, str):
        code = _COUNTY_CODES.get(_fold(county))
        if code is None:
            raise ValueError(f"county: no such county {county!r}")
        return code
    raise ValueError(f"county: expected a county name or code, got {county!r}")


class Generator:
    """Valid CNPs from libcnp's generator: the same seed gives the same CNPs.

    >>> [made[:9] for made in Generator(42).generate(2, sex="F", born="1990-05-17", county="Cluj")]
    ['290051712', '290051712']
    >>> all(is_valid(c) for c in Generator(1).generate(100))
    True
    """

    def __init__(self, seed: Optional[int] = None) -> None:
        if seed is None:
            seed = int.from_bytes(__import__("os").urandom(4), "little")
        if not isinstance(seed, int) or isinstance(seed, bool):
            raise TypeError(f"seed: expected int, got {type(seed).__name__}")
        if not 0 <= seed < 2**32:
            raise ValueError(f"seed: expected 0 to 4294967295, got {seed}")
        self._generator = _cnp.Generator(seed)

    def generate(self, n: int, *, born: Any = None, age: Any = None, sex: Optional[str] = None,
                 county: Any = None, unique: bool = False, as_array: bool = False) -> Any:
        """``n`` valid CNPs, fields left as None drawn at random: ``sex``
        'M' or 'F'; ``born`` a date (``datetime.date`` or 'YYYY-MM-DD');
        ``county`` a name in any letter case, with or without diacritics,
        or a code. A list of str, or a numpy array with ``as_array=True``.
        An impossible choice is a ValueError naming the option.

        >>> Generator(7).generate(2, born="2100-01-01")
        Traceback (most recent call last):
        ...
        ValueError: born='2100-01-01': birth date 2100-01-01: a CNP carries birth years 1800 to 2099
        """
        if not isinstance(n, int) or isinstance(n, bool):
            raise TypeError(f"n: expected int, got {type(n).__name__}")
        if n < 0:
            raise ValueError(f"n: expected 0 or more, got {n}")
        if age is not None:
            raise NotImplementedError("age: a range of ages is not offered by libcnp's generator")
        if unique:
            raise NotImplementedError("unique: unique CNPs are not offered by libcnp's generator")
        male = _sex_choice(sex)
        date = _born_choice(born)
        code = _county_choice(county)
        # Each choice alone on a scratch generator, so that the library's
        # refusal names the option it comes from.
        for option, value, choice in (("born", born, (None, date, None)), ("county", county, (None, None, code))):
            if value is not None:
                try:
                    _cnp.Generator(0).next(1, *choice)
                except ValueError as refused:
                    raise ValueError(f"{option}={value!r}: {refused}") from None
        made = self._generator.next(n, male, date, code)
        return np.array(made, dtype="U13") if as_array else made
