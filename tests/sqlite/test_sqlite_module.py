"""The SQLite module cnp.so through Python's sqlite3 module.

Expected values are worked out by hand from the rules, or taken from
python-stdnum and from the `cnp` program; the module is located through
the environment: CNP_SQLITE_MODULE (the path without .so), CNP_PROGRAM,
CNP_GENERATE_REFERENCE, CNP_MAKE_LINES, CNP_REFUSED_OPTIONS (the table of
refused generator options every surface checks).
"""
import csv
import datetime
import io
import os
import re
import sqlite3
import subprocess
import sys

import pytest
from stdnum.ro import cnp as stdnum_cnp

MODULE = os.environ["CNP_SQLITE_MODULE"]


def connect(path=":memory:"):
    connection = sqlite3.connect(path)
    connection.enable_load_extension(True)
    connection.load_extension(MODULE)
    connection.enable_load_extension(False)
    return connection


@pytest.fixture
def db():
    connection = connect()
    yield connection
    connection.close()


def one(db, sql, *parameters):
    return db.execute(sql, parameters).fetchone()[0]


# text, valid, reason, birth date, sex, county code, county, registry number
CASES = [
    ("1800101221144", 1, None, "1980-01-01", "M", 22, "Iasi", 114),
    ("2800101221146", 1, None, "1980-01-01", "F", 22, "Iasi", 114),
    ("5000229400019", 1, None, "2000-02-29", "M", 40, "Bucuresti", 1),
    ("1800101471141", 1, None, "1980-01-01", "M", 47, "Bucuresti-7", 114),
    ("1800101491144", 1, None, "1980-01-01", "M", 49, None, 114),
    ("7050101400017", 1, None, None, "M", 40, "Bucuresti", 1),
    ("9050101400010", 1, None, None, None, 40, "Bucuresti", 1),
    ("1800101221145", 0, "control digit is 5, expected 4", "1980-01-01", "M", 22, "Iasi", 114),
    ("1000229400011", 0, "29 February 1900 does not exist", None, "M", 40, "Bucuresti", 1),
    ("1800431221141", 0, "31 April 1980 does not exist", None, "M", 22, "Iasi", 114),
    ("1801301221144", 0, "month 13 does not exist", None, "M", 22, "Iasi", 114),
    ("0000000000000", 0, "first digit is 0", None, None, 0, None, 0),
    ("180010122114", 0, "expected 13 characters, got 12", None, None, None, None, None),
    ("18001012211444", 0, "expected 13 characters, got 14", None, None, None, None, None),
    ("", 0, "expected 13 characters, got 0", None, None, None, None, None),
    ("18001O1221144", 0, "character 6 is not a digit", None, None, None, None, None),
    ("1800101ș21144", 0, "character 8 is not a digit", None, None, None, None, None),
    ("18001\x001221144", 0, "character 6 is not a digit", None, None, None, None, None),
    ("1 800101 221144", 0, "expected 13 characters, got 15", None, None, None, None, None),
    ("1800-101221144", 0, "expected 13 characters, got 14", None, None, None, None, None),
    ("18001-1221144", 0, "character 6 is a dash", None, None, None, None, None),
]


@pytest.mark.parametrize("text,valid,reason,born,sex,county_code,county,registry", CASES)
def test_judges_and_decodes(db, text, valid, reason, born, sex, county_code, county, registry):
    row = db.execute(
        "SELECT cnp_is_valid(?1), cnp_reason(?1), cnp_birth_date(?1), cnp_sex(?1),"
        " cnp_county_code(?1), cnp_county(?1), cnp_registry_number(?1)", (text,)).fetchone()
    assert row == (valid, reason, born, sex, county_code, county, registry)


def test_verdicts_agree_with_stdnum():
    # stdnum removes spaces and dashes before judging; the module judges
    # the text as given.
    for text, valid, *_ in CASES:
        if not set(" -") & set(text):
            assert stdnum_cnp.is_valid(text) == bool(valid), text


def test_null_gives_null(db):
    functions = ["cnp_is_valid", "cnp_reason", "cnp_compact", "cnp_birth_date", "cnp_sex",
                 "cnp_county_code", "cnp_county", "cnp_registry_number"]
    for function in functions:
        assert one(db, f"SELECT {function}(NULL)") is None, function


def test_integer_column_is_read_as_its_digits(db):
    db.execute("CREATE TABLE t (cnp INTEGER)")
    db.execute("INSERT INTO t VALUES ('1800101221144')")
    assert one(db, "SELECT typeof(cnp) FROM t") == "integer"
    assert one(db, "SELECT cnp_is_valid(cnp) FROM t") == 1


NOT_WHOLE = "is not a whole number: a CNP is 13 digits, best kept as TEXT"
TOO_LARGE = "is 2^53 or more in size, where a REAL does not keep every digit: a CNP is 13 digits, best kept as TEXT"


# A whole REAL below 2^53 in size is read as the digits of that number, as
# an INTEGER is; compact of a negative one removes the minus as a dash.
@pytest.mark.parametrize("real,valid,reason,born,compacted", [
    (1800101221144.0, 1, None, "1980-01-01", "1800101221144"),
    (5000229400019.0, 1, None, "2000-02-29", "5000229400019"),
    (9050101400010.0, 1, None, None, "9050101400010"),
    (1800101221145.0, 0, "control digit is 5, expected 4", "1980-01-01", "1800101221145"),
    (180010122114.0, 0, "expected 13 characters, got 12", None, "180010122114"),
    (18001012211440.0, 0, "expected 13 characters, got 14", None, "18001012211440"),
    (-1800101221144.0, 0, "expected 13 characters, got 14", None, "1800101221144"),
    (0.0, 0, "expected 13 characters, got 1", None, "0"),
    (-0.0, 0, "expected 13 characters, got 1", None, "0"),
    (2.0**53 - 1, 0, "expected 13 characters, got 16", None, "9007199254740991"),
])
def test_whole_real_is_read_as_its_digits(db, real, valid, reason, born, compacted):
    row = db.execute("SELECT typeof(?1), cnp_is_valid(?1), cnp_reason(?1), cnp_birth_date(?1), cnp_compact(?1)",
                     (real,)).fetchone()
    assert row == ("real", valid, reason, born, compacted)


# Any other REAL is no CNP, and the reason says why, the REAL written with
# the digits that tell it from every other.
@pytest.mark.parametrize("real,reason", [
    (1800101221144.5, f"REAL 1800101221144.5 {NOT_WHOLE}"),
    (1800101221144.0 + 2**-12, f"REAL 1800101221144.0002 {NOT_WHOLE}"),
    (0.1 + 0.2, f"REAL 0.30000000000000004 {NOT_WHOLE}"),
    (-0.5, f"REAL -0.5 {NOT_WHOLE}"),
    (float("inf"), f"REAL inf {NOT_WHOLE}"),
    (float("-inf"), f"REAL -inf {NOT_WHOLE}"),
    (2.0**53, f"REAL 9007199254740992 {TOO_LARGE}"),
    (-(2.0**53), f"REAL -9007199254740992 {TOO_LARGE}"),
    (18001012211440001.0, f"REAL 18001012211440000 {TOO_LARGE}"),
    (1e300, f"REAL 1.0000000000000001e+300 {TOO_LARGE}"),
])
def test_other_real_is_no_cnp(db, real, reason):
    row = db.execute("SELECT typeof(?1), cnp_is_valid(?1), cnp_reason(?1), cnp_birth_date(?1), cnp_sex(?1),"
                     " cnp_county_code(?1), cnp_county(?1), cnp_registry_number(?1)", (real,)).fetchone()
    assert row == ("real", 0, reason, None, None, None, None, None)


def test_real_column_is_read_as_its_digits(db):
    db.execute("CREATE TABLE t (id INTEGER, cnp REAL CHECK (cnp_is_valid(cnp)))")
    db.execute("INSERT INTO t VALUES (1, '1800101221144'), (2, 5000229400019)")
    with pytest.raises(sqlite3.IntegrityError):
        db.execute("INSERT INTO t VALUES (3, '1800101221145')")
    rows = db.execute("SELECT typeof(cnp), cnp_birth_date(cnp), cnp_county(cnp) FROM t ORDER BY id").fetchall()
    assert rows == [("real", "1980-01-01", "Iasi"), ("real", "2000-02-29", "Bucuresti")]


@pytest.mark.parametrize("text,compacted", [
    ("1 800101 221144", "1800101221144"),
    ("180-01-01\t22-1144", "1800101221144"),
    ("18001O1221144", "18001O1221144"),
    ("   ", ""),
    ("", ""),
])
def test_compact(db, text, compacted):
    assert one(db, "SELECT cnp_compact(?)", text) == compacted


def test_huge_text_is_judged_in_bounded_work(db):
    huge = "1" * 10_000_000
    assert one(db, "SELECT cnp_is_valid(?)", huge) == 0
    assert one(db, "SELECT cnp_reason(?)", huge) == "expected 13 characters, got 10000000"
    assert one(db, "SELECT cnp_compact(?)", " " * 10_000_000) == ""


def test_check_constraint_refuses_bad_rows_and_keeps_good_ones(db):
    db.execute("CREATE TABLE people (cnp TEXT PRIMARY KEY CHECK (cnp_is_valid(cnp)))")
    with db:
        db.execute("INSERT INTO people VALUES ('1800101221144')")
    with pytest.raises(sqlite3.IntegrityError, match="CHECK constraint failed"):
        with db:
            db.execute("INSERT INTO people VALUES ('2800101221146')")
            db.execute("INSERT INTO people VALUES ('1800101221145')")
    assert db.execute("SELECT cnp FROM people").fetchall() == [("1800101221144",)]


def test_generated_columns_and_expression_index(db):
    db.execute("""CREATE TABLE people (
                    cnp TEXT CHECK (cnp_is_valid(cnp)),
                    born TEXT GENERATED ALWAYS AS (cnp_birth_date(cnp)) STORED,
                    county TEXT GENERATED ALWAYS AS (cnp_county(cnp)) VIRTUAL)""")
    db.execute("CREATE INDEX people_county_code ON people (cnp_county_code(cnp))")
    db.executemany("INSERT INTO people (cnp) VALUES (?)",
                   [("1800101221144",), ("5000229400019",), ("1800101471141",)])
    assert db.execute("SELECT cnp, born, county FROM people ORDER BY cnp").fetchall() == [
        ("1800101221144", "1980-01-01", "Iasi"),
        ("1800101471141", "1980-01-01", "Bucuresti-7"),
        ("5000229400019", "2000-02-29", "Bucuresti"),
    ]
    plan = db.execute("EXPLAIN QUERY PLAN SELECT cnp FROM people WHERE cnp_county_code(cnp) = 40").fetchall()
    assert "USING INDEX people_county_code" in plan[0][3]
    assert db.execute("SELECT cnp FROM people WHERE cnp_county_code(cnp) = 40").fetchall() == [
        ("5000229400019",)]


def test_connection_without_the_module_reads_but_cannot_write(tmp_path):
    path = str(tmp_path / "people.db")
    with connect(path) as loaded:
        loaded.execute("CREATE TABLE people (cnp TEXT CHECK (cnp_is_valid(cnp)))")
        loaded.execute("INSERT INTO people VALUES ('1800101221144')")
    loaded.close()
    plain = sqlite3.connect(path)
    assert plain.execute("SELECT cnp FROM people").fetchall() == [("1800101221144",)]
    with pytest.raises(sqlite3.OperationalError, match=r"^unknown function: cnp_is_valid\(\)$"):
        plain.execute("INSERT INTO people VALUES ('1800101221144')")
    plain.close()


def reference(*arguments):
    result = subprocess.run([os.environ["CNP_GENERATE_REFERENCE"], *map(str, arguments)],
                            check=True, capture_output=True, text=True, timeout=60)
    return result.stdout.split()


@pytest.mark.parametrize("n", [0, 1, 2, 3, 1000])
def test_generate_gives_the_library_s_cnps(db, n):
    rows = [row[0] for row in db.execute("SELECT cnp FROM cnp_generate(?, ?, NULL, NULL, NULL, ?)",
                                         (n, 42, "2024-06-15"))]
    assert rows == reference(n, 42, "today=2024-06-15")
    assert all(stdnum_cnp.is_valid(cnp) for cnp in rows)


def test_generate_honours_the_choices(db):
    rows = [row[0] for row in db.execute(
        "SELECT cnp FROM cnp_generate(?, ?, ?, ?, ?)", (50, 4294967295, "F", "1990-05-17", 12))]
    assert rows == reference(50, 4294967295, "born=1990-05-17", "sex=F", "county=12")
    for cnp in rows:
        assert stdnum_cnp.get_birth_date(cnp) == datetime.date(1990, 5, 17)
        assert cnp[0] == "2" and cnp[7:9] == "12"


def test_generate_is_deterministic_and_seeds_differ(db):
    first = db.execute("SELECT cnp FROM cnp_generate(100, 7, NULL, NULL, NULL, '2024-06-15')").fetchall()
    assert first == db.execute("SELECT cnp FROM cnp_generate(100, 7, NULL, NULL, NULL, '2024-06-15')").fetchall()
    assert first != db.execute("SELECT cnp FROM cnp_generate(100, 8, NULL, NULL, NULL, '2024-06-15')").fetchall()


# The arguments in PostgreSQL's order, by position or named as hidden
# columns: n, seed, sex, born, county, today, born_until, age_from, age_to,
# registry, unique_cnps.
ARGUMENTS = ("n", "seed", "sex", "born", "county", "today", "born_until", "age_from", "age_to", "registry",
             "unique_cnps")


def generated(db, **arguments):
    named = " AND ".join(f"{name} = :{name}" for name in arguments)
    return [row[0] for row in db.execute(f"SELECT cnp FROM cnp_generate WHERE {named}", arguments)]


def test_named_and_positional_arguments_are_one_call(db):
    positional = [row[0] for row in db.execute(
        "SELECT cnp FROM cnp_generate(5, 9, 'm', '1990', 'Cluj', '2024-06-15', NULL, NULL, NULL, 7)")]
    assert positional == generated(db, registry=7, county="Cluj", sex="m", born="1990", n=5, seed=9,
                                   today="2024-06-15")
    assert positional == reference(5, 9, "sex=m", "born=1990", "county=Cluj", "registry=7")


def test_hidden_columns_read_back_as_given(db):
    row = db.execute(f"SELECT cnp, {', '.join(ARGUMENTS)} FROM cnp_generate(2, 3, 'F', '1990', 'CJ', "
                     "'2024-06-15', '1991', NULL, NULL, 12, 1) LIMIT 1").fetchone()
    assert row[1:] == (2, 3, "F", "1990", "CJ", "2024-06-15", "1991", None, None, 12, 1)
    assert db.execute("SELECT n, seed, typeof(sex) FROM cnp_generate(1, 4)").fetchone() == (1, 4, "null")


def test_birth_ranges_ages_and_counties_as_everywhere(db):
    def births(**arguments):
        dates = {stdnum_cnp.get_birth_date(cnp) for cnp in generated(db, **arguments)}
        return min(dates), max(dates)

    january = (datetime.date(2000, 1, 1), datetime.date(2000, 1, 10))
    assert births(n=20000, seed=5, born="2000-01-01", born_until="2000-01-10") == january
    assert births(n=20000, seed=5, born="2000-01-01..2000-01-10") == january
    assert births(n=20000, seed=5, age_from=18, age_to=19, today="2024-02-29") == (
        datetime.date(2004, 3, 1), datetime.date(2006, 2, 28))
    for county, code in (("CJ", "12"), ("B", "40"), ("Sector 1", "41"), ("bistrița-năsăud", "06"), (70, "70")):
        assert {cnp[7:9] for cnp in generated(db, n=20, seed=1, born="1990", county=county)} == {code}


# The examples: a table keyed by CNP filled from unique CNPs, up to
# all 999 of one day, sex and county, the same as `cnp generate --unique`.
def test_unique_cnps_fill_a_keyed_table(db):
    db.execute("CREATE TABLE people (cnp TEXT PRIMARY KEY)")
    db.execute("INSERT INTO people SELECT cnp FROM cnp_generate(100000, 42, NULL, NULL, NULL, '2024-06-15', "
               "NULL, NULL, NULL, NULL, TRUE)")
    assert one(db, "SELECT count(*) FROM people") == 100000
    every = generated(db, n=999, seed=5, sex="m", born="2000-01-01", county=12, unique_cnps=1)
    assert len(set(every)) == 999
    assert every == reference(999, 5, "sex=m", "born=2000-01-01", "county=12", "unique=1")
    assert len(set(generated(db, n=999, seed=5, sex="m", born="2000-01-01", county=12))) < 999
    with pytest.raises(sqlite3.OperationalError, match="^cnp_generate: unique_cnps = 1: these options allow 999 "
                                                       "distinct CNPs, fewer than the 1000 asked for$"):
        generated(db, n=1000, seed=5, sex="m", born="2000-01-01", county=12, unique_cnps=1)


@pytest.mark.parametrize("call,message", [
    ("cnp_generate(2)", "n and seed are required: cnp_generate(n, seed [, sex, born, county, today, born_until, "
                        "age_from, age_to, registry, unique_cnps])"),
    ("cnp_generate(-1, 1)", "n = -1: expected a whole number of CNPs, 0 to 18446744073709551615"),
    ("cnp_generate('3x', 1)", "n = '3x': expected a whole number of CNPs, 0 to 18446744073709551615"),
    ("cnp_generate(2.5, 1)", "n = 2.5: expected a whole number of CNPs, 0 to 18446744073709551615"),
    ("cnp_generate(1, 4294967296)", "seed = 4294967296: expected a whole number 0 to 4294967295"),
    ("cnp_generate(1, 1, 'X')", "sex = 'X': expected m (male) or f (female), in any letter case"),
    ("cnp_generate(1, 1, 'M', '1990-5-17')",
     "born = '1990-5-17': expected a date YYYY-MM-DD, a year YYYY or a range FROM..TO"),
    ("cnp_generate(1, 1, 'M', '1900-02-29')", "born = '1900-02-29': 1900-02-29 does not exist"),
    ("cnp_generate(1, 1, 'M', '1799-12-31')", "born = '1799-12-31': a CNP encodes birth years 1800 to 2099"),
    ("cnp_generate(1, 1, NULL, NULL, 47)", "county = 47: no such county code (1 to 46, 51, 52 or 70)"),
    ("cnp_generate(1, 1, NULL, NULL, NULL, '2024-6-15')", "today = '2024-6-15': expected a date YYYY-MM-DD"),
    ("cnp_generate(1, 1, NULL, NULL, NULL, '2024-02-30')", "today = '2024-02-30': 2024-02-30 does not exist"),
    ("cnp_generate(1, 1, NULL, NULL, NULL, NULL, '2000')", "born_until needs born, the first birth date"),
    ("cnp_generate(1, 1, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 'yes')",
     "unique_cnps = 'yes': expected 0 or 1 (false or true)"),
    ("cnp_generate(1, 1, NULL, NULL, 'x' || zeroblob(100000))",
     "county = 'x'...: no such county (a county's name, its car plate letters, Sector 1 to 6 or a code 1 to 46, "
     "51, 52 or 70)"),
    ("cnp_generate(1, 1, NULL, NULL, printf('%.*c', 100000, 'x'))",
     "county = 'xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx'...: no such county (a county's name, its car plate "
     "letters, Sector 1 to 6 or a code 1 to 46, 51, 52 or 70)"),
])
def test_generate_refuses_what_no_cnp_carries(db, call, message):
    with pytest.raises(sqlite3.OperationalError) as refused:
        db.execute(f"SELECT cnp FROM {call}").fetchall()
    assert str(refused.value) == "cnp_generate: " + message


def refused_options():
    with open(os.environ["CNP_REFUSED_OPTIONS"], encoding="utf-8") as table:
        rows = [line.rstrip("\n").split("\t") for line in table if not line.startswith("#")]
    return [dict(zip(rows[0], row)) for row in rows[1:]]


def sqlite_arguments(option, value):
    """The hidden columns and values that pass an option, as SQLite holds
    them: a whole number as an integer, the rest as text; None when SQLite
    cannot hold the number."""
    if option == "unique":
        return [("unique_cnps", 1)]
    if option == "age":
        ends = value.split("..")
        if not all(re.fullmatch(r"-?[0-9]+", end) for end in ends):
            return [("age_from", value)]
        return list(zip(("age_from", "age_to"), map(int, ends)))
    if re.fullmatch(r"-?[0-9]+", value) and option != "born":
        return [(option, int(value))] if -2**63 <= int(value) < 2**63 else None
    return [(option, value)]


def shown(value):
    return str(value) if isinstance(value, int) else "'" + value.replace("'", "''") + "'"


@pytest.mark.parametrize("row", refused_options(), ids=lambda row: f"{row['option']}={row['value']}")
def test_the_table_of_refused_options(db, row):
    named = sqlite_arguments(row["option"], row["value"])
    if named is None:
        pytest.skip("SQLite holds no integer past 2^63")
    arguments = {"n": 1, "seed": 1}
    for pair in row["with"].split():
        name, value = pair.split("=", 1)
        arguments.update(sqlite_arguments(name, value))
    arguments.update(named)
    with pytest.raises(sqlite3.OperationalError) as refused:
        generated(db, **arguments)
    names = ", ".join(f"{name} = {shown(value)}" for name, value in named)
    assert str(refused.value) == f"cnp_generate: {names}: {row['refusal']}"


def without_hint(reason):
    return re.sub(r"(, which --compact would remove|; --compact would remove .*)$", "", reason)


def test_agrees_with_cnp_validate_on_100000_lines(db, tmp_path):
    valid = tmp_path / "valid.txt"
    with open(valid, "w") as out:
        subprocess.run([os.environ["CNP_PROGRAM"], "generate", "-n", "20000", "--seed", "5"],
                       stdout=out, check=True, timeout=60)
    lines = subprocess.run([sys.executable, os.environ["CNP_MAKE_LINES"], "100000", "3", str(valid)],
                           check=True, capture_output=True, timeout=120).stdout
    verdicts = subprocess.run([os.environ["CNP_PROGRAM"], "validate", "--format", "csv", "-"], input=lines,
                              capture_output=True, timeout=120).stdout.decode()
    # cnp validate adds a hint of its --compact option to the library's
    # sentence where a separator is to blame; the module has no such option.
    expected = [(row["cnp"], 1 if row["valid"] == "true" else 0, without_hint(row["reason"]) or None)
                for row in csv.DictReader(io.StringIO(verdicts, newline=""))]
    assert len(expected) == 100000
    db.execute("CREATE TABLE lines (cnp TEXT)")
    db.executemany("INSERT INTO lines VALUES (?)", [(row[0],) for row in expected])
    got = db.execute("SELECT cnp, cnp_is_valid(cnp), cnp_reason(cnp) FROM lines ORDER BY rowid").fetchall()
    assert got == expected
