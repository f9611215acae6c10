"""cnp validate and decode --column reading workbooks, held to independent
oracles: the same register written by openpyxl as .xlsx, and saved by
LibreOffice as .ods and as .xlsx; the values each holds as openpyxl reads
them (or, for .ods, as LibreOffice's own CSV export gives them), judged by
cnp's CSV path on the same rows. Cells of every kind, the smallest sheets,
sparse rows, the choice of the sheet and the options of --column.

Run: /usr/bin/python3 -m pytest workbook_reading_check.py, with CNP_PROGRAM
the built cnp.
"""
import csv
import datetime
import json
import zipfile

import openpyxl
import pytest

from workbooks import (LIBREOFFICE_CSV, NOTE, NOTED_ROWS, VALID_NUMBER, VALID_TEXT, csv_of_rows, openpyxl_rows,
                       records, run, shown, soffice, write_package, write_register)

# The smallest sheets, each a workbook of its own.
SMALL = {
    "empty": [],
    "header": [["CNP"]],
    "one": [["CNP"], [VALID_TEXT]],
    "two": [["CNP"], [VALID_TEXT], ["1800101221145"]],
    "three": [["CNP"], [VALID_TEXT], ["1800101221145"], [int(VALID_NUMBER)]],
}


def write_rows(path, rows, title="Foaie1"):
    book = openpyxl.Workbook()
    book.active.title = title
    for row in rows:
        book.active.append(row)
    book.save(path)


def write_sparse(path):
    book = openpyxl.Workbook()
    sheet = book.active
    sheet["B1"] = "CNP"
    sheet["B3"] = VALID_TEXT
    sheet["A1000"] = "x"          # a row whose CNP cell is missing: blank
    sheet["B70000"] = "1800101221145"
    book.save(path)


def write_sheets(path):
    """Sheets to choose from: a hidden first one, one named "2", a name with
    diacritics."""
    book = openpyxl.Workbook()
    hidden = book.active
    hidden.title = "Ascunsa"
    hidden.sheet_state = "hidden"
    hidden.append(["CNP"])
    hidden.append(["hidden"])
    for title, value in (("Vizibila", "first shown"), ("2", "named 2"), ("Județe", "with diacritics")):
        sheet = book.create_sheet(title)
        sheet.append(["CNP"])
        sheet.append([value])
    book.save(path)


def write_titled(path):
    """A title merged over the header's columns, the header on row 3."""
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.title = "Foaie1"
    sheet["A1"] = "Registrul clientilor 2024"
    sheet.merge_cells("A1:C1")
    sheet.append([])
    sheet.append(["Nr", "Nume", "CNP"])
    sheet.append([1, "Ion", VALID_TEXT])
    sheet.append([2, "Ana", "1800101221145"])
    book.save(path)


@pytest.fixture(scope="session")
def books(tmp_path_factory):
    """Every workbook of these checks: openpyxl's, then LibreOffice's .ods of
    them, its .xlsx of those, and its CSV export of its .ods."""
    folder = tmp_path_factory.mktemp("books")
    made = {"register": folder / "register.xlsx", "sparse": folder / "sparse.xlsx",
            "sheets": folder / "sheets.xlsx", "titled": folder / "titled.xlsx"}
    write_register(made["register"])
    write_sparse(made["sparse"])
    write_sheets(made["sheets"])
    write_titled(made["titled"])
    for name, rows in SMALL.items():
        made[name] = folder / f"{name}.xlsx"
        write_rows(made[name], rows)
    ods = soffice("ods", made.values(), folder / "ods")
    lo_xlsx = soffice("xlsx", sorted((folder / "ods").iterdir()), folder / "lo-xlsx")
    lo_csv = soffice(LIBREOFFICE_CSV, [ods / "register.ods"] + [ods / f"{n}.ods" for n in SMALL], folder / "lo-csv")
    paths = {}
    for name, path in made.items():
        paths[("openpyxl", name)] = path
        paths[("libreoffice-ods", name)] = ods / f"{name}.ods"
        paths[("libreoffice-xlsx", name)] = lo_xlsx / f"{name}.xlsx"
    return {"paths": paths, "csv": lo_csv, "folder": folder}


WRITERS = ["openpyxl", "libreoffice-xlsx", "libreoffice-ods"]


def oracle_csv(books, writer, name, sheet_title):
    """The values of a workbook's first sheet as CSV, read by a reader other than cnp."""
    path = books["paths"][(writer, name)]
    target = books["folder"] / f"oracle-{writer}-{name}.csv"
    if writer == "libreoffice-ods":
        with open(books["csv"] / f"{name}-{sheet_title}.csv", encoding="utf-8", newline="") as file:
            rows = [[value or None for value in row] for row in csv.reader(file)]
        return csv_of_rows(rows, target)
    return csv_of_rows(openpyxl_rows(path), target)


def judged_alike(book_out, csv_out, noted_rows):
    """cnp's records of the workbook and of the same rows as CSV agree; the
    reasons of the noted rows carry the note that the cell is a number."""
    from_book, from_csv = records(book_out), records(csv_out)
    assert [r["line"] for r in from_book] == [r["line"] for r in from_csv]
    for book_record, csv_record in zip(from_book, from_csv):
        expected = dict(csv_record)
        if int(csv_record["line"]) in noted_rows:
            expected["reason"] += NOTE
        assert book_record == expected, book_record["line"]


@pytest.mark.parametrize("writer", WRITERS)
@pytest.mark.parametrize("command", [["validate"], ["decode"], ["validate", "--compact"]])
def test_register_judged_as_its_rows_as_csv(books, writer, command):
    book = books["paths"][(writer, "register")]
    status, book_out, err = run(*command, "--column", "CNP", "--format", "csv", str(book))
    csv_status, csv_out, _ = run(*command, "--column", "CNP", "--format", "csv",
                                 str(oracle_csv(books, writer, "register", "Registru")))
    assert (status, err) == (csv_status, "")
    judged_alike(book_out, csv_out, NOTED_ROWS)


@pytest.mark.parametrize("writer", WRITERS)
def test_register_cells_of_every_kind(books, writer):
    """The texts judged, row by row, as worked out from the register."""
    status, out, _ = run("validate", "--column", "CNP", "--format", "json", str(books["paths"][(writer, "register")]))
    judged = {r["line"]: r for r in map(json.loads, out.splitlines())}
    assert status == 1
    expected_texts = {2: VALID_TEXT, 3: VALID_NUMBER, 4: "1800101221145", 5: "1800101221145",
                      6: "180010122114.5", 7: "123", 8: "", 10: f"  {VALID_TEXT} ", 11: f"'{VALID_TEXT}",
                      12: "TRUE", 13: "2024-03-15", 14: "#N/A", 15: VALID_TEXT}
    assert {line: r["cnp"] for line, r in judged.items()} == expected_texts
    assert [line for line, r in judged.items() if r["valid"]] == [2, 3, 15]
    assert judged[8]["reason"] == "blank"
    assert judged[7]["reason"] == "expected 13 characters, got 3" + NOTE


@pytest.mark.parametrize("writer", WRITERS)
@pytest.mark.parametrize("name", list(SMALL))
def test_smallest_sheets(books, writer, name):
    arguments = ["validate", "--column", "CNP", "--summary", "--format", "json"]
    status, out, err = run(*arguments, str(books["paths"][(writer, name)]))
    csv_status, csv_out, csv_err = run(*arguments, str(oracle_csv(books, writer, name, "Foaie1")))
    assert (status, out, err) == (csv_status, csv_out, csv_err)
    assert json.loads(err)["checked"] == {"empty": 0, "header": 0, "one": 1, "two": 2, "three": 3}[name]


@pytest.mark.parametrize("writer", WRITERS)
def test_sparse_rows_keep_the_sheets_numbers(books, writer):
    status, out, _ = run("validate", "--column", "CNP", "--format", "json", str(books["paths"][(writer, "sparse")]))
    judged = [json.loads(line) for line in out.splitlines()]
    assert status == 1
    assert [(r["line"], r["cnp"], r["valid"]) for r in judged] == [
        (3, VALID_TEXT, True), (1000, "", None), (70000, "1800101221145", False)]


@pytest.mark.parametrize("writer", WRITERS)
@pytest.mark.parametrize("sheet, cnp_text", [
    (None, "first shown"),       # the hidden first sheet is never the default
    ("Vizibila", "first shown"),
    ("2", "named 2"),            # a sheet named so wins over the second sheet
    ("3", "named 2"),
    ("4", "with diacritics"),
    ("1", "hidden"),
    ("judete", "with diacritics"),  # matched as column names are
    ("ASCUNSA", "hidden"),
])
def test_sheet_chosen_by_name_or_number(books, writer, sheet, cnp_text):
    path = books["paths"][(writer, "sheets")]
    if sheet is None and writer != "libreoffice-ods":
        # Whatever openpyxl reads as the first sheet shown: LibreOffice's
        # .xlsx shows every sheet.
        shown_first = next(s for s in openpyxl.load_workbook(path).worksheets if s.sheet_state == "visible")
        cnp_text = shown_first["A2"].value
    arguments = ["validate", "--column", "CNP", "--format", "json"] + (["--sheet", sheet] if sheet else [])
    status, out, err = run(*arguments, str(path))
    assert (status, err) == (1, "")
    assert [json.loads(line)["cnp"] for line in out.splitlines()] == [cnp_text]


@pytest.mark.parametrize("writer", WRITERS)
@pytest.mark.parametrize("sheet, message", [
    ("Foaie", 'no sheet "Foaie": the workbook has 4 sheets: "Ascunsa", "Vizibila", "2", "Județe"'),
    ("5", 'no sheet 5: the workbook has 4 sheets: "Ascunsa", "Vizibila", "2", "Județe"'),
    ("0", 'no sheet 0: the workbook has 4 sheets: "Ascunsa", "Vizibila", "2", "Județe"'),
])
def test_a_wrong_sheet_lists_the_sheets(books, writer, sheet, message):
    path = str(books["paths"][(writer, "sheets")])
    assert run("validate", "--column", "CNP", "--sheet", sheet, path) == (2, "", f"cnp: {path}: {message}\n")


@pytest.mark.parametrize("writer", WRITERS)
def test_options_of_column(books, writer):
    register = str(books["paths"][(writer, "register")])
    titled = str(books["paths"][(writer, "titled")])
    # A name matched as in a header of text: any case, without diacritics.
    status, out, _ = run("validate", "--column", "data nasterii", "--format", "json", register)
    assert [json.loads(line)["cnp"] for line in out.splitlines()][:2] == ["1980-01-01", "1998-12-31 10:30:00"]
    # The column by number; --only-invalid; --summary.
    status, out, err = run("validate", "--column", "3", "--only-invalid", "--summary", register)
    assert status == 1
    assert [line.split("\t")[0] for line in out.splitlines()] == ["4", "5", "6", "7", "10", "11", "12", "13", "14"]
    assert err.splitlines()[0] == "13 checked, 3 valid, 9 invalid, 1 blank"
    # --blank-invalid judges the empty cell.
    status, out, _ = run("validate", "--column", "CNP", "--blank-invalid", "--only-invalid", register)
    assert "8\t\tinvalid\texpected 13 characters, got 0" in out.splitlines()
    # --no-header: row 1 is data.
    status, out, _ = run("validate", "--column", "3", "--no-header", "--format", "json", register)
    assert json.loads(out.splitlines()[0])["line"] == 1
    # A title above the header: its row named, then --skip-rows reads it.
    status, out, err = run("validate", "--column", "CNP", titled)
    assert (status, out) == (2, "")
    assert err == (f'cnp: {titled}: no column "CNP" in the header (row 1 of sheet "Foaie1"), which has 1 column: '
                   f'"Registrul clientilor 2024"; row 3 names it: try --skip-rows 2\n')
    assert run("validate", "--column", "CNP", "--skip-rows", "2", titled) == (
        1, f"4\t{VALID_TEXT}\tvalid\n5\t1800101221145\tinvalid\tcontrol digit is 5, expected 4\n", "")


def test_read_by_content_whatever_the_name(books, tmp_path):
    register = books["paths"][("openpyxl", "register")]
    renamed = tmp_path / "registru.dat"
    renamed.write_bytes(register.read_bytes())
    expected = run("validate", "--column", "CNP", str(register))
    assert run("validate", "--column", "CNP", str(renamed))[:2] == expected[:2]
    assert run("validate", "--column", "CNP", "-", stdin=register.read_bytes())[:2] == expected[:2]
    text = tmp_path / "text.xlsx"
    text.write_text(f"CNP\n{VALID_TEXT}\n")
    assert run("validate", "--column", "CNP", str(text)) == (0, f"2\t{VALID_TEXT}\tvalid\n", "")


def test_without_column_a_workbook_is_refused(books):
    register = str(books["paths"][("openpyxl", "register")])
    assert run("validate", register) == (
        2, "", f"cnp: {register}: a workbook (xlsx, ods or xls), not lines of text: read its sheet with --column NAME|N\n")
    assert run("validate", "--sheet", "1", register)[0] == 2


# Cells as an Office Open XML file may store them and openpyxl does not
# write: inline strings, rich-text runs with a phonetic run, Excel's escapes,
# formulas with their cached values, ISO dates, the 1904 date system, cells
# without a reference. openpyxl reads the same file as the oracle.
SHEET_XML = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>
<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="inlineStr"><is><t>Nota</t></is></c></row>
<row r="2"><c r="A2" t="s"><v>1</v></c><c r="B2" t="inlineStr"><is><r><t>rich </t></r><r><t>inline</t></r></is></c></row>
<row r="3"><c r="A3" t="inlineStr"><is><t>1800101221144</t></is></c><c t="str"><f>"x"&amp;"y"</f><v>xy</v></c></row>
<row r="4"><c r="A4"><f>A3*1</f><v>1800101221144</v></c><c r="B4" t="b"><f>TRUE()</f><v>1</v></c></row>
<row r="5"><c r="A5" t="e"><f>1/0</f><v>#DIV/0!</v></c><c r="B5" t="s"><v>2</v></c></row>
<row r="6"><c r="A6" s="1"><v>45366</v></c><c r="B6" s="2"><v>61.5</v></c></row>
<row r="7"><c r="A7" t="s"><v>3</v></c></row>
<row r="8"><c r="A8"><v>1.800101221144E+12</v></c></row>
</sheetData></worksheet>"""
SHARED_XML = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="4" uniqueCount="4">
<si><t>CNP</t></si>
<si><r><rPr><b/></rPr><t>18001</t></r><r><t>01221144</t></r><rPh sb="0" eb="1"><t>phonetic</t></rPh></si>
<si><t>line_x000D_end</t></si>
<si><t xml:space="preserve"> 1800101221144</t></si>
</sst>"""
@pytest.mark.parametrize("date1904", [False, True])
def test_cells_as_stored_agree_with_openpyxl(tmp_path, date1904):
    path = write_package(tmp_path / "stored.xlsx", SHEET_XML, SHARED_XML, date1904=date1904)
    rows = openpyxl_rows(path)
    for column in ("1", "2"):
        status, out, err = run("validate", "--column", column, "--no-header", "--format", "json", str(path))
        assert err == ""
        judged = {r["line"]: r["cnp"] for r in map(json.loads, out.splitlines())}
        oracle = {number: shown(row[int(column) - 1]) for number, row in enumerate(rows, 1)
                  if any(value is not None for value in row)}
        # openpyxl leaves Excel's escape of a carriage return as it is stored.
        assert oracle.pop(5) == ("line_x000D_end" if column == "2" else "#DIV/0!")
        assert judged.pop(5) == ("line\rend" if column == "2" else "#DIV/0!")
        assert judged == oracle
    status, out, _ = run("validate", "--column", "CNP", "--format", "json", str(path))
    judged = {r["line"]: r for r in map(json.loads, out.splitlines())}
    assert judged[2]["cnp"] == "1800101221144" and judged[2]["valid"]   # rich-text runs, no phonetic run
    assert judged[8]["cnp"] == "1800101221144" and judged[8]["valid"]   # a number in exponent form
    assert judged[6]["cnp"] == ("2028-03-16" if date1904 else "2024-03-15")      # a date of the workbook's own format
    assert judged[7]["valid"] is False                                    # a space kept before it
    assert run("validate", "--column", "CNP", "--compact", "--format", "json", str(path))[1].count('"valid":true') == 5


def test_a_missing_shared_string_is_named(tmp_path):
    """The rows before it are judged; the input is then reported."""
    path = write_package(tmp_path / "missing.xlsx", SHEET_XML.replace("<v>3</v>", "<v>9</v>"), SHARED_XML)
    status, out, err = run("validate", "--column", "CNP", str(path))
    assert status == 2
    assert [line.split("\t")[0] for line in out.splitlines()] == ["2", "3", "4", "5", "6"]
    assert err == f"cnp: {path}: xl/worksheets/sheet1.xml: cell A7 names shared string 9, which does not exist\n"
