"""cnp validate and decode --column --annotate -o FILE.xlsx: the workbook
written read back with openpyxl and with LibreOffice headless (its CSV
export of every sheet, cells as shown) and compared cell by cell with the
workbook read (openpyxl's and LibreOffice's .xlsx, LibreOffice's .ods), the
new columns with cnp's own verdicts of the same rows, the counts with
--summary.

Run: /usr/bin/python3 -m pytest workbook_writing_check.py, with CNP_PROGRAM
the built cnp.
"""
import csv
import datetime
import json

import openpyxl
import pytest

from workbooks import (LIBREOFFICE_CSV, NOTE, OTHER_SHEET, REGISTER, VALID_TEXT, openpyxl_rows, records, run,
                       soffice, write_register)

# LibreOffice's CSV export of every sheet with cells as shown (token 9).
LIBREOFFICE_SHOWN = LIBREOFFICE_CSV.replace("false,true,false,false,false,-1", "false,true,true,false,false,-1")
WRITERS = ["openpyxl", "libreoffice-xlsx", "libreoffice-ods"]
FILL = "FFFFC7CE"


@pytest.fixture(scope="session")
def books(tmp_path_factory):
    """The register as each writer saved it, what cnp wrote of each, and
    LibreOffice's CSV export of both."""
    folder = tmp_path_factory.mktemp("written")
    register = folder / "register.xlsx"
    write_register(register)
    ods = soffice("ods", [register], folder / "ods") / "register.ods"
    lo_xlsx = soffice("xlsx", [ods], folder / "lo-xlsx") / "register.xlsx"
    inputs = {"openpyxl": register, "libreoffice-xlsx": lo_xlsx, "libreoffice-ods": ods}
    outputs, notes = {}, {}
    for writer, path in inputs.items():
        for command in ("validate", "decode"):
            out = folder / f"{writer}-{command}.xlsx"
            status, stdout, err = run(command, "--column", "CNP", str(path), "--annotate", "-o", str(out))
            assert (status, stdout) == (1, ""), err
            outputs[(writer, command)] = out
            notes[(writer, command)] = err
    # One name for each input as LibreOffice names its CSV files.
    named = []
    for writer, path in inputs.items():
        copy = folder / "shown" / f"input-{writer}{path.suffix}"
        copy.parent.mkdir(exist_ok=True)
        copy.write_bytes(path.read_bytes())
        named.append(copy)
    shown = soffice(LIBREOFFICE_SHOWN, named + [outputs[(w, "validate")] for w in WRITERS], folder / "csv")
    return {"inputs": inputs, "outputs": outputs, "notes": notes, "shown": shown, "lo_xlsx": lo_xlsx,
            "folder": folder}


def oracle_book(books, writer):
    """The workbook read as openpyxl reads it: for the .ods, LibreOffice's
    own .xlsx of it."""
    return books["lo_xlsx"] if writer == "libreoffice-ods" else books["inputs"][writer]


def sheet_rows(path, title=None):
    book = openpyxl.load_workbook(path, data_only=True)
    sheet = book[title] if title else book.worksheets[0]
    return sheet, [list(row) for row in sheet.iter_rows(min_row=1, max_row=sheet.max_row)]


def shown_csv(books, name):
    with open(books["shown"] / name, encoding="utf-8", newline="") as file:
        return list(csv.reader(file))


@pytest.mark.parametrize("writer", WRITERS)
@pytest.mark.parametrize("command, new_columns", [("validate", 2), ("decode", 7)])
def test_every_cell_kept_as_openpyxl_reads_it(books, writer, command, new_columns):
    _, oracle = sheet_rows(oracle_book(books, writer))
    sheet, written = sheet_rows(books["outputs"][(writer, command)])
    assert len(written) == len(oracle)
    for number, (expected, row) in enumerate(zip(oracle, written), 1):
        values = [cell.value for cell in row[new_columns:]]
        values += [None] * (len(expected) - len(values))
        assert values[:len(expected)] == [cell.value for cell in expected], number
        for before, after in zip(expected, row[new_columns:]):
            assert after.is_date == before.is_date, (number, after.coordinate)
            # An error is written as the formula of that error, which
            # openpyxl reads as the text of its value.
            assert after.data_type == before.data_type or (before.data_type, after.data_type) == ("e", "s")


@pytest.mark.parametrize("writer", WRITERS)
def test_libreoffice_shows_every_cell_as_it_was(books, writer):
    suffix = ".ods" if writer == "libreoffice-ods" else ".xlsx"
    before = shown_csv(books, f"input-{writer}-Registru.csv")
    after = shown_csv(books, f"{writer}-validate-Registru.csv")
    assert len(after) == len(before)
    for number, (old, new) in enumerate(zip(before, after), 1):
        width = max(len(old), len(new) - 2)
        assert (new[2:] + [""] * width)[:width] == (old + [""] * width)[:width], (number, suffix)
    assert shown_csv(books, f"{writer}-validate-Altele.csv") == OTHER_SHEET


@pytest.mark.parametrize("writer", WRITERS)
def test_numbers_of_the_column_show_their_13_digits(books, writer):
    sheet, written = sheet_rows(books["outputs"][(writer, "validate")])
    formats = {row[4].value: row[4].number_format for row in written[1:] if isinstance(row[4].value, (int, float))}
    assert formats[int(REGISTER[2][2])] == "0"
    assert formats[1800101221145] == "0"
    assert formats[123] == "0"
    assert formats[180010122114.5] == "General"  # not whole: as it was


@pytest.mark.parametrize("writer", WRITERS)
@pytest.mark.parametrize("command", ["validate", "decode"])
def test_verdicts_beside_the_cells(books, writer, command):
    status, out, _ = run(command, "--column", "CNP", "--format", "json", str(books["inputs"][writer]))
    verdicts = {r["line"]: r for r in map(json.loads, out.splitlines())}
    sheet, written = sheet_rows(books["outputs"][(writer, command)])
    header = [cell.value for cell in written[0]]
    expected_names = ["cnp_valid", "cnp_reason"] + (
        ["cnp_sex", "cnp_birth_date", "cnp_county_code", "cnp_county", "cnp_registry_number"]
        if command == "decode" else [])
    assert header[:len(expected_names)] == expected_names
    assert all(cell.font.b for cell in written[0] if cell.value is not None)
    assert sheet.freeze_panes == "A2"
    assert sheet.auto_filter.ref == f"A1:{written[0][-1].column_letter}{len(written)}"
    for number, row in enumerate(written[1:], 2):
        verdict = verdicts.get(number)
        if verdict is None:  # an empty row: nothing beside it
            assert [cell.value for cell in row] == [None] * len(row)
            continue
        assert row[0].value == verdict["valid"], number
        assert row[1].value == verdict["reason"], number
        marked = row[0].fill.fgColor.rgb == FILL
        assert marked == (verdict["valid"] is False), number
        assert all((cell.fill.fgColor.rgb == FILL) == marked for cell in row if cell.value is not None)
        if command == "decode":
            birth = row[3].value
            assert (birth.date().isoformat() if birth else None) == verdict["birth_date"]
            assert row[2].value == verdict["sex"] and row[5].value == verdict["county"]
            assert row[4].value == verdict["county_code"] and row[6].value == verdict["registry_number"]
    assert any(row[1].value and row[1].value.endswith(NOTE) for row in written[1:])


@pytest.mark.parametrize("writer", WRITERS)
def test_summary_sheet_counts_as_summary_does(books, writer):
    status, out, _ = run("validate", "--column", "CNP", "--quiet", "--summary", "--format", "json",
                         str(books["inputs"][writer]))
    summary = json.loads(out)
    _, rows = sheet_rows(books["outputs"][(writer, "validate")], "cnp_summary")
    counts = {row[0].value: row[1].value for row in rows if row[0].value and isinstance(row[1].value, int)}
    for key in ("checked", "valid", "invalid", "blank", "faulty"):
        assert counts[key] == summary[key]
    for fault, count in summary["reasons"].items():
        assert counts[fault] == count
    book = openpyxl.load_workbook(books["outputs"][(writer, "validate")])
    assert book.sheetnames == ["Registru", "Altele", "cnp_summary"]


def test_notes_say_what_is_not_as_it_was(books):
    assert books["notes"][("openpyxl", "validate")] == ""
    ods = books["notes"][("libreoffice-ods", "validate")]
    out = books["outputs"][("libreoffice-ods", "validate")]
    assert f"cnp: {out}: written as .xlsx, which LibreOffice opens as it opens .ods; cnp writes no .ods\n" in ods
    # LibreOffice computes the formula of the error cell (#N/A) and stores it.
    assert "cells of formulas are written as the values they had" in ods


def write_book(path, rows, title="Foaie1", others=()):
    book = openpyxl.Workbook()
    book.active.title = title
    for row in rows:
        book.active.append(row)
    for name, other_rows in others:
        sheet = book.create_sheet(name)
        for row in other_rows:
            sheet.append(row)
    book.save(path)
    return path


@pytest.mark.parametrize("rows, written", [
    ([], []),
    ([["CNP"]], [["cnp_valid", "cnp_reason", "CNP"]]),
    ([["CNP"], [VALID_TEXT]], [["cnp_valid", "cnp_reason", "CNP"], [True, None, VALID_TEXT]]),
    ([["CNP"], [VALID_TEXT], [None], ["x"]],
     [["cnp_valid", "cnp_reason", "CNP"], [True, None, VALID_TEXT], [None, None, None],
      [False, "expected 13 characters, got 1", "x"]]),
])
def test_smallest_sheets(tmp_path, rows, written):
    book = write_book(tmp_path / "small.xlsx", rows)
    out = tmp_path / "out.xlsx"
    status, _, err = run("validate", "--column", "CNP", str(book), "--annotate", "-o", str(out))
    assert err == ""
    _, got = sheet_rows(out)
    assert [[cell.value for cell in row] for row in got if any(c.value is not None for c in row)] == \
        [row for row in written if any(value is not None for value in row)]
    assert openpyxl.load_workbook(out).sheetnames == ["Foaie1", "cnp_summary"]


def test_text_inputs_to_a_workbook(tmp_path):
    """A delimited file's fields are texts; with several inputs one header,
    the title of the first alone, and cnp_file."""
    first = tmp_path / "clienti.csv"
    first.write_text(f"Titlu\nNr;CNP\n1;{VALID_TEXT}\n2;1800101221145\n", encoding="utf-8")
    second = write_book(tmp_path / "filiala.xlsx", [["Filiala"], ["Nr", "CNP"], [3, int(VALID_TEXT)]],
                        others=[("B", [["b"]])])
    out = tmp_path / "out.xlsx"
    status, _, err = run("validate", "--column", "CNP", "--skip-rows", "1", str(first), str(second),
                         "--annotate", "-o", str(out))
    assert (status, err) == (1, "")
    _, got = sheet_rows(out)
    assert [[cell.value for cell in row] for row in got] == [
        [None, None, None, "Titlu", None],
        ["cnp_valid", "cnp_reason", "cnp_file", "Nr", "CNP"],
        [True, None, str(first), "1", VALID_TEXT],
        [False, "control digit is 5, expected 4", str(first), "2", "1800101221145"],
        [True, None, str(second), 3, int(VALID_TEXT)],
    ]
    assert openpyxl.load_workbook(out).sheetnames == ["clienti", "B", "cnp_summary"]


def test_only_invalid_writes_the_header_and_the_invalid(books, tmp_path):
    out = tmp_path / "invalid.xlsx"
    status, _, _ = run("validate", "--column", "CNP", "--only-invalid", str(books["inputs"]["openpyxl"]),
                       "--annotate", "-o", str(out))
    _, got = sheet_rows(out)
    assert status == 1
    assert [row[0].value for row in got] == ["cnp_valid"] + [False] * 9


@pytest.mark.parametrize("arguments, message", [
    (["-o", "{dir}/out.ods"], "-o {dir}/out.ods: cnp writes workbooks as .xlsx, which LibreOffice opens as well: "
                              "name it {dir}/out.xlsx"),
    (["-o", "{dir}/OUT.XLS"], "-o {dir}/OUT.XLS: cnp writes workbooks as .xlsx"),
    (["--no-annotate", "-o", "{dir}/out.xlsx"],
     "-o {dir}/out.xlsx: a workbook is written by --annotate; verdicts go to a text file"),
    (["--bom", "-o", "{dir}/out.xlsx"], "--bom: not for a workbook (-o {dir}/out.xlsx)"),
    (["--output-delimiter", ";", "-o", "{dir}/out.xlsx"], "--output-delimiter: not for a workbook"),
    ([], "--annotate on a workbook ({book}) writes a workbook: name it with -o FILE.xlsx"),
    (["-o", "{book}"], "-o {book}: it is an input as well, which it would overwrite"),
    (["-o", "{dir}/missing/out.xlsx"], "cnp: -o {dir}/missing/out.xlsx: No such file or directory\n"),
])
def test_output_refused(books, tmp_path, arguments, message):
    book = str(books["inputs"]["openpyxl"])
    fill = {"dir": str(tmp_path), "book": book}
    arguments = [a.format(**fill) for a in arguments]
    annotate = [] if "--no-annotate" in arguments else ["--annotate"]
    arguments = [a for a in arguments if a != "--no-annotate"]
    status, out, err = run("validate", "--column", "CNP", book, *annotate, *arguments)
    assert status == 2 and out == ""
    assert message.format(**fill) in err


def test_a_full_disk_is_one_message(books, tmp_path):
    full = tmp_path / "full.xlsx"
    full.symlink_to("/dev/full")
    status, out, err = run("validate", "--column", "CNP", str(books["inputs"]["openpyxl"]), "--annotate",
                           "-o", str(full))
    assert (status, out, err) == (2, "", f"cnp: {full}: cannot write the workbook: No space left on device\n")


def test_text_output_to_a_file(books, tmp_path):
    """-o naming a text file takes what standard output would."""
    book = str(books["inputs"]["openpyxl"])
    expected = run("validate", "--column", "CNP", book)
    out = tmp_path / "verdicts.txt"
    assert run("validate", "--column", "CNP", book, "-o", str(out)) == (expected[0], "", "")
    assert out.read_text() == expected[1]
    annotated = tmp_path / "annotated.csv"
    status, _, _ = run("validate", "--column", "CNP", book, "--annotate", "-o", str(annotated))
    assert list(csv.reader(annotated.open()))[2][:3] == ["true", "", "2"]
