"""What the workbook checks share: running cnp, the workbooks two writers
made (openpyxl, and LibreOffice headless converting them), the values a
workbook holds as an independent reader gives them (openpyxl, or
LibreOffice's own CSV export), and the CSV path of cnp on those values.
"""
import csv
import datetime
import io
import os
import shutil
import subprocess
import tempfile
import zipfile

import openpyxl
from stdnum.ro import cnp as stdnum_cnp

PROGRAM = os.environ["CNP_PROGRAM"]

# LibreOffice's CSV export: comma, double quote, UTF-8, from line 1, values
# as stored rather than as shown (token 9), every sheet to a file of its own
# (token 12, -1).
LIBREOFFICE_CSV = "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1"


def run(*arguments, stdin=None, timeout=120):
    """cnp's exit status, standard output and standard error, as text."""
    done = subprocess.run([PROGRAM, *arguments], input=stdin, capture_output=True, timeout=timeout,
                          check=False)
    return done.returncode, done.stdout.decode("utf-8", "replace"), done.stderr.decode("utf-8", "replace")


def soffice(target, files, outdir):
    """Converts files with LibreOffice headless, in a profile of its own so
    that runs beside each other do not share one; returns the outputs."""
    profile = tempfile.mkdtemp(prefix="cnp-lo-profile-")
    try:
        subprocess.run(["soffice", f"-env:UserInstallation=file://{profile}", "--headless", "--convert-to",
                        target, "--outdir", str(outdir), *map(str, files)],
                       capture_output=True, timeout=600, check=True)
    finally:
        shutil.rmtree(profile, ignore_errors=True)
    return outdir


def shown(value):
    """The text of a value as openpyxl gives it, written as cnp reads a cell:
    a whole number as its digits, TRUE and FALSE, dates in ISO form."""
    if value is None:
        return ""
    if isinstance(value, bool):
        return "TRUE" if value else "FALSE"
    if isinstance(value, int):
        return str(value)
    if isinstance(value, float):
        return str(int(value)) if value.is_integer() else repr(value)
    if isinstance(value, datetime.datetime):
        return value.date().isoformat() if value.time() == datetime.time() else value.isoformat(sep=" ")
    if isinstance(value, datetime.date):
        return value.isoformat()
    if isinstance(value, datetime.time):
        return value.isoformat()
    return str(value)


def is_number(value):
    return isinstance(value, (int, float)) and not isinstance(value, bool)


def openpyxl_rows(path, sheet=None):
    """Every row of a sheet, from row 1, each cell's value as openpyxl reads
    it (cached values of formulas)."""
    book = openpyxl.load_workbook(path, data_only=True)
    sheet = book[sheet] if sheet else book.worksheets[0]
    return [[cell.value for cell in row] for row in sheet.iter_rows(min_row=1, max_row=sheet.max_row)]


def csv_of_rows(rows, path):
    """The rows as CSV, one line a row, so that line numbers are row numbers;
    the empty rows at the end left out, as the offices leave them out."""
    rows = list(rows)
    while rows and all(value is None for value in rows[-1]):
        rows.pop()
    with open(path, "w", encoding="utf-8", newline="") as file:
        writer = csv.writer(file, lineterminator="\n")
        for row in rows:
            # A row without a value is an empty line, as it is no record.
            writer.writerow([shown(value) for value in row] if any(v is not None for v in row) else [])
    return path


def records(text):
    """cnp's --format csv output as dictionaries."""
    return list(csv.DictReader(io.StringIO(text)))


NOTE = "; the cell holds a number, not a whole one of 13 digits"


def valid_cnp(first12):
    """A valid CNP of those 12 digits, its control digit python-stdnum's."""
    return first12 + stdnum_cnp.calc_check_digit(first12)


VALID_TEXT = valid_cnp("180010122114")
VALID_NUMBER = valid_cnp("298123140001")

# The register: a row for each kind of CNP cell, row 9 without a row at all.
REGISTER = [
    ["Nr", "Nume", "CNP", "Data nașterii"],
    [1, "Popescu Ion", VALID_TEXT, datetime.date(1980, 1, 1)],   # text, valid
    [2, "Ionescu Ana", int(VALID_NUMBER), datetime.datetime(1998, 12, 31, 10, 30)],  # a number, valid
    [3, "Georgescu", "1800101221145", None],      # text, its control digit wrong
    [4, "Dumitrescu", 1800101221145, None],       # a number of 13 digits, control digit wrong
    [5, "Stan", 180010122114.5, None],            # a number not whole: judged as written, noted
    [6, "Marin", 123, None],                      # a whole number, not of 13 digits: noted
    [7, "Lipsă", None, None],                     # no cell: blank
    [],                                           # row 9: no row
    [8, "Spații", f"  {VALID_TEXT} ", None],      # spaces around: --compact removes them
    [9, "Apostrof", f"'{VALID_TEXT}", None],      # an apostrophe in the text itself
    [10, "Adevărat", True, None],
    [11, "Dată", datetime.date(2024, 3, 15), None],
    [12, "Eroare", "#N/A", None],
    [13, "Prefix", VALID_TEXT, None],             # typed '1800... in the office: quotePrefix
]
NOTED_ROWS = {6, 7}
OTHER_SHEET = [["Cod numeric personal", "Observatii"], [VALID_TEXT, "din foaia a doua"]]


def write_register(path):
    """The register on its sheet, and a second sheet beside it."""
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.title = "Registru"
    for row in REGISTER:
        sheet.append(row)
    sheet.cell(row=len(REGISTER), column=3).quotePrefix = True
    other = book.create_sheet("Altele")
    for row in OTHER_SHEET:
        other.append(row)
    book.save(path)


STYLES_XML = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<numFmts count="1"><numFmt numFmtId="164" formatCode="dd.mm.yyyy"/></numFmts>
<fonts count="1"><font/></fonts><fills count="1"><fill><patternFill/></fill></fills><borders count="1"><border/></borders>
<cellStyleXfs count="1"><xf numFmtId="0"/></cellStyleXfs>
<cellXfs count="3"><xf numFmtId="0"/><xf numFmtId="164" applyNumberFormat="1"/><xf numFmtId="14" applyNumberFormat="1"/></cellXfs>
<cellStyles count="1"><cellStyle name="Normal" xfId="0" builtinId="0"/></cellStyles>
</styleSheet>"""


def write_package(path, sheet, shared, date1904=False, extra=None, compression=zipfile.ZIP_DEFLATED):
    """A workbook of one sheet, its parts as given (bytes or text, or a
    function that writes them to an open member)."""
    workbook = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
                '<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
                'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">'
                f'<workbookPr date1904="{1 if date1904 else 0}"/>'
                '<sheets><sheet name="Foaie &amp; co" sheetId="1" r:id="rId1"/></sheets></workbook>')
    relationship = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
    parts = {
        "[Content_Types].xml": '<?xml version="1.0" encoding="UTF-8"?>'
        '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
        '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
        '<Default Extension="xml" ContentType="application/xml"/>'
        '<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>'
        '<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>'
        '<Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/>'
        '<Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>'
        '</Types>',
        "_rels/.rels": '<?xml version="1.0" encoding="UTF-8"?>'
        '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        f'<Relationship Id="rId1" Type="{relationship}officeDocument" Target="xl/workbook.xml"/></Relationships>',
        "xl/workbook.xml": workbook,
        "xl/_rels/workbook.xml.rels": '<?xml version="1.0" encoding="UTF-8"?>'
        '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        f'<Relationship Id="rId1" Type="{relationship}worksheet" Target="worksheets/sheet1.xml"/>'
        f'<Relationship Id="rId2" Type="{relationship}sharedStrings" Target="/xl/sharedStrings.xml"/>'
        f'<Relationship Id="rId3" Type="{relationship}styles" Target="styles.xml"/></Relationships>',
        "xl/worksheets/sheet1.xml": sheet,
        "xl/sharedStrings.xml": shared,
        "xl/styles.xml": STYLES_XML,
    }
    parts.update(extra or {})
    with zipfile.ZipFile(path, "w", compression, allowZip64=True) as package:
        for name, content in parts.items():
            if callable(content):
                with package.open(name, "w", force_zip64=True) as member:
                    content(member)
            else:
                package.writestr(name, content)
    return path
