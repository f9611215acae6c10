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


_Day = tuple[int, int, int]


def _day(value: Any, option: str, last: bool = False) -> _Day:
    """A date, 'YYYY-MM-DD', or a year 'YYYY' (its first day, or its last
    with ``last``) as (year, month, day); the library judges whether it
    exists."""
    if isinstance(value, datetime.datetime):
        value = value.date()
    if isinstance(value, datetime.date):
        return (value.year, value.month, value.day)
    if isinstance(value, str):
        match = _DATE.fullmatch(value)
        if match:
            year, month, day = (int(part) for part in match.groups())
            return (year, month, day)
        if re.fullmatch(r"\d{4}", value):
            return (int(value), 12, 31) if last else (int(value), 1, 1)
    raise ValueError(f"{option}: expected a date (datetime.date, 'YYYY-MM-DD') or a year 'YYYY', got {value!r}")


def _born_choice(born: Any) -> Optional[tuple[_Day, _Day]]:
    """One date or year, or a range FROM..TO of them (a str or a pair)."""
    if born is None:
        return None
    if isinstance(born, str) and ".." in born:
        born = tuple(born.split("..", 1))
    if isinstance(born, (tuple, list)):
        if len(born) != 2:
            raise ValueError(f"born: expected one date or a pair (first, last), got {born!r}")
        return (_day(born[0], "born"), _day(born[1], "born", last=True))
    return (_day(born, "born"), _day(born, "born", last=True))


def _age_choice(age: Any) -> Optional[tuple[int, int]]:
    """An age in whole years, or a range A..B (a str or a pair)."""
    if age is None:
        return None
    if isinstance(age, str):
        match = re.fullmatch(r"(\d+)(?:\.\.(\d+))?", age)
        if not match:
            raise ValueError(f"age: expected A or A..B in whole years, got {age!r}")
        youngest = int(match.group(1))
        return (youngest, int(match.group(2)) if match.group(2) else youngest)
    if isinstance(age, int) and not isinstance(age, bool):
        return (age, age)
    if isinstance(age, (tuple, list)) and len(age) == 2 and all(isinstance(a, int) for a in age):
        return (age[0], age[1])
    raise ValueError(f"age: expected a whole number of years or a pair (youngest, oldest), got {age!r}")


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
                 county: Any = None, unique: bool = False, today: Any = None, as_array: bool = False) -> Any:
        """``n`` valid CNPs, as ``cnp generate -n N --seed SEED`` makes them
        with the same options: ``born`` a date or year, or a range of them
        ('1990..2000', '1990-01-01..1990-06-30', or a pair); ``age`` whole
        years, A or a range (18, 65); ``sex`` 'M' or 'F'; ``county`` a name
        in any letter case, with or without diacritics, or a code; ``unique``
        no CNP twice; ``today`` the reference day of ``age`` and of the
        default birth range (the 100 years up to it), else the local date.
        A list of str, or a numpy array with ``as_array=True``. A later call
        with the same options continues where this one stopped. An
        impossible choice is a ValueError naming the option.

        >>> Generator(7).generate(2, born="2100-01-01")
        Traceback (most recent call last):
        ...
        ValueError: born='2100-01-01': birth dates 2100-01-01 to 2100-01-01: not a range of existing dates 1800 to 2099
        """
        if not isinstance(n, int) or isinstance(n, bool):
            raise TypeError(f"n: expected int, got {type(n).__name__}")
        if n < 0:
            raise ValueError(f"n: expected 0 or more, got {n}")
        options = {
            "today": None if today is None else _day(today, "today"),
            "born": _born_choice(born),
            "age": _age_choice(age),
            "male": _sex_choice(sex),
            "county_code": _county_choice(county),
            "unique": bool(unique),
        }
        given = {"born": born, "age": age, "county": county, "today": today}
        # Each choice alone on a scratch generator first, so that the
        # library's refusal names the option it comes from.
        for option, key in (("today", "today"), ("born", "born"), ("age", "age"), ("county", "county_code")):
            if options[key] is None:
                continue
            alone = {name: None for name in options} | {"unique": False, key: options[key]}
            if key == "age":
                alone["today"] = options["today"]
            try:
                _cnp.Generator(0).generate(1, **alone)
            except ValueError as refused:
                raise ValueError(f"{option}={given[option]!r}: {refused}") from None
        try:
            made = self._generator.generate(n, **options)
        except ValueError as refused:
            raise ValueError(f"generate(n={n}, ...): {refused}") from None
        return np.array(made, dtype="U13") if as_array else made
