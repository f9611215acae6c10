"""The register verdicts of `cnp validate --column` read back as their users
read them: with Python's csv and json modules and with pandas, in the types
the README promises (`valid` boolean or null, null only for a blank cell),
judged beside python-stdnum, and the summary and --only-invalid held to the
verdicts they come from.

Run: /usr/bin/python3 -m pytest judging_check.py, with CNP_PROGRAM
the built cnp and CNP_CLI_FIXTURES the fixtures' folder.
"""
import csv
import io
import json
import os
import re
import subprocess

import pandas as pd
import pytest
from stdnum.ro import cnp as stdnum_cnp

PROGRAM = os.environ["CNP_PROGRAM"]
EXPORT = os.path.join(os.environ["CNP_CLI_FIXTURES"], "export.csv")

# Each reason names its fault in its first words.
FAULT_OF_REASON = [
    (re.compile(r"expected 13 characters"), "length"),
    (re.compile(r"character \d+ is"), "non_digit"),
    (re.compile(r"first digit is 0"), "first_digit_zero"),
    (re.compile(r"month \d+ does not exist"), "month"),
    (re.compile(r"\d+ \w+ \d+ does not exist"), "day"),
    (re.compile(r"control digit is"), "control_digit"),
]


def run(*arguments):
    """Standard output of cnp, which must end with status 2: the export has a short row."""
    done = subprocess.run([PROGRAM, *arguments], capture_output=True, timeout=60, check=False)
    assert done.returncode == 2, done.stderr
    assert done.stderr.decode().startswith(f"cnp: {EXPORT}: row 12: 2 fields, no column 3\n")
    return done.stdout


def fault_of(reason):
    return next(fault for pattern, fault in FAULT_OF_REASON if pattern.match(reason))


def stdnum_valid(text):
    """python-stdnum's verdict on the text as given: stdnum removes spaces
    and dashes first, which cnp leaves to --compact."""
    return text.strip() == text and "-" not in text and " " not in text and stdnum_cnp.is_valid(text)


def export_records():
    with open(EXPORT, encoding="utf-8-sig", newline="") as file:
        return list(csv.reader(file, delimiter=";"))


@pytest.fixture(scope="module")
def verdicts_csv():
    out = run("validate", "--column", "CNP", "--format", "csv", EXPORT)
    return pd.read_csv(io.BytesIO(out), dtype={"cnp": "string", "valid": "boolean", "reason": "string"},
                       keep_default_na=False, na_values={"valid": [""]})


def test_csv_valid_is_boolean_with_na_for_blank_cells(verdicts_csv):
    assert str(verdicts_csv["valid"].dtype) == "boolean"
    blank = verdicts_csv["valid"].isna()
    assert blank.tolist() == (verdicts_csv["reason"] == "blank").tolist()
    assert verdicts_csv.loc[blank, "line"].tolist() == [3, 4, 8, 14]
    assert all(text.replace("-", "").strip() == "" for text in verdicts_csv.loc[blank, "cnp"])


def test_csv_verdicts_agree_with_stdnum(verdicts_csv):
    judged = verdicts_csv[verdicts_csv["valid"].notna()]
    assert judged["valid"].astype(bool).tolist() == [stdnum_valid(text) for text in judged["cnp"]]


def test_json_lines_agree_with_csv(verdicts_csv):
    out = run("validate", "--column", "CNP", "--format", "json", EXPORT)
    rows = [json.loads(line) for line in out.decode().splitlines()]
    assert [row["line"] for row in rows] == verdicts_csv["line"].tolist()
    for row in rows:
        assert row["valid"] in (True, False, None)
        assert (row["valid"] is None) == (row["reason"] == "blank")
    frame = pd.read_json(io.BytesIO(out), lines=True, dtype={"cnp": "string", "valid": "boolean"})
    assert frame["valid"].equals(verdicts_csv["valid"])


def test_summary_counts_the_verdicts(verdicts_csv):
    summary = json.loads(run("validate", "--column", "CNP", "--quiet", "--summary", "--format", "json", EXPORT))
    valid = verdicts_csv["valid"]
    assert summary["checked"] == len(verdicts_csv)
    assert summary["valid"] == int((valid == True).sum())  # noqa: E712, pandas compares element-wise
    assert summary["invalid"] == int((valid == False).sum())  # noqa: E712
    assert summary["blank"] == int(valid.isna().sum())
    faults = verdicts_csv.loc[valid == False, "reason"].map(fault_of).value_counts()  # noqa: E712
    expected = {name: int(faults.get(name, 0)) for _, name in FAULT_OF_REASON}
    assert summary["reasons"] == expected


def annotated(*options):
    out = run("validate", "--column", "CNP", "--annotate", *options, EXPORT)
    assert out.startswith("\ufeff".encode())
    return list(csv.reader(io.StringIO(out.decode("utf-8-sig"), newline=""), delimiter=";"))


def test_only_invalid_is_the_annotated_records_that_need_attention():
    everything = annotated()
    only_invalid = annotated("--only-invalid")
    assert only_invalid[0] == ["cnp_valid", "cnp_reason", *export_records()[0]]
    needing_attention = [record for record in everything[1:]
                         if record[0] == "false" or (record[0] == "" and record[1] != "blank")]
    assert only_invalid[1:] == needing_attention
    assert [record[2] for record in only_invalid[1:]] == ["3", "4", "5", "7", "8", "9", "10", "13", "14", "15"]
    # The records themselves come back as they were read, the line end in
    # the address included.
    originals = {record[0]: record for record in export_records()[1:]}
    for record in only_invalid[1:]:
        assert record[2:] == originals[record[2]]


def test_only_invalid_reads_into_pandas():
    out = run("validate", "--column", "CNP", "--annotate", "--only-invalid", EXPORT)
    frame = pd.read_csv(io.BytesIO(out), sep=";", encoding="utf-8-sig",
                        dtype={"cnp_valid": "boolean", "CNP": "string"})
    assert len(frame) == 10
    assert frame["cnp_valid"].isna().sum() == 1
    assert not frame["cnp_valid"].fillna(False).any()
    assert frame.loc[frame["Nr"] == 3, "Adresă"].item() == "Str. Mare 1\r\nBl. A, ap. 4"
