"""Generation: the same seed gives the CNPs `cnp generate` gives, every
choice is honoured, and an impossible choice is a ValueError naming its
option."""

import datetime

import numpy as np
import pandas as pd
import pytest

import cnp

# `cnp generate` arguments beside the same choice in Python.
SAME_CHOICES = [
    (["--born", "1990-05-17"], {"born": "1990-05-17"}),
    (["--born", "1850-02-28", "--county", "40"], {"born": datetime.date(1850, 2, 28), "county": 40}),
    (["--born", "2099-12-31", "--sex", "m"], {"born": "2099-12-31", "sex": "M"}),
    (["--born", "2000-02-29", "--sex", "f", "--county", "Bistrita-Nasaud"],
     {"born": "2000-02-29", "sex": "f", "county": "Bistrița Năsăud"}),
]


@pytest.mark.parametrize("seed", [0, 1, 42, 2**32 - 1])
@pytest.mark.parametrize("arguments,choice", SAME_CHOICES)
def test_same_cnps_as_the_program(run_cnp, seed, arguments, choice):
    written = run_cnp("generate", "-n", "200", "--seed", str(seed), *arguments).decode().split()
    assert cnp.Generator(seed).generate(200, **choice) == written


# Ranges, ages, unique CNPs and the default birth range of a reference day.
RANGE_CHOICES = [
    (["--born", "1990..2000"], {"born": "1990..2000"}),
    (["--born", "1990-01-01..1990-12-31"], {"born": (datetime.date(1990, 1, 1), datetime.date(1990, 12, 31))}),
    (["--age", "18..65", "--today", "2024-06-15"], {"age": (18, 65), "today": "2024-06-15"}),
    (["--born", "2000..2001", "--unique"], {"born": "2000..2001", "unique": True}),
    (["--today", "2024-06-15"], {"today": datetime.date(2024, 6, 15)}),
    (["--born", "2024", "--county", "Iasi"], {"born": "2024", "county": "iași"}),
]


@pytest.mark.parametrize("arguments,choice", RANGE_CHOICES)
def test_range_choices_give_the_programs_cnps(run_cnp, arguments, choice):
    written = run_cnp("generate", "-n", "5000", "--seed", "5", *arguments).decode().split()
    assert cnp.Generator(5).generate(5000, **choice) == written


def test_later_calls_continue_the_same_options():
    generator = cnp.Generator(9)
    first, second = generator.generate(3, born="1990..2000"), generator.generate(4, born="1990..2000")
    assert first + second == cnp.Generator(9).generate(7, born="1990..2000")


def test_unique_gives_every_cnp_once():
    # 2 sexes x 1 county x 999 registry numbers on one day.
    made = cnp.Generator(4).generate(1998, born="2000-01-01", county="Cluj", unique=True)
    assert len(set(made)) == 1998
    with pytest.raises(ValueError, match="unique"):
        cnp.Generator(4).generate(1999, born="2000-01-01", county="Cluj", unique=True)


def test_choices_are_honoured():
    made = cnp.Generator(3).generate(500, sex="F", born="1975-03-05", county="cluj")
    frame = cnp.decode_many(made)
    assert frame["valid"].all()
    assert set(frame["sex"]) == {"F"} and set(frame["county"]) == {"Cluj"}
    assert set(frame["birth_date"]) == {pd.Timestamp("1975-03-05")}


def test_drawn_cnps_are_valid_and_repeatable():
    first = cnp.Generator(11).generate(10_000)
    assert cnp.is_valid_many(first).all()
    assert cnp.Generator(11).generate(10_000) == first
    assert cnp.Generator(12).generate(10_000) != first
    assert len(cnp.Generator().generate(3)) == 3


def test_sizes_and_array():
    generator = cnp.Generator(1)
    assert generator.generate(0) == []
    assert len(generator.generate(1)) == 1
    array = cnp.Generator(1).generate(3, as_array=True)
    assert array.dtype == np.dtype("U13") and array.tolist() == cnp.Generator(1).generate(3)


@pytest.mark.parametrize("choice,message", [
    ({"sex": "X"}, "sex: expected 'M' or 'F', got 'X'"),
    ({"county": "Atlantis"}, "county: no such county 'Atlantis'"),
    ({"county": 47}, "county=47: county code 47 is neither in the county table"),
    ({"county": 100}, "county: no county has code 100"),
    ({"born": "2100-01-01"}, "born='2100-01-01': birth dates 2100-01-01 to 2100-01-01: not a range of existing dates 1800 to 2099"),
    ({"born": "1799-12-31"}, "born='1799-12-31': birth dates 1799-12-31 to 1799-12-31: not a range"),
    ({"born": "1990-02-30"}, "born='1990-02-30': birth dates 1990-02-30 to 1990-02-30: not a range"),
    ({"born": "2000..1990"}, "born='2000..1990': "),
    ({"age": "18..65", "born": "1990"}, "generate(n=5, ...): "),
    ({"age": "abc"}, "age: expected A or A..B"),
    ({"today": "2100-01-01", "age": 5}, "today="),
    ({"born": "yesterday"}, "born: expected a date"),
])
def test_impossible_choices_name_the_option(choice, message):
    with pytest.raises(ValueError) as refused:
        cnp.Generator(1).generate(5, **choice)
    assert str(refused.value).startswith(message)


def test_bad_counts_and_seeds():
    with pytest.raises(ValueError, match="n: expected 0 or more, got -1"):
        cnp.Generator(1).generate(-1)
    with pytest.raises(TypeError, match="n: expected int, got float"):
        cnp.Generator(1).generate(2.0)
    with pytest.raises(ValueError, match="seed: expected 0 to 4294967295, got 4294967296"):
        cnp.Generator(2**32)
    with pytest.raises(ValueError, match="seed: expected 0 to 4294967295, got -1"):
        cnp.Generator(-1)
