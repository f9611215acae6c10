"""One call per column: is_valid_many and decode_many give what the
per-value calls give, for every kind of column, missing values included."""

import math
import random

import numpy as np
import pandas as pd
import pytest

import cnp

TEXTS = [
    "1800101221144", "1800101221145", "5000229400019", "1000229400011", "0000000000000",
    "180010122114", "1 800101221144", "18001O1221144", "1800431221141", "2991231470013",
    "1ă00101221144", "😀", "", "1" * 300,
    "6010720709549", "7000229400011", "9800101221143", "1800101491141", "1 800101\u00a0221144",
]
MISSING = [None, float("nan"), pd.NA, pd.NaT, np.nan]
FIELDS = ["valid", "reason", "sex", "birth_date", "year", "month", "day", "county_code", "county",
          "registry_number", "control_digit", "year_of_century"]


def with_missing():
    values = []
    for i, text in enumerate(TEXTS):
        values.append(text)
        values.append(MISSING[i % len(MISSING)])
    return values


def expected_verdicts(values):
    return [isinstance(v, (str, bytes)) and cnp.is_valid(v) for v in values]


def row_of(frame, position):
    row = frame.iloc[position]
    return tuple(None if pd.isna(row[name]) else row[name] for name in FIELDS)


def expected_row(value):
    if not isinstance(value, (str, bytes)):
        return (None,) * len(FIELDS)
    decoded = cnp.decode(value)
    birth = pd.Timestamp(decoded.birth_date) if decoded.birth_date else None
    return (decoded.valid, decoded.reason, decoded.sex, birth, *[getattr(decoded, name) for name in FIELDS[4:]])


def columns_of_every_kind():
    values = with_missing()
    texts_only = TEXTS
    return {
        "list": (values, values),
        "tuple": (tuple(values), values),
        "object array": (np.array(values, dtype=object), values),
        "str array": (np.array(texts_only), texts_only),
        "bytes array": (np.array([t.encode() for t in texts_only], dtype="S"), [t.encode() for t in texts_only]),
        "bytes list": ([t.encode() for t in texts_only], [t.encode() for t in texts_only]),
        "object Series": (pd.Series(values, dtype=object), values),
        "string Series": (pd.Series([v if isinstance(v, str) else None for v in values], dtype="string"),
                          [v if isinstance(v, str) else None for v in values]),
        "Index": (pd.Index(values, dtype=object), values),
        "strided array": (np.array(values, dtype=object)[::2], values[::2]),
    }


@pytest.mark.parametrize("kind", list(columns_of_every_kind()))
def test_is_valid_many_equals_is_valid(kind):
    column, values = columns_of_every_kind()[kind]
    verdicts = cnp.is_valid_many(column)
    assert verdicts.dtype == np.bool_
    assert verdicts.tolist() == expected_verdicts(values)


@pytest.mark.parametrize("kind", list(columns_of_every_kind()))
def test_decode_many_equals_decode(kind):
    column, values = columns_of_every_kind()[kind]
    frame = cnp.decode_many(column)
    assert list(frame.columns) == FIELDS
    assert len(frame) == len(values)
    for position, value in enumerate(values):
        assert row_of(frame, position) == expected_row(value), (position, value)


def test_decode_many_types():
    frame = cnp.decode_many(with_missing())
    dtypes = {name: str(dtype) for name, dtype in frame.dtypes.items()}
    assert dtypes == {
        "valid": "boolean", "reason": "object", "sex": "category", "birth_date": "datetime64[ns]",
        "year": "Int16", "month": "Int16", "day": "Int16", "county_code": "Int16", "county": "category",
        "registry_number": "Int16", "control_digit": "Int16", "year_of_century": "Int16",
    }
    assert list(frame["sex"].cat.categories) == ["M", "F"]
    names = [cnp.county_name(code) for code in range(100)]
    assert list(frame["county"].cat.categories) == list(dict.fromkeys(name for name in names if name))
    # 1800-01-01 and 2099-12-31 fit in datetime64[ns].
    edges = cnp.decode_many(["3000101400012", "6991231400016"])
    assert edges["birth_date"].tolist() == [pd.Timestamp("1800-01-01"), pd.Timestamp("2099-12-31")]
    assert edges["valid"].tolist() == [cnp.is_valid("3000101400012"), cnp.is_valid("6991231400016")]


def test_series_index_is_kept():
    index = pd.Index(["b", "a", "z"], name="client")
    series = pd.Series(["1800101221144", None, "1800101221145"], index=index)
    frame = cnp.decode_many(series)
    assert frame.index.equals(index)
    assert frame.loc["z", "reason"] == "control digit is 5, expected 4"
    assert pd.isna(frame.loc["a", "valid"])
    joined = series.to_frame("cnp").join(frame)
    assert joined.loc["b", "county"] == "Iasi"


@pytest.mark.parametrize("size", [0, 1, 2, 3])
def test_smallest_columns(size):
    values = TEXTS[:size]
    assert cnp.is_valid_many(values).tolist() == expected_verdicts(values)
    frame = cnp.decode_many(values)
    assert len(frame) == size and list(frame.columns) == FIELDS


def test_missing_values_are_not_errors():
    assert cnp.is_valid_many([None, math.nan, pd.NA, pd.NaT]).tolist() == [False] * 4
    frame = cnp.decode_many([None, math.nan, pd.NA])
    assert frame.isna().all().all()


@pytest.mark.parametrize("column,message", [
    ([1800101221144], r"values\[0\]: expected str or bytes, got int"),
    (["1800101221144", 1.5], r"values\[1\]: expected str or bytes, got float"),
    (pd.Series([1800101221144, 1800101221145]), r"values\[0\]: expected str or bytes, got int"),
    (np.array([1800101221144]), "values: expected an array of str, bytes or objects, got dtype int64"),
    ({"1800101221144"}, "values: expected a list, a tuple, a numpy array or a pandas Series, got set"),
    ("1800101221144", "values: expected a list, a tuple, a numpy array or a pandas Series, got str"),
])
def test_column_type_errors(column, message):
    with pytest.raises(TypeError, match=message):
        cnp.is_valid_many(column)
    with pytest.raises(TypeError, match=message):
        cnp.decode_many(column)


def test_two_dimensions_are_refused():
    with pytest.raises(ValueError, match="values: expected one dimension, got 2"):
        cnp.is_valid_many(np.array([["1800101221144"]]))


def every_first_digit_and_county():
    """Texts of every first digit and county code with their right control
    digit, generated CNPs, and random digits."""
    draw = random.Random(5)
    texts = []
    for first in "0123456789":
        for code in range(100):
            twelve = f"{first}{draw.randrange(100):02d}{draw.randrange(1, 13):02d}{draw.randrange(1, 32):02d}" \
                     f"{code:02d}{draw.randrange(1000):03d}"
            texts.append(twelve + str(cnp.control_digit(twelve)))
    texts += cnp.Generator(6).generate(5000)
    texts += ["".join(draw.choice("0123456789") for _ in range(13)) for _ in range(5000)]
    return texts


def test_decode_many_equals_decode_on_every_first_digit_and_county():
    texts = every_first_digit_and_county()
    frame = cnp.decode_many(texts)
    for text, row in zip(texts, frame.itertuples(index=False), strict=True):
        found = tuple(None if pd.isna(value) else value for value in row)
        assert found == expected_row(text), text


def numpy_arrays_of(arrays):
    """The numpy arrays of the module's own decode_many, pairs unpacked."""
    for name, value in arrays.items():
        if isinstance(value, tuple):
            yield from ((f"{name}[{part}]", array) for part, array in enumerate(value))
        else:
            yield name, value


@pytest.mark.parametrize("size", [1, 2, 3, 7, 1001])
def test_columns_are_disjoint_aligned_views(size):
    # The columns are views of one block: odd sizes move every column after
    # a one-byte column off its alignment unless the layout pads it.
    texts = (TEXTS * (size // len(TEXTS) + 1))[:size]
    arrays = dict(numpy_arrays_of(cnp._cnp.decode_many(texts, ())))
    assert len(arrays) == 20
    for name, array in arrays.items():
        assert len(array) == size, name
        assert array.flags.aligned and array.flags.writeable, name
    names = sorted(arrays)
    for i, first in enumerate(names):
        for second in names[i + 1:]:
            assert not np.shares_memory(arrays[first], arrays[second]), (first, second)


def test_frame_holds_the_module_arrays_uncopied():
    # A copy made while building the DataFrame would cost as much as
    # decoding: every column but reason lies in the one block the module
    # made.
    frame = cnp.decode_many(with_missing())
    block = frame["year"].array._data.base
    assert isinstance(block, np.ndarray) and block.dtype == np.uint8
    numbers = ["year", "month", "day", "county_code", "registry_number", "control_digit", "year_of_century"]
    parts = [frame[name].array._data for name in numbers] + [frame[name].array._mask for name in numbers]
    parts += [frame["valid"].array._data, frame["valid"].array._mask, frame["birth_date"].values,
              frame["sex"].array.codes, frame["county"].array.codes]
    for part in parts:
        assert np.shares_memory(part, block)


def test_type_error_late_in_a_long_column():
    # The reason column is filled row by row: one given up at its last row
    # is released with its filled rows and the rest still empty.
    values = ["1800101221145", None] * 50_000 + [7]
    with pytest.raises(TypeError, match=r"values\[100000\]: expected str or bytes, got int"):
        cnp.decode_many(values)
    assert cnp.decode_many(values[:-1])["reason"].iloc[0] == "control digit is 5, expected 4"


def test_reasons_of_a_column_with_more_reasons_than_are_kept():
    # A column keeps the words of a few thousand reasons at a time: here
    # 20,000 texts, each on a date of its own that does not exist, so their
    # reasons differ, come back in another order after the others have
    # pushed them out, beside texts whose reasons quote their characters.
    draw = random.Random(19)
    missing_days = [f"{first}{year:02d}{month:02d}{day:02d}" for first in "135" for year in range(100)
                    for month in range(1, 13) for day in range(32, 45)]
    texts = [prefix + "400016" for prefix in draw.sample(missing_days, 20_000)]
    texts += [draw.choice(texts[:20_000]) for _ in range(20_000)]
    texts += ["18001O1221144", "1800 01221144", "180010122114", "1800101221145"] * 100
    draw.shuffle(texts)
    frame = cnp.decode_many(texts)
    assert frame["reason"].tolist() == [cnp.reason(text) for text in texts]
    assert frame["reason"].nunique() > 20_000
