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
import operator
import os
import sys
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

# Every county name decoding gives.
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
    if isinstance(values, np.ma.MaskedArray):
        return _unmasked(values), None
    return values, None


def _unmasked(values: np.ma.MaskedArray) -> np.ndarray:
    """A masked array's values with None where they are masked: a masked
    value is missing, whatever its slot holds."""
    mask = np.ma.getmaskarray(values)
    if not mask.any():
        return values.data
    column = values.data.astype(object)
    column[mask] = None
    return column


def is_valid_many(values: Any) -> np.ndarray:
    """Verdicts of a whole column in one call: a list, a tuple, a numpy array
    of str, bytes or objects (masked or not), or a pandas Series. A missing
    value is False: None, a NaN of any float width, pandas' NA and NaT, a
    masked value.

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
    name decoding gives, in code order. A missing value (as for
    ``is_valid_many``) gives a row of missing fields. A Series keeps its
    index.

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


# What a CNP of generate() takes of the caller's memory: a list's slot and a
# str of 13 ASCII characters; as_array adds a numpy U13 element.
_BYTES_PER_CNP = 8 + sys.getsizeof("0" * 13)
_BYTES_PER_ARRAY_CNP = 13 * 4


def _whole(value: Any) -> Optional[int]:
    """An int, or any integer numpy gives, as int; None for anything else."""
    if isinstance(value, bool):
        return None
    try:
        return operator.index(value)
    except TypeError:
        return None


def _day_text(value: Any) -> Optional[str]:
    """A date as 'YYYY-MM-DD', a str as given, a whole year as its digits."""
    if isinstance(value, datetime.datetime):
        value = value.date()
    if isinstance(value, datetime.date):
        return value.isoformat()
    if isinstance(value, str):
        return value
    year = _whole(value)
    return None if year is None else str(year)


def _range_text(value: Any, end: Any) -> Optional[str]:
    """One value, or a pair (first, last) as 'FIRST..LAST'."""
    if isinstance(value, (tuple, list)):
        if len(value) != 2:
            return None
        first, last = end(value[0]), end(value[1])
        return None if first is None or last is None else f"{first}..{last}"
    return end(value)


def _whole_text(value: Any) -> Optional[str]:
    whole = _whole(value)
    return None if whole is None else str(whole)


def _text_or_whole(value: Any) -> Optional[str]:
    return value if isinstance(value, str) else _whole_text(value)


# Each option's text as the library reads it, and the types it is given in.
_OPTION_TEXTS = {
    "born": (lambda value: _range_text(value, _day_text),
             "a str ('1990', '1990-05-17', '1990..1999'), a datetime.date, a year or a pair of them"),
    "age": (lambda value: value if isinstance(value, str) else _range_text(value, _whole_text),
            "a str ('18', '18..65'), an int or a pair of ints"),
    "sex": (lambda value: value if isinstance(value, str) else None, "a str ('M' or 'F')"),
    "county": (_text_or_whole, "a str (a name, 'CJ', 'Sector 1') or an int (a code)"),
    "registry": (_text_or_whole, "an int or a str"),
    "today": (lambda value: _day_text(value) if isinstance(value, (str, datetime.date)) else None,
              "a str ('YYYY-MM-DD') or a datetime.date"),
}


def _option_texts(options: dict[str, Any]) -> list[tuple[str, str]]:
    texts = []
    for name, value in options.items():
        if value is None:
            continue
        text_of, expected = _OPTION_TEXTS[name]
        text = text_of(value)
        if text is None:
            raise TypeError(f"{name}: expected {expected}, got {value!r}")
        texts.append((name, text))
    return texts


def _refused(refused: "_cnp.OptionError", given: dict[str, Any]) -> ValueError:
    """The library's refusal after the option as the caller gave it."""
    option, value, refusal = refused.args
    shown = given.get(option)
    return ValueError(f"{option}={value if shown is None else shown!r}: {refusal}")


class Generator:
    """Valid CNPs from libcnp's generator: the same seed gives the same CNPs.

    >>> [made[:9] for made in Generator(42).generate(2, sex="F", born="1990-05-17", county="Cluj")]
    ['290051712', '290051712']
    >>> all(is_valid(c) for c in Generator(1).generate(100))
    True

    A generator can be pickled (and so sent to another process): the copy
    continues every option set where the generator stood.
    """

    def __init__(self, seed: Optional[int] = None) -> None:
        if seed is None:
            seed = int.from_bytes(os.urandom(4), "little")
        whole = _whole(seed)
        if whole is None:
            raise TypeError(f"seed: expected int, got {type(seed).__name__}")
        try:
            self._generator = _cnp.Generator(str(whole))
        except _cnp.OptionError as refused:
            raise _refused(refused, {"seed": seed}) from None

    def generate(self, n: int, *, born: Any = None, age: Any = None, sex: Optional[str] = None,
                 county: Any = None, registry: Any = None, unique: bool = False, today: Any = None,
                 as_array: bool = False) -> Any:
        """``n`` valid CNPs, as ``cnp generate -n N --seed SEED`` makes them
        with the same options, checked and refused by the library in the
        same words: ``born`` a date or year, or a range of them
        ('1990..2000', '1990-01-01..1990-06-30', or a pair); ``age`` whole
        years 0 to 999, A or a range ('18..65', or a pair); ``sex`` 'M' or
        'F' (or 'male', 'female', ...); ``county`` a name in any letter case,
        with or without diacritics, its plate letters ('CJ', 'B'), a sector
        ('Sector 1') or a code; ``registry`` the registry number;
        ``unique`` no CNP twice; ``today`` the reference day of ``age`` and
        of the default birth range (the 100 years up to it), else the local
        date. A list of str, or a numpy array with ``as_array=True``.

        A later call with the same options continues where the last one
        stopped, with ``unique`` too: no CNP of those options twice, and a
        ValueError once all are made. Other options draw from a stream of
        their own. A refused option is a ValueError naming it; a wrong type
        a TypeError.

        >>> Generator(7).generate(2, born="2100-01-01")
        Traceback (most recent call last):
        ...
        ValueError: born='2100-01-01': a CNP encodes birth years 1800 to 2099
        """
        count = _whole(n)
        if count is None:
            raise TypeError(f"n: expected int, got {type(n).__name__}")
        options = {"born": born, "age": age, "sex": sex, "county": county, "registry": registry, "today": today}
        texts = _option_texts(options)
        per_cnp = _BYTES_PER_CNP + (_BYTES_PER_ARRAY_CNP if as_array else 0)
        try:
            made = self._generator.generate(str(count), texts, bool(unique), per_cnp)
        except _cnp.OptionError as refused:
            raise _refused(refused, {**options, "n": n, "unique": unique}) from None
        return np.array(made, dtype="U13") if as_array else made

    def __getstate__(self) -> dict[str, str]:
        return {"state": self._generator.state()}

    def __setstate__(self, saved: dict[str, str]) -> None:
        self._generator = _cnp.Generator.restored(saved["state"])
