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
import re
import zipfile

import openpyxl
import pytest

from workbooks import (LIBREOFFICE_CSV, NOTE, OTHER_SHEET, REGISTER, VALID_TEXT, openpyxl_rows, records, run,
                       soffice, write_package, write_register)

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


@pytest.mark.parametrize("command", ["validate", "decode"])
def test_libreoffice_shows_verdicts_as_true_and_false(tmp_path, command):
    """cnp_valid shows TRUE and FALSE, in the filled rows of invalid records
    too, as LibreOffice opens the workbook and once it has saved it as .ods
    (where a boolean of a plain number format shows as 0)."""
    source = tmp_path / "registru.csv"
    source.write_text("Nr,CNP\n1,1800101221144\n2,1800101221145\n3,\n4,x\n", encoding="utf-8")
    out = tmp_path / "registru.xlsx"
    status, _, err = run(command, "--column", "CNP", str(source), "--annotate", "-o", str(out))
    assert (status, err) == (1, "")
    ods = soffice("ods", [out], tmp_path / "ods") / "registru.ods"
    for path in (out, ods):
        shown = soffice("csv", [path], tmp_path / f"csv-{path.suffix[1:]}") / "registru.csv"
        with open(shown, encoding="utf-8", newline="") as file:
            assert [row[0] for row in csv.reader(file)] == ["cnp_valid", "TRUE", "FALSE", "", "FALSE"], path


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
    sheet, got = sheet_rows(out)
    # The header below the title is the one frozen and filtered.
    assert (sheet.freeze_panes, sheet.auto_filter.ref) == ("A3", "A2:E5")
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


# Texts of every kind a delimited file may hold, and what both offices must
# show of each: XML's special characters, the control characters XML cannot
# hold and a carriage return (written as Excel's _xHHHH_ escapes), text that
# reads as such an escape, bytes that are not UTF-8 (U+FFFD each), a
# noncharacter, spaces at either end.
ANY_TEXT = [
    (b'"a & b < c > ""d"""', 'a & b < c > "d"'),
    (b'"tab\there"', "tab\there"),
    (b'"line\nbreak"', "line\nbreak"),
    (b'"cr\rhere"', "cr\rhere"),
    (b'"ctl\x01\x1fend"', "ctl\x01\x1fend"),
    (b"_x0041_ and _x00e9_", "_x0041_ and _x00e9_"),
    (b"bad \xff\xfe ok \xc3", "bad \ufffd\ufffd ok \ufffd"),
    (b"nonchar \xef\xbf\xbe", "nonchar \ufffe"),
    (b'"  spaced "', "  spaced "),
]
ESCAPED = {"cr\rhere", "ctl\x01\x1fend", "_x0041_ and _x00e9_", "nonchar \ufffe"}


def test_any_text_opens_in_both_offices(tmp_path):
    name = "t&x'y"
    source = tmp_path / f"{name}.csv"
    source.write_bytes(b"Nr,Text,CNP\n" + b"".join(
        b"%d,%s,%s\n" % (number, raw, VALID_TEXT.encode()) for number, (raw, _) in enumerate(ANY_TEXT, 1)))
    out = tmp_path / "out.xlsx"
    status, _, err = run("validate", "--column", "CNP", str(source), "--annotate", "-o", str(out))
    assert (status, err) == (0, "")
    book = openpyxl.load_workbook(out)
    assert book.sheetnames == [name, "cnp_summary"]
    assert book[name].auto_filter.ref == f"A1:E{len(ANY_TEXT) + 1}"
    # openpyxl leaves Excel's escapes as they are written.
    texts = [row[3] for row in book[name].iter_rows(min_row=2, values_only=True)]
    assert [got for got, (_, text) in zip(texts, ANY_TEXT) if text not in ESCAPED] == \
        [text for _, text in ANY_TEXT if text not in ESCAPED]
    shown = soffice(LIBREOFFICE_CSV, [out], tmp_path / "csv")
    with open(shown / f"out-{name}.csv", encoding="utf-8", newline="") as file:
        rows = list(csv.reader(file))
    assert [row[3] for row in rows[1:]] == [text for _, text in ANY_TEXT]
    assert [row[4] for row in rows[1:]] == [VALID_TEXT] * len(ANY_TEXT)


# Numbers as their shortest exact decimal text: whatever was stored is
# written back to the last digit.
NUMBERS = ["0.30000000000000004", "1e+300", "5e-324", "-1.5", "0.3333333333333333", "123456.789",
           "9007199254740993", "-0", "1800101221144", "1.7976931348623157e+308"]
FORMATS = ['#,##0.00 "R&D"', '0.00;[Red]"<minus>"0.00', "General", "0.000E+00", "dd.mm.yyyy"]


def test_numbers_and_formats_kept_exactly(tmp_path):
    cells = "".join(f'<row r="{row}"><c r="A{row}"><v>{number}</v></c><c r="B{row}" t="inlineStr"><is><t>'
                    f'{VALID_TEXT}</t></is></c></row>' for row, number in enumerate(NUMBERS, 2))
    numbers = write_package(tmp_path / "numbers.xlsx", '<worksheet xmlns="http://schemas.openxmlformats.org/'
                            'spreadsheetml/2006/main"><sheetData><row r="1"><c r="A1" t="inlineStr"><is><t>Valoare'
                            '</t></is></c><c r="B1" t="inlineStr"><is><t>CNP</t></is></c></row>'
                            f'{cells}</sheetData></worksheet>', "<sst/>")
    formats = write_book(tmp_path / "formats.xlsx", [["Valoare", "CNP"]] +
                         [[1234.5, VALID_TEXT] for _ in FORMATS])
    book = openpyxl.load_workbook(formats)
    for row, code in enumerate(FORMATS, 2):
        book.active.cell(row=row, column=1).number_format = code
    book.save(formats)
    written = {}
    for source in (numbers, formats):
        written[source] = tmp_path / f"out-{source.name}"
        assert run("validate", "--column", "CNP", str(source), "--annotate", "-o", str(written[source]))[0] == 0
    values = [row[2] for row in openpyxl_rows(written[numbers])[1:]]
    assert [repr(value) for value in values] == [repr(row[0]) for row in openpyxl_rows(numbers)[1:]]
    shown_formats = openpyxl.load_workbook(written[formats]).active
    assert [row[2].number_format for row in shown_formats.iter_rows(min_row=2)] == FORMATS
    copies = []
    for source in (numbers, formats):
        copies.append(tmp_path / "shown" / f"input-{source.name}")
        copies[-1].parent.mkdir(exist_ok=True)
        copies[-1].write_bytes(source.read_bytes())
    shown = soffice(LIBREOFFICE_SHOWN, copies + list(written.values()), tmp_path / "csv")
    for source, sheet in ((numbers, "Foaie & co"), (formats, "Foaie1")):
        before = shown_csv({"shown": shown}, f"input-{source.stem}-{sheet}.csv")
        after = shown_csv({"shown": shown}, f"out-{source.stem}-{sheet}.csv")
        assert [row[2:] for row in after] == before


def test_header_far_down_is_held_no_longer(tmp_path):
    """Rows above the header are held until it comes, so that it can be
    frozen, but only so many: past them the sheet is written unfrozen."""
    lines = 120000
    source = tmp_path / "far.csv"
    with open(source, "w", encoding="utf-8") as file:
        for number in range(lines):
            file.write(f"titlu {number} " + "x" * 150 + "\n")
        file.write(f"CNP\n{VALID_TEXT}\n")
    out = tmp_path / "out.xlsx"
    status, _, err = run("validate", "--column", "CNP", "--skip-rows", str(lines), str(source), "--annotate",
                         "-o", str(out))
    assert (status, err) == (0, "")
    with zipfile.ZipFile(out) as package:
        sheet = package.read("xl/worksheets/sheet1.xml").decode()
    assert "<pane" not in sheet
    assert len(re.findall("<row ", sheet)) == lines + 2
    assert f'<autoFilter ref="A{lines + 1}:C{lines + 2}"/>' in sheet


@pytest.mark.parametrize("command, new_columns", [("validate", 2), ("decode", 7)])
def test_column_widths_kept(tmp_path, command, new_columns):
    """The widths the sheet read gives its columns move with them past the
    cnp_ columns; the other sheets keep theirs."""
    source = write_book(tmp_path / "widths.xlsx", [["Nr", "Nume", "CNP"], [1, "Popescu", VALID_TEXT]],
                        others=[("Altele", [["x"]])])
    book = openpyxl.load_workbook(source)
    book["Foaie1"].column_dimensions["B"].width = 30
    book["Foaie1"].column_dimensions["C"].width = 16.5
    book["Altele"].column_dimensions["A"].width = 50
    book.save(source)
    out = tmp_path / "out.xlsx"
    assert run(command, "--column", "CNP", str(source), "--annotate", "-o", str(out))[0] == 0
    written = openpyxl.load_workbook(out)
    widths = {key: dimension.width for key, dimension in written["Foaie1"].column_dimensions.items()}
    letter = openpyxl.utils.get_column_letter
    assert (widths[letter(new_columns + 2)], widths[letter(new_columns + 3)]) == (30, 16.5)
    assert written["Altele"].column_dimensions["A"].width == 50


# <col> elements out of order, overlapping, at the last column a sheet has
# (which the cnp_ columns push past it) and unreadable.
ODD_WIDTHS = ('<cols><col min="3" max="3" width="16.5"/><col min="1" max="2" width="30"/>'
              '<col min="2" max="4" width="99"/><col min="16384" max="16384" width="5"/>'
              '<col min="0" max="1" width="7"/><col min="5" max="5" width="x"/><col min="6" max="6" width="1e9"/>'
              '</cols>')


def test_odd_column_widths_give_a_workbook_both_offices_open(tmp_path):
    source = write_package(tmp_path / "odd.xlsx", '<worksheet xmlns="http://schemas.openxmlformats.org/'
                           f'spreadsheetml/2006/main">{ODD_WIDTHS}<sheetData><row r="1"><c r="A1" t="inlineStr">'
                           '<is><t>CNP</t></is></c></row><row r="2"><c r="A2" t="inlineStr"><is><t>'
                           f'{VALID_TEXT}</t></is></c></row></sheetData></worksheet>', "<sst/>")
    out = tmp_path / "out.xlsx"
    assert run("validate", "--column", "CNP", str(source), "--annotate", "-o", str(out)) == (0, "", "")
    widths = {key: dimension.width
              for key, dimension in openpyxl.load_workbook(out).worksheets[0].column_dimensions.items()}
    assert (widths["C"], widths["E"]) == (30, 16.5)
    assert "F" not in widths and "H" not in widths
    shown = soffice("csv", [out], tmp_path / "csv") / "out.csv"
    assert shown.read_text(encoding="utf-8").splitlines() == ["cnp_valid,cnp_reason,CNP", f"TRUE,,{VALID_TEXT}"]
