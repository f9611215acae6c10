"""Generation: the same seed gives the CNPs `cnp generate` gives, every
choice is honoured, and an impossible choice is a ValueError naming its
option, in the library's words that every surface writes."""

import concurrent.futures
import copy
import datetime
import multiprocessing
import os
import pickle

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
    ({"sex": "X"}, "sex='X': expected m (male) or f (female), in any letter case"),
    ({"county": "Atlantis"}, "county='Atlantis': no such county (a county's name, its car plate letters, "
                             "Sector 1 to 6 or a code 1 to 46, 51, 52 or 70)"),
    ({"county": 47}, "county=47: no such county code (1 to 46, 51, 52 or 70)"),
    ({"county": 100}, "county=100: no such county code (1 to 46, 51, 52 or 70)"),
    ({"born": "2100-01-01"}, "born='2100-01-01': a CNP encodes birth years 1800 to 2099"),
    ({"born": "1799-12-31"}, "born='1799-12-31': a CNP encodes birth years 1800 to 2099"),
    ({"born": "1990-02-30"}, "born='1990-02-30': 1990-02-30 does not exist"),
    ({"born": "2000..1990"}, "born='2000..1990': the range ends before it starts"),
    ({"born": (datetime.date(2000, 1, 2), "2000-01-01")},
     "born=(datetime.date(2000, 1, 2), '2000-01-01'): the range ends before it starts"),
    ({"age": "18..65", "born": "1990"}, "age='18..65': born and age each set the birth dates: give one of them"),
    ({"age": "abc"}, "age='abc': expected an age A or a range A..B, in whole years 0 to 999"),
    ({"age": "65..18"}, "age='65..18': the range ends before it starts"),
    ({"today": "2150-01-01", "age": 5},
     "age=5: on 2150-01-01 people of these ages were born 2144-01-02 to 2145-01-01; "
     "a CNP encodes birth years 1800 to 2099"),
    ({"born": "yesterday"}, "born='yesterday': expected a date YYYY-MM-DD, a year YYYY or a range FROM..TO"),
    ({"registry": 1000}, "registry=1000: a registry number is 1 to 999"),
])
def test_impossible_choices_name_the_option(choice, message):
    with pytest.raises(ValueError) as refused:
        cnp.Generator(1).generate(5, **choice)
    assert str(refused.value) == message


# The examples: values that overflowed the date arithmetic, dates
# that do not exist, counts no list holds, each a ValueError naming the
# option (no pybind11 signature, no std::bad_alloc).
@pytest.mark.parametrize("n,choice,message", [
    (2, {"age": -5, "today": "2024-06-15"}, "age=-5: expected an age A or a range A..B, in whole years 0 to 999"),
    (2, {"age": 2**31 - 1}, "age=2147483647: expected an age A or a range A..B, in whole years 0 to 999"),
    (2, {"age": (0, 2**40)}, "age=(0, 1099511627776): expected an age A or a range A..B, in whole years 0 to 999"),
    (2, {"today": "2024-02-30"}, "today='2024-02-30': 2024-02-30 does not exist"),
    (2, {"today": "2024-13-45", "born": "1990"}, "today='2024-13-45': 2024-13-45 does not exist"),
    (2**64, {}, "n=18446744073709551616: expected a whole number of CNPs, 0 to 18446744073709551615"),
    (-1, {}, "n=-1: expected a whole number of CNPs, 0 to 18446744073709551615"),
])
def test_values_past_the_library_s_ranges_are_refused(n, choice, message):
    with pytest.raises(ValueError) as refused:
        cnp.Generator(1).generate(n, **choice)
    assert str(refused.value) == message


@pytest.mark.parametrize("n,unique", [(2**63, False), (2**40, False), (3 * 10**9, True)])
def test_counts_beyond_the_memory_are_refused_naming_n(n, unique):
    with pytest.raises(ValueError) as refused:
        cnp.Generator(1).generate(n, unique=unique)
    message = str(refused.value)
    assert message.startswith(f"n={n}: not enough memory for that many CNPs: it needs "), message
    assert " leaves " in message


@pytest.mark.parametrize("choice,message", [
    ({"sex": 5}, "sex: expected a str ('M' or 'F'), got 5"),
    ({"county": 12.0}, "county: expected a str (a name, 'CJ', 'Sector 1') or an int (a code), got 12.0"),
    ({"age": (1, 2, 3)}, "age: expected a str ('18', '18..65'), an int or a pair of ints, got (1, 2, 3)"),
    ({"today": 2024}, "today: expected a str ('YYYY-MM-DD') or a datetime.date, got 2024"),
])
def test_wrong_types_are_type_errors(choice, message):
    with pytest.raises(TypeError) as refused:
        cnp.Generator(1).generate(1, **choice)
    assert str(refused.value) == message


def refused_options(source_dir):
    with open(source_dir / "tests" / "refused_generator_options.tsv", encoding="utf-8") as table:
        rows = [line.rstrip("\n").split("\t") for line in table if not line.startswith("#")]
    return [dict(zip(rows[0], row)) for row in rows[1:]]


def python_value(option, value):
    """The value as a Python caller passes it: n, seed and other whole
    numbers as int, the rest as str."""
    if option == "unique":
        return True
    try:
        return int(value) if option != "born" else value
    except ValueError:
        return value


# The table of refused options every surface checks, through the module:
# the option as the caller gave it, then the library's words.
def test_the_table_of_refused_options(source_dir):
    rows = refused_options(source_dir)
    assert len(rows) >= 25
    for row in rows:
        options = {"n": 1, "seed": 1}
        for pair in row["with"].split():
            name, value = pair.split("=", 1)
            options[name] = python_value(name, value)
        given = python_value(row["option"], row["value"])
        options[row["option"]] = given
        seed, n = options.pop("seed"), options.pop("n")
        with pytest.raises(ValueError) as refused:
            cnp.Generator(seed).generate(n, **options)
        assert str(refused.value) == f"{row['option']}={given!r}: {row['refusal']}"


def test_bad_counts_and_seeds():
    with pytest.raises(TypeError, match="n: expected int, got float"):
        cnp.Generator(1).generate(2.0)
    with pytest.raises(ValueError, match="^seed=4294967296: expected a whole number 0 to 4294967295$"):
        cnp.Generator(2**32)
    with pytest.raises(ValueError, match="^seed=-1: expected a whole number 0 to 4294967295$"):
        cnp.Generator(-1)
    with pytest.raises(TypeError, match="seed: expected int, got str"):
        cnp.Generator("5")
    assert cnp.Generator(np.uint32(5)).generate(3) == cnp.Generator(5).generate(np.int64(3))


# What `cnp generate` takes, the module takes: plate letters, B as
# Bucuresti, sectors, the sex in its long forms, a registry number.
def test_counties_sexes_and_registry_as_the_program_takes_them(run_cnp):
    for county, code in (("CJ", "12"), ("B", "40"), ("Sector 1", "41"), ("sectorul 6", "46"), (70, "70")):
        made = cnp.Generator(2).generate(20, born="1990", county=county)
        assert {text[7:9] for text in made} == {code}, county
    made = cnp.Generator(3).generate(50, sex="Feminin", registry="7", born=1990)
    assert {text[0] for text in made} == {"2"} and {text[9:12] for text in made} == {"007"}
    written = run_cnp("generate", "-n", "50", "--seed", "3", "--sex", "Feminin", "--registry", "7",
                      "--born", "1990").decode().split()
    assert made == written


# unique=True over several calls: the CNPs of one request, as
# `cnp generate --unique` prints them, and a refusal once all are made.
def test_unique_continues_across_calls_and_then_refuses(run_cnp):
    options = {"unique": True, "born": "2000-01-01", "sex": "M", "county": 12}
    generator = cnp.Generator(5)
    made = generator.generate(500, **options) + generator.generate(499, **options)
    written = run_cnp("generate", "-n", "999", "--unique", "--born", "2000-01-01", "--sex", "m", "--county", "12",
                      "--seed", "5").decode().split()
    assert made == written
    assert len(set(made)) == 999
    with pytest.raises(ValueError) as refused:
        generator.generate(1, **options)
    assert str(refused.value) == "unique=True: these options allow 999 distinct CNPs, and all of them are made"
    fresh = cnp.Generator(5)
    fresh.generate(998, **options)
    with pytest.raises(ValueError) as refused:
        fresh.generate(2, **options)
    assert str(refused.value) == ("unique=True: these options allow 999 distinct CNPs, and 998 of them are made: "
                                  "1 left, fewer than the 2 asked for")
    assert fresh.generate(1, **options) == made[-1:]


# Streams of one seed: a second set of options draws from the seed's next
# stream, never from another seed's first (seed 5's second stream was seed
# 6's first when a stream was seeded with the seed plus its number).
def test_streams_of_a_seed_are_no_other_seed_s():
    generator = cnp.Generator(5)
    first = generator.generate(20, sex="M")
    second = generator.generate(20, sex="F")
    assert first == cnp.Generator(5).generate(20, sex="M")
    assert second != cnp.Generator(6).generate(20, sex="F")
    assert second != cnp.Generator(5).generate(20, sex="F")
    assert generator.generate(5, sex="F") != cnp.Generator(6).generate(25, sex="F")[20:]


def used_generator():
    """A generator part way through three option sets, one unique past the
    half of its CNPs, where its shuffle runs."""
    generator = cnp.Generator(17)
    generator.generate(30, born="1990..2000")
    generator.generate(600, unique=True, born="2000-01-01", sex="F", county="Cluj")
    generator.generate(4, age=(18, 65), today=datetime.date(2024, 6, 15))
    return generator


def next_of(generator):
    return (generator.generate(10, born="1990..2000"),
            generator.generate(399, unique=True, born="2000-01-01", sex="F", county="Cluj"),
            generator.generate(10, age=(18, 65), today=datetime.date(2024, 6, 15)),
            generator.generate(10, sex="M"))


# A generator pickles with its seed, options and the position of each
# stream: the copy continues exactly where the original stood, by every
# pickle protocol and copy.deepcopy.
@pytest.mark.parametrize("protocol", range(pickle.HIGHEST_PROTOCOL + 1))
def test_a_pickled_generator_continues_where_it_stood(protocol):
    original = used_generator()
    restored = pickle.loads(pickle.dumps(original, protocol=protocol))
    assert next_of(restored) == next_of(used_generator())
    assert next_of(copy.deepcopy(original)) == next_of(original)


def generate_elsewhere(generator):
    return next_of(generator), os.getpid()


# As Dask hands a generator to a worker process: pickled, sent, unpickled in
# a process that imports the module afresh.
def test_a_generator_goes_to_another_process():
    context = multiprocessing.get_context("spawn")
    with concurrent.futures.ProcessPoolExecutor(max_workers=1, mp_context=context) as pool:
        made, worker = pool.submit(generate_elsewhere, used_generator()).result(timeout=120)
    assert worker != os.getpid()
    assert made == next_of(used_generator())


def test_a_state_that_is_not_one_is_refused():
    saved = pickle.dumps(cnp.Generator(1)).replace(b"cnp generator streams 1", b"cnp generator streams 9")
    with pytest.raises(ValueError, match='^not a generator state: line 1: expected "cnp generator streams 1"$'):
        pickle.loads(saved)


# A megabyte where a county's name belongs: refused by name, its value
# quoted back whole, without measuring it against every county's name.
def test_a_huge_county_name_is_refused():
    with pytest.raises(ValueError) as refused:
        cnp.Generator(1).generate(1, county="x" * 1_000_000)
    message = str(refused.value)
    assert message.startswith("county='xxxx") and len(message) > 1_000_000
    assert message.endswith("': no such county (a county's name, its car plate letters, Sector 1 to 6 or a code 1 to "
                            "46, 51, 52 or 70)")
