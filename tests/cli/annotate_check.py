"""cnp's register output read back as an analyst reads it: pandas with the
types the README's schema promises, python-stdnum as the judge of the
verdicts and birth dates, Python's json for JSON Lines.

Usage: annotate_check.py CNP_PROGRAM FIXTURES_DIRECTORY
"""
import io
import json
import subprocess
import sys

import pandas as pd
from stdnum.ro import cnp as stdnum_cnp

program, fixtures = sys.argv[1], sys.argv[2]
clients = fixtures + "/clients.csv"
branch = fixtures + "/branch.csv"


def run(*arguments, given=b""):
    """Standard output of cnp; statuses 0 to 2 are all answers here."""
    done = subprocess.run([program, *arguments], input=given, capture_output=True, timeout=60)
    assert done.returncode in (0, 1, 2), (arguments, done.returncode, done.stderr)
    return done.stdout


def check_decoded_annotation():
    """decode --annotate: the decoded fields typed, the record's own fields
    as pandas reads them from the input."""
    types = {"cnp_valid": "boolean", "cnp_county_code": "Int64",
             "cnp_registry_number": "Int64", "CNP": str, "Nr": str}
    output = run("decode", "--column", "CNP", "--annotate", clients)
    assert output.startswith(b"\xef\xbb\xbf")
    # A row has a field more than the header, as exports do: pandas reads
    # the header's columns (usecols), in the input as in the output.
    names = ["Nr", "Nume", "CNP", "Adresă", "Județ"]
    original = pd.read_csv(clients, sep=";", encoding="utf-8-sig", dtype=str, usecols=names)
    new = ["cnp_valid", "cnp_reason", "cnp_sex", "cnp_birth_date", "cnp_county_code",
           "cnp_county", "cnp_registry_number"]
    annotated = pd.read_csv(io.BytesIO(output), sep=";", encoding="utf-8-sig", dtype=types,
                            parse_dates=["cnp_birth_date"], usecols=new + names)
    assert str(annotated["cnp_valid"].dtype) == "boolean"
    assert str(annotated["cnp_birth_date"].dtype) == "datetime64[ns]"
    assert str(annotated["cnp_county_code"].dtype) == "Int64"
    assert str(annotated["cnp_registry_number"].dtype) == "Int64"
    own = annotated[list(original.columns)].astype(object)
    pd.testing.assert_frame_equal(own.where(own.notna(), None),
                                  original.astype(object).where(original.notna(), None),
                                  check_dtype=False)
    for _, row in annotated.iterrows():
        if row["Nume"] == "Vasile":  # a short row: no CNP field, no verdict
            assert pd.isna(row["cnp_valid"]) and row["cnp_reason"] == "2 fields, no column 3"
            continue
        if pd.isna(row["CNP"]):  # a blank cell: no verdict, the reason "blank"
            assert pd.isna(row["cnp_valid"]) and row["cnp_reason"] == "blank"
            assert row[new[2:]].isna().all()
            continue
        text = row["CNP"]
        # stdnum removes spaces and dashes before judging; cnp judges the
        # text as given unless --compact is asked for.
        if stdnum_cnp.compact(text) == text:
            assert bool(row["cnp_valid"]) == stdnum_cnp.is_valid(text), text
        else:
            assert not row["cnp_valid"], text
        if row["cnp_valid"]:
            assert row["cnp_birth_date"].date() == stdnum_cnp.get_birth_date(text), text
            assert row["cnp_sex"] == ("M" if int(text[0]) % 2 else "F"), text
            assert row["cnp_county_code"] == int(text[7:9]), text
            assert row["cnp_registry_number"] == int(text[9:12]), text
        if len(text) != 13:
            assert pd.isna(row["cnp_county_code"]) and pd.isna(row["cnp_birth_date"]), text


def check_rewritten_for_excel():
    """--output-delimiter ; --bom over two exports of two delimiters: one
    table, cnp_file naming each row's input."""
    output = run("validate", "--column", "cnp", "--annotate", "--output-delimiter", ";",
                 "--bom", branch, "-",
                 given="nr;cnp;oras\r\n3;2750305401235;Ia\u0219i\r\n".encode())
    table = pd.read_csv(io.BytesIO(output), sep=";", encoding="utf-8-sig",
                        dtype={"cnp_valid": "boolean", "cnp": str})
    assert list(table.columns[:3]) == ["cnp_valid", "cnp_reason", "cnp_file"]
    assert list(table["cnp_file"]) == [branch, branch, "-"]
    assert list(table["oras"]) == ["Cluj, centru", "Arad", "Ia\u0219i"]
    assert list(table["cnp_valid"]) == [False, True, False]


def check_several_inputs():
    """file and line name every record: JSON through json, CSV through pandas."""
    records = [json.loads(line) for line in
               run("decode", "--format", "json", branch, clients, "1800101221144").splitlines()]
    assert [list(record)[:2] for record in records] == [["file", "line"]] * len(records)
    assert {record["file"] for record in records} == {branch, clients, None}
    assert records[-1]["line"] is None
    table = pd.read_csv(io.BytesIO(run("validate", "--format", "csv", "--output-delimiter", "tab",
                                       branch, branch)),
                        sep="\t", dtype={"cnp": str, "line": "Int64", "valid": "boolean"})
    assert list(table.columns[:3]) == ["file", "line", "cnp"]
    assert list(table["line"]) == [1, 2, 3] * 2
    one = pd.read_csv(io.BytesIO(run("validate", "--format", "csv", branch)), dtype={"cnp": str})
    assert "file" not in one.columns


check_decoded_annotation()
check_rewritten_for_excel()
check_several_inputs()
print("register output read back: ok")
