"""Every string numpy holds is read as the str or bytes it is: str arrays in
either byte order, bytes arrays, object arrays of mixed values, masked
arrays and pandas Series. Missing values (None, a NaN of any float width,
pandas' NA and NaT, a masked value) are missing wherever they come from;
pandas.isna is the judge of what is missing."""

import datetime

import numpy as np
import pandas as pd
import pytest

import cnp

# Texts and their reasons worked out by hand (None: valid).
REASONS = {
    "1800101221144": None,
    "1800101221145": "control digit is 5, expected 4",
    "18001O1221144": "character 6 is not a digit",
    "1800101ș21144": "character 8 is not a digit",
    "180010122114": "expected 13 characters, got 12",
    "😀": "expected 13 characters, got 1",
    "": "expected 13 characters, got 0",
}
TEXTS = list(REASONS)
VALID = "1800101221144"

MISSING_VALUES = {
    "None": None,
    "float nan": float("nan"),
    "numpy float16 nan": np.float16("nan"),
    "numpy float32 nan": np.float32("nan"),
    "numpy float64 nan": np.float64("nan"),
    "numpy longdouble nan": np.longdouble("nan"),
    "pandas NA": pd.NA,
    "pandas NaT": pd.NaT,
}


def text_of(value):
    return value.decode() if isinstance(value, bytes) else value


def check_column(column, values):
    """is_valid_many and decode_many of the column against `values`, the
    texts it holds (str or bytes) with None for a missing one."""
    texts = [None if value is None else text_of(value) for value in values]
    assert cnp.is_valid_many(column).tolist() == [text == VALID for text in texts]
    frame = cnp.decode_many(column)
    assert len(frame) == len(texts)
    assert [None if pd.isna(valid) else bool(valid) for valid in frame["valid"]] == [
        None if text is None else text == VALID for text in texts]
    assert [None if pd.isna(reason) else reason for reason in frame["reason"]] == [
        None if text is None else REASONS[text] for text in texts]
    for position, text in enumerate(texts):
        if text == VALID:
            assert frame["birth_date"].iloc[position] == pd.Timestamp(datetime.date(1980, 1, 1))
            assert frame["county"].iloc[position] == "Iasi"


STR_DTYPES = ["<U13", ">U13", "=U13", "<U40", ">U40", ">U1"]


@pytest.mark.parametrize("dtype", STR_DTYPES)
def test_str_arrays_of_either_byte_order(dtype):
    width = int(dtype[2:])
    values = [text for text in TEXTS if len(text) <= width]
    column = np.array(values, dtype=dtype)
    assert column.dtype.str.endswith(f"U{width}")
    check_column(column, values)
    # Strided and reversed: a copy in the same byte order.
    check_column(column[::-1], values[::-1])
    check_column(column[::2], values[::2])


@pytest.mark.parametrize("dtype", ["S13", "|S40"])
def test_bytes_arrays(dtype):
    width = int(dtype.lstrip("|S"))
    values = [text.encode() for text in TEXTS if len(text.encode()) <= width]
    check_column(np.array(values, dtype=dtype), values)


def test_str_array_with_surrogates_reads_as_the_str_does():
    # A str of os.fsdecode holds an undecodable byte as U+DC80 to U+DCFF:
    # that byte is the 13th character. A lone U+D800 is written as its
    # three bytes, each a character of its own.
    texts = ["180010122114\udcff", "\ud800" + "1" * 12]
    reasons = ["character 13 is not a digit", "expected 13 characters, got 15"]
    for dtype in ("<U13", ">U13", object):
        column = np.array(texts, dtype=dtype)
        assert cnp.decode_many(column)["reason"].tolist() == reasons
        assert [cnp.reason(text) for text in texts] == reasons


def test_code_point_beyond_unicode_is_refused():
    for order in "<>":
        column = np.array([0x31, 0x110000], dtype=f"{order}u4").view(f"{order}U2")
        with pytest.raises(ValueError, match=r"values\[0\]: U\+110000 is not a Unicode character"):
            cnp.is_valid_many(column)


def mixed_objects():
    """An object column of every kind of text and every missing value, and
    what it holds: the texts, None for a missing value."""
    held = [VALID, "1800101221145", np.str_(VALID), np.str_("18001O1221144"), VALID.encode(),
            np.bytes_(VALID), "1800101ș21144".encode(), ""]
    column, values = [], []
    for (name, missing), text in zip(MISSING_VALUES.items(), held, strict=True):
        assert pd.isna(missing), name
        column += [text, missing]
        values += [text, None]
    return column, values


@pytest.mark.parametrize("kind", ["list", "tuple", "object array", "object Series"])
def test_object_columns_of_mixed_values(kind):
    column, values = mixed_objects()
    made = {"list": list, "tuple": tuple, "object array": lambda v: np.array(v, dtype=object),
            "object Series": lambda v: pd.Series(v, dtype=object)}[kind](column)
    check_column(made, values)


@pytest.mark.parametrize("name", list(MISSING_VALUES))
def test_every_missing_value_is_missing(name):
    value = MISSING_VALUES[name]
    assert cnp.is_valid_many([value, VALID]).tolist() == [False, True]
    frame = cnp.decode_many([VALID, value])
    assert frame.iloc[1].isna().all()
    assert frame["valid"].iloc[0]


@pytest.mark.parametrize("value,type_name", [
    (np.float32(1.5), "numpy.float32"),
    (np.float16(0.0), "numpy.float16"),
    (1.5, "float"),
    (float("inf"), "float"),
    (np.int64(1800101221144), "numpy.int64"),
    (1800101221144, "int"),
])
def test_a_number_is_no_text(value, type_name):
    assert not pd.isna(value)
    for calls in (cnp.is_valid_many, cnp.decode_many):
        with pytest.raises(TypeError, match=rf"values\[1\]: expected str or bytes, got {type_name}$"):
            calls([VALID, value])


def masked(values, dtype, mask):
    return np.ma.masked_array(np.array(values, dtype=dtype), mask=mask)


@pytest.mark.parametrize("dtype", ["<U13", ">U13", "S13", object])
def test_masked_values_are_missing(dtype):
    # Every masked slot holds a valid CNP, which must not be judged.
    data = [VALID, VALID, "18001O1221144", VALID]
    if dtype == "S13":
        data = [text.encode() for text in data]
    column = masked(data, dtype, [False, True, False, True])
    expected = [data[0], None, data[2], None]
    check_column(column, expected)


def test_masked_slot_of_any_type_is_missing():
    # Unmasked, the 7 would be a TypeError.
    column = masked([VALID, 7, None], object, [False, True, False])
    check_column(column, [VALID, None, None])


@pytest.mark.parametrize("mask", [np.ma.nomask, [False, False]])
def test_masked_array_without_masked_values(mask):
    column = np.ma.masked_array(np.array([VALID, "1800101221145"], dtype=">U13"), mask=mask)
    check_column(column, [VALID, "1800101221145"])


@pytest.mark.parametrize("series,values", [
    (pd.Series([VALID, pd.NA, "18001O1221144", None], dtype="string"), [VALID, None, "18001O1221144", None]),
    (pd.Series([VALID, np.nan, None, "1800101221145"], dtype=object), [VALID, None, None, "1800101221145"]),
    (pd.Series([VALID, None, VALID], dtype="category"), [VALID, None, VALID]),
    (pd.Series([np.nan, np.nan], dtype="float32"), [None, None]),
    (pd.Series(np.array([VALID, "180010122114"], dtype=">U13")), [VALID, "180010122114"]),
])
def test_pandas_series_with_missing_values(series, values):
    check_column(series, values)
    assert cnp.decode_many(series).index.equals(series.index)


@pytest.mark.parametrize("column,message", [
    (np.array([np.float32("nan")]), "got dtype float32"),
    (np.array([1800101221144]), "got dtype int64"),
    (np.array([b"\x01"], dtype="V1"), "got dtype"),
    (np.array(["2024-06-15"], dtype="datetime64[D]"), "got dtype datetime64"),
])
def test_arrays_of_what_is_not_text_are_refused(column, message):
    for calls in (cnp.is_valid_many, cnp.decode_many):
        with pytest.raises(TypeError, match=message):
            calls(column)
