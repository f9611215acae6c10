"""Per-value calls: verdicts, faults with their facts, reasons, decoded
fields, the county table and the errors a Python user expects."""

import csv
import datetime
import io
import json
import re

import pytest

import cnp

# Hand-worked cases: the text, the fault, and the library's reason, which
# `cnp validate` writes too (the examples of the documents among them); the
# program adds a hint about its own --compact option, which Python has no
# use for (cnp.compact does the same).
FAULT_TABLE = [
    ("1800101221144", None, None),
    ("5000229400019", None, None),
    ("", "length", "expected 13 characters, got 0"),
    ("1", "length", "expected 13 characters, got 1"),
    ("180010122114", "length", "expected 13 characters, got 12"),
    ("18001012211444", "length", "expected 13 characters, got 14"),
    ("1 800101221144", "length", "expected 13 characters, got 14"),
    ("1-800101-221144", "length", "expected 13 characters, got 15"),
    ("18001-1221144", "non_digit", "character 6 is a dash"),
    ("18001O1221144", "non_digit", "character 6 is not a digit"),
    ("1800101\t21144", "non_digit", "character 8 is a tab"),
    ("ș800101221144", "length", "character 1 is not a digit"),   # 14 bytes, 13 characters
    ("0000000000000", "first_digit_zero", "first digit is 0"),
    ("1801301221144", "month", "month 13 does not exist"),
    ("1800001221144", "month", "month 0 does not exist"),
    ("1800431221141", "day", "31 April 1980 does not exist"),
    ("1000229400011", "day", "29 February 1900 does not exist"),
    ("1800100221144", "day", "0 January 1980 does not exist"),
    ("1800101221145", "control_digit", "control digit is 5, expected 4"),
    # 7, 8 and 9 carry no century: a day is judged in the 2000s, where every
    # day of 19YY exists too.
    ("7000229400012", None, None),
    ("7010229400019", "day", "29 February of year 01 does not exist"),
    ("1800101\u00a0221144", "length", "expected 13 characters, got 14"),
    ("1800101\u2013221144", "length", "expected 13 characters, got 14"),
]


@pytest.mark.parametrize("text,fault,reason", FAULT_TABLE)
def test_faults_and_reasons(text, fault, reason):
    found = cnp.check(text)
    assert (found.fault if found else None) == fault
    assert cnp.reason(text) == reason
    assert cnp.is_valid(text) is (fault is None)
    assert cnp.is_valid(text.encode()) is (fault is None)


def test_fault_names_are_the_librarys(source_dir):
    header = (source_dir / "include/cnp/validity.h").read_text()
    body = re.search(r"enum class Fault \{(.*?)\};", header, re.S).group(1)
    names = re.findall(r"^\s*(\w+),", body, re.M)
    snake = [re.sub(r"([A-Z])", r"_\1", name).lower() for name in names if name != "none"]
    assert list(cnp.FAULTS) == snake


def test_facts_of_each_fault():
    assert cnp.check("180010122114") == cnp.Check("length", 12, None, None, None, None, None, None)
    assert cnp.check("18001O1221144") == cnp.Check("non_digit", 13, 5, None, None, None, None, None)
    assert cnp.check("1800431221141") == cnp.Check("day", 13, None, 1980, 4, 31, 1, 1)
    assert cnp.check("1800101221145") == cnp.Check("control_digit", 13, None, 1980, 1, 1, 5, 4)
    assert cnp.check("5000229400019") is None


# Inputs a reason can trip on: separators, UTF-8 of two and four bytes,
# control bytes, a huge line.
ODD_TEXTS = [
    "1800101221144", "1800101221145", "18001012211", "  1800101221144", "1800101221144 ",
    "-1800101221144", "1800101221144-", "18001-01-22-1144", "1\t800101221144", "1ă00101221144",
    "1800101221144ă", "18001012211😀", "😀", "\x01800101221144", "1800101221144\x7f",
    "9999999999999", "7000229400011", "8040229400012", "3991231470013", "2991231700011",
    "1" * 5000, "1800101221144" * 3, "6010720709549", "7050101400017", "9800101221143",
    "1800101491141", "1800101\u00a0221144", "1\u2212800101221144",
]


def without_option_hint(reason):
    """A reason of `cnp validate` without its hint about --compact."""
    if reason is None:
        return None
    return re.sub(r"(; --compact would remove .*|, which --compact would remove)$", "", reason)


def test_reasons_equal_those_of_the_program(run_cnp):
    lines = "".join(text + "\n" for text in ODD_TEXTS).encode()
    written = run_cnp("validate", "--format", "json", stdin=lines).splitlines()
    for text, line in zip(ODD_TEXTS, written, strict=True):
        record = json.loads(line)
        assert cnp.reason(text) == without_option_hint(record["reason"]), text
        assert cnp.is_valid(text) is record["valid"], text


def test_decode_equals_the_program(decode_by_program):
    for text, record in zip(ODD_TEXTS, decode_by_program(ODD_TEXTS), strict=True):
        decoded = cnp.decode(text)
        birth = decoded.birth_date.isoformat() if decoded.birth_date else None
        assert (decoded.valid, decoded.reason, decoded.sex, birth, decoded.year, decoded.month,
                decoded.day, decoded.county_code, decoded.county, decoded.registry_number,
                decoded.control_digit, decoded.year_of_century) == (
            record["valid"], without_option_hint(record["reason"]), record["sex"], record["birth_date"], record["year"],
            record["month"], record["day"], record["county_code"], record["county"],
            record["registry_number"], record["control_digit"], record["year_of_century"]), text


def test_decode_of_hand_worked_cnps():
    assert cnp.decode("2900517120070") == cnp.Decoded(
        True, None, "F", datetime.date(1990, 5, 17), 1990, 5, 17, 12, "Cluj", 7, 0, 90)
    # A foreign resident's CNP: no century, so no year and no birth date.
    assert cnp.decode("7050101400017") == cnp.Decoded(
        True, None, "M", None, None, 1, 1, 40, "Bucuresti", 1, 7, 5)
    # A non-resident's tax number carries no sex; 70 is "any county" since 2024.
    assert cnp.decode("9800101221143").sex is None
    assert (cnp.decode("6010720709549").county_code, cnp.decode("6010720709549").county) == (70, "Orice judet")
    assert cnp.decode("5000229400019").birth_date == datetime.date(2000, 2, 29)
    # A date that does not exist keeps its numbers but no birth date.
    no_such_day = cnp.decode("1000229400011")
    assert (no_such_day.birth_date, no_such_day.month, no_such_day.day) == (None, 2, 29)
    assert cnp.decode("0000000000000").sex is None
    assert cnp.decode("1800101221144x").county is None


def test_decoded_is_immutable():
    decoded = cnp.decode("1800101221144")
    with pytest.raises(AttributeError):
        decoded.valid = False
    with pytest.raises(AttributeError):
        cnp.check("1").fault = "none"


def test_compact():
    assert cnp.compact("1 800101-221144") == "1800101221144"
    assert cnp.compact("180\t0101 22-11-44") == "1800101221144"
    assert cnp.compact("18001O1221144") == "18001O1221144"
    assert cnp.compact(b"1 800101221144") == b"1800101221144"
    assert cnp.compact("") == ""
    assert cnp.compact("1800101\u00a0221144\r\n") == "1800101221144"
    assert cnp.compact("180\u20130101\u2212221144") == "1800101221144"


@pytest.mark.parametrize("first12,digit", [
    ("180010122114", 4),   # the example of docs/python.md
    ("000000000000", 0),
    ("500000000000", 1),   # sum 10, remainder 10 counts as 1
    ("090000000000", 8),   # 9 x 7 = 63
    ("290051712007", 0),
])
def test_control_digit(first12, digit):
    assert cnp.control_digit(first12) == digit


def test_county_names_equal_the_programs(run_cnp, decode_by_program):
    rows = list(csv.DictReader(io.StringIO(run_cnp("counties", "--format", "csv").decode())))
    assert len(rows) == 55  # the 48 counties and the 7 codes beside the table
    for row in rows:
        assert cnp.county_name(int(row["code"])) == row["name"]
    # Every code as decoding names it, the codes outside the table included.
    texts = [f"1800101{code:02d}1144" for code in range(100)]
    for code, record in enumerate(decode_by_program(texts)):
        assert cnp.county_name(code) == record["county"], code
    assert (cnp.county_name(-1), cnp.county_name(100), cnp.county_name(2**40)) == (None, None, None)


@pytest.mark.parametrize("call", [cnp.is_valid, cnp.check, cnp.reason, cnp.compact, cnp.decode])
@pytest.mark.parametrize("value", [None, 1800101221144, 1.5, ["1800101221144"], bytearray(b"1")])
def test_non_strings_are_type_errors(call, value):
    with pytest.raises(TypeError, match=type(value).__name__):
        call(value)


def test_argument_errors():
    with pytest.raises(TypeError, match="first12: expected str, got int"):
        cnp.control_digit(180010122114)
    for bad in ("18001012211", "1800101221144", "18001O122114", "١٨٠٠١٠١٢٢١١٤"):
        with pytest.raises(ValueError, match="first12: expected 12 digits"):
            cnp.control_digit(bad)
    with pytest.raises(TypeError, match="code: expected int, got str"):
        cnp.county_name("12")


def test_lone_surrogates_are_judged_as_their_bytes():
    assert cnp.reason("180010122114\udcff") == "character 13 is not a digit"
    assert cnp.is_valid("\ud800" * 13) is False


def test_doctests_run():
    import doctest

    import cnp._cnp

    for module in (cnp, cnp._cnp):
        failed, attempted = doctest.testmod(module)
        assert attempted > 0 and failed == 0, module.__name__


def test_stubs_declare_every_public_name(source_dir):
    import ast

    stub = ast.parse((source_dir / "python/cnp/__init__.pyi").read_text())
    declared = {node.name for node in stub.body if isinstance(node, (ast.FunctionDef, ast.ClassDef))}
    declared |= {node.target.id for node in stub.body if isinstance(node, ast.AnnAssign)}
    assert set(cnp.__all__) <= declared
    assert (source_dir / "python/cnp/py.typed").exists()
