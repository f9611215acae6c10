"""Hostile workbooks: each gets one clear message naming the input and what
is wrong, exit status 2, a run bounded in time (every run is killed past
its timeout) and in memory (its peak, as /usr/bin/time measures it, under a
bound). The files are made here: zip bombs and broken zips with Python's
zipfile, an .xls by LibreOffice headless.

Run: /usr/bin/python3 -m pytest workbook_hostile_check.py, with CNP_PROGRAM
the built cnp.
"""
import os
import random
import socket
import subprocess
import zipfile

import pytest

from workbooks import PROGRAM, VALID_TEXT, soffice, write_package

SHEET_START = ('<?xml version="1.0" encoding="UTF-8"?>'
               '<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>')
SHEET_END = "</sheetData></worksheet>"
HEADER = '<row r="1"><c r="A1" t="inlineStr"><is><t>CNP</t></is></c></row>'
NO_STRINGS = ('<?xml version="1.0" encoding="UTF-8"?>'
              '<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"/>')
MEBIBYTE = 1024 * 1024
# What a streaming run may take: the program and its libraries, and blocks.
STREAMING_PEAK = 64 * MEBIBYTE
# A sanitized build's shadow memory is not the program's, and it runs slower.
SANITIZED = os.environ.get("CNP_SANITIZED") == "1"
TIMEOUT = 300 if SANITIZED else 60


def measured(arguments, tmp_path, timeout=TIMEOUT, stdin=None):
    """Status, standard output, standard error and peak memory in bytes (0
    in a sanitized build, whose peak says nothing of the program's)."""
    peak = tmp_path / "peak"
    done = subprocess.run(["/usr/bin/time", "-o", str(peak), "-f", "%M", PROGRAM, *arguments], input=stdin,
                          capture_output=True, timeout=timeout, check=False)
    kilobytes = int(peak.read_text().split()[-1])
    return done.returncode, done.stdout.decode(), done.stderr.decode(), 0 if SANITIZED else kilobytes * 1024


def sheet(rows):
    return SHEET_START + HEADER + rows + SHEET_END


def streamed(*pieces):
    """A member written piece by piece: each a text, or (text, times)."""
    def write(member):
        for piece in pieces:
            text, times = piece if isinstance(piece, tuple) else (piece, 1)
            block = text.encode()
            for _ in range(times):
                member.write(block)
    return write


def refused(tmp_path, path, message, peak=STREAMING_PEAK, arguments=("--column", "CNP")):
    status, out, err, used = measured(["validate", *arguments, str(path)], tmp_path)
    assert (status, err) == (2, f"cnp: {path}: {message}\n"), out
    assert used < peak, used
    return out


def test_a_zip_bomb_in_the_sheet(tmp_path):
    """1 GiB of spaces in the sheet: refused once 200 times its compressed
    size past the first 64 MiB are inflated, long before the end."""
    path = write_package(tmp_path / "bomb.xlsx", streamed(SHEET_START, (" " * MEBIBYTE, 1024), SHEET_END),
                         NO_STRINGS)
    with zipfile.ZipFile(path) as package:
        compressed = package.getinfo("xl/worksheets/sheet1.xml").compress_size
    bound = 64 * MEBIBYTE + 200 * compressed
    refused(tmp_path, path, f"xl/worksheets/sheet1.xml inflates past {bound} bytes (200 times its {compressed} "
                            "compressed bytes beyond its first 64 MiB, and at most 4096 MiB): a zip bomb? Not read")


def test_a_zip_bomb_in_the_shared_strings(tmp_path):
    shared = streamed('<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><si><t>a</t></si>',
                      (" " * MEBIBYTE, 1024), "</sst>")
    path = write_package(tmp_path / "bomb.xlsx", sheet(""), shared)
    status, out, err, used = measured(["validate", "--column", "CNP", str(path)], tmp_path)
    assert status == 2 and err.startswith(f"cnp: {path}: xl/sharedStrings.xml inflates past ")
    assert err.endswith(": a zip bomb? Not read\n") and err.count("\n") == 1
    assert used < 200 * MEBIBYTE


def test_millions_of_empty_rows(tmp_path):
    """Rows that hold nothing cost no memory: the last row a sheet has is
    still read, one past it is refused."""
    rows = "".join(f'<row r="{r}"/>' for r in range(2, 1048576))
    last = f'<row r="1048576"><c r="A1048576" t="inlineStr"><is><t>{VALID_TEXT}</t></is></c></row>'
    path = write_package(tmp_path / "rows.xlsx", sheet(rows + last), NO_STRINGS)
    status, out, err, used = measured(["validate", "--column", "CNP", str(path)], tmp_path)
    assert (status, out, err) == (0, f"1048576\t{VALID_TEXT}\tvalid\n", "")
    assert used < STREAMING_PEAK
    past = write_package(tmp_path / "past.xlsx", sheet(rows + '<row r="1048576"/><row r="1048577"/>'
                                                       + "".join("<row/>" for _ in range(2000000))), NO_STRINGS)
    refused(tmp_path, past, "xl/worksheets/sheet1.xml: row 1048577 is past the last row a sheet has (1048576)")


def content(table):
    return ('<?xml version="1.0" encoding="UTF-8"?><office:document-content '
            'xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
            'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" '
            'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"><office:body><office:spreadsheet>'
            f'<table:table table:name="Foaie1">{table}</table:table></office:spreadsheet></office:body>'
            '</office:document-content>')


def write_ods(path, table, manifest_extra="", content_bytes=None):
    manifest = ('<?xml version="1.0" encoding="UTF-8"?><manifest:manifest '
                'xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0">'
                '<manifest:file-entry manifest:full-path="/" '
                'manifest:media-type="application/vnd.oasis.opendocument.spreadsheet"/>'
                f'<manifest:file-entry manifest:full-path="content.xml" manifest:media-type="text/xml">'
                f'{manifest_extra}</manifest:file-entry></manifest:manifest>')
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as package:
        package.writestr(zipfile.ZipInfo("mimetype"), "application/vnd.oasis.opendocument.spreadsheet")
        package.writestr("content.xml", content_bytes if content_bytes is not None else content(table))
        package.writestr("META-INF/manifest.xml", manifest)
    return path


def cell(text):
    return f'<table:table-cell office:value-type="string"><text:p>{text}</text:p></table:table-cell>'


HEADER_ROW = f"<table:table-row>{cell('CNP')}</table:table-row>"


@pytest.mark.parametrize("table, out, message", [
    # Empty rows repeated to the last row a sheet has, then one with a CNP.
    (HEADER_ROW + '<table:table-row table:number-rows-repeated="1048574"><table:table-cell/></table:table-row>'
     + f"<table:table-row>{cell(VALID_TEXT)}</table:table-row>"
     + '<table:table-row table:number-rows-repeated="2000000000"><table:table-cell/></table:table-row>',
     f"1048576\t{VALID_TEXT}\tvalid\n", None),
    (HEADER_ROW + '<table:table-row table:number-rows-repeated="1048575"><table:table-cell/></table:table-row>'
     + f"<table:table-row>{cell(VALID_TEXT)}</table:table-row>",
     "", "content.xml: row 1048577 holds a value past the last row a sheet has (1048576)"),
    # A row of a CNP repeated past the cells a sheet may unfold to.
    (HEADER_ROW + f'<table:table-row table:number-rows-repeated="1000000">'
     + f'<table:table-cell table:number-columns-repeated="100" office:value-type="string"><text:p>x</text:p>'
     + "</table:table-cell></table:table-row>",
     None, "content.xml: its repeated rows and cells unfold to more than 16777216 cells with values, "
           "more than cnp reads"),
    (HEADER_ROW + f'<table:table-row><table:table-cell table:number-columns-repeated="16385" '
     'office:value-type="string"><text:p>x</text:p></table:table-cell></table:table-row>',
     "", "content.xml: row 2 holds a value past the last column a sheet has (XFD)"),
], ids=["empty rows to the last", "a value past the last row", "unfolded past the bound", "past XFD"])
def test_repeats_of_an_ods_stay_bounded(tmp_path, table, out, message):
    path = write_ods(tmp_path / "repeated.ods", table)
    status, written, err, used = measured(["validate", "--column", "CNP", str(path)], tmp_path)
    assert used < STREAMING_PEAK
    if message is None:
        assert (status, written, err) == (0, out, "")
    else:
        assert (status, err) == (2, f"cnp: {path}: {message}\n")
        if out is not None:
            assert written == out


def test_a_shared_string_table_that_does_not_fit(tmp_path):
    declared = ('<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="40000000" '
                'uniqueCount="40000000"><si><t>x</t></si></sst>')
    message = ("xl/sharedStrings.xml holds more than 256 MiB of text or 33554432 strings, more than cnp keeps "
               "in memory: not read")
    refused(tmp_path, write_package(tmp_path / "declared.xlsx", sheet(""), declared), message)
    # Stored without compression, so that no zip bomb is seen: the text
    # itself passes the bound, and memory stays near it.
    text = streamed('<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><si><t>',
                    ("b" * MEBIBYTE, 257), "</t></si></sst>")
    stored = write_package(tmp_path / "text.xlsx", sheet(""), text, compression=zipfile.ZIP_STORED)
    refused(tmp_path, stored, message, peak=400 * MEBIBYTE)


def test_a_broken_zip(tmp_path):
    good = write_package(tmp_path / "good.xlsx", sheet(f'<row r="2"><c r="A2" t="inlineStr"><is><t>{VALID_TEXT}'
                                                      "</t></is></c></row>" * 1), NO_STRINGS)
    whole = good.read_bytes()
    cut = tmp_path / "cut.xlsx"
    cut.write_bytes(whole[: len(whole) // 2])
    refused(tmp_path, cut, "a broken zip file (xlsx and ods are zip files): Not a zip archive; was it copied whole?")
    # A sheet whose deflated bytes are damaged.
    noise = "".join(f'<row r="{r}"><c r="A{r}"><v>{random.Random(r).random()}</v></c></row>' for r in range(2, 3000))
    damaged = write_package(tmp_path / "damaged.xlsx", sheet(noise), NO_STRINGS)
    data = bytearray(damaged.read_bytes())
    with zipfile.ZipFile(damaged) as package:
        info = package.getinfo("xl/worksheets/sheet1.xml")
    end = info.header_offset + 30 + len(info.filename) + info.compress_size
    data[end - 8:end] = bytes(8)
    damaged.write_bytes(bytes(data))
    status, out, err, _ = measured(["validate", "--column", "CNP", str(damaged)], tmp_path)
    # The end of the deflated stream is damaged: inflating it fails, or the
    # bytes that come of it fail their CRC.
    assert (status, err) == (2, f"cnp: {damaged}: a broken zip file: xl/worksheets/sheet1.xml cannot be inflated "
                                f"({err.split('cannot be inflated (')[-1]}")
    assert err.count("\n") == 1


PASSWORD = "a workbook protected by a password, which cnp cannot open: save a copy without the password and read that"


def test_encrypted_workbooks(tmp_path):
    # OpenDocument: the manifest says how content.xml is encrypted.
    encrypted_ods = write_ods(tmp_path / "secret.ods", "", content_bytes=os.urandom(4096),
                              manifest_extra='<manifest:encryption-data manifest:checksum-type="SHA1/1K">'
                                             '<manifest:algorithm manifest:algorithm-name="Blowfish CFB"/>'
                                             '</manifest:encryption-data>')
    refused(tmp_path, encrypted_ods, PASSWORD)
    # Office Open XML: an OLE compound file whose directory names the
    # streams EncryptionInfo and EncryptedPackage.
    header = bytes.fromhex("D0CF11E0A1B11AE1") + bytes(504)
    directory = b"".join(name.encode("utf-16-le").ljust(64, b"\0") + bytes(64)
                         for name in ("Root Entry", "EncryptionInfo", "EncryptedPackage"))
    ole = tmp_path / "secret.xlsx"
    ole.write_bytes(header + directory + os.urandom(8192))
    refused(tmp_path, ole, PASSWORD)
    # A zip whose members are encrypted.
    plain = write_package(tmp_path / "plain.xlsx", sheet(""), NO_STRINGS)
    zipped = tmp_path / "zipped.xlsx"
    subprocess.run(["sh", "-c", f"cd {tmp_path} && mkdir -p x && cd x && unzip -q ../plain.xlsx && "
                                f"zip -q -r -P secret {zipped} ."], check=True, timeout=60)
    refused(tmp_path, zipped, PASSWORD)


def test_an_xls_of_the_old_binary_format(tmp_path):
    source = tmp_path / "register.csv"
    source.write_text(f"CNP\n{VALID_TEXT}\n")
    xls = soffice("xls:MS Excel 97", [source], tmp_path / "xls") / "register.xls"
    refused(tmp_path, xls, "an .xls workbook of the old binary format (Excel 97-2003), which cnp does not read: "
                           "save it as .xlsx (Excel or LibreOffice: Save As) and read that")


def test_entities_are_never_expanded_nor_fetched(tmp_path):
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(1)
    listener.setblocking(False)
    port = listener.getsockname()[1]
    laughs = ('<?xml version="1.0"?><!DOCTYPE worksheet [<!ENTITY a "aaaaaaaaaa">'
              + "".join(f'<!ENTITY {chr(98 + i)} "' + f"&{chr(97 + i)};" * 10 + '">' for i in range(9))
              + ']><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>'
              '<row r="1"><c r="A1" t="inlineStr"><is><t>&j;</t></is></c></row></sheetData></worksheet>')
    external = ('<?xml version="1.0"?><!DOCTYPE sst [<!ENTITY x SYSTEM "http://127.0.0.1:' + str(port) + '/x">'
                '<!ENTITY y SYSTEM "file:///etc/passwd">]>'
                '<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><si><t>&x;&y;</t></si></sst>')
    refusal = "holds a document type declaration, which no workbook has: refused, so that no entity of it is " \
              "expanded or fetched"
    refused(tmp_path, write_package(tmp_path / "laughs.xlsx", laughs, NO_STRINGS),
            f"xl/worksheets/sheet1.xml {refusal}")
    refused(tmp_path, write_package(tmp_path / "external.xlsx", sheet(""), external), f"xl/sharedStrings.xml {refusal}")
    with pytest.raises(BlockingIOError):
        listener.accept()
    listener.close()


@pytest.mark.parametrize("rows, message", [
    ('<row r="2"><c r="A2"', "xl/worksheets/sheet1.xml is not well-formed XML (line 1: "),
    ('<row r="2"><c r="XFE2"><v>1</v></c></row>', 'xl/worksheets/sheet1.xml: a cell at "XFE2", past the last column'),
    ('<row r="3"/><row r="2"><c r="A2"><v>1</v></c></row>',
     "xl/worksheets/sheet1.xml: row 2 comes after row 3; rows must be in order"),
    ('<row r="2"><c r="A2" t="inlineStr"><is><t>' + "x" * (MEBIBYTE + 1) + "</t></is></c></row>",
     "xl/worksheets/sheet1.xml: cell A2 holds more than 1 MiB of text"),
    ('<row r="2">' + "".join(f'<c r="{chr(65 + i)}2" t="inlineStr"><is><t>{"y" * MEBIBYTE}</t></is></c>'
                             for i in range(17)) + "</row>",
     "row 2 holds more than 16 MiB of text"),
    ("<a>" * 10000, "xl/worksheets/sheet1.xml is not well-formed XML (line 1: "),
], ids=["unclosed", "past XFD", "out of order", "a cell of 1 MiB", "a row of 17 MiB", "nested 10000 deep"])
def test_sheets_that_are_not_sheets(tmp_path, rows, message):
    path = write_package(tmp_path / "bad.xlsx", SHEET_START + HEADER + rows, NO_STRINGS)
    status, out, err, used = measured(["validate", "--column", "CNP", "--annotate", "-o", str(tmp_path / "o.xlsx"),
                                       str(path)], tmp_path)
    assert status == 2 and err.startswith(f"cnp: {path}: {message}") and err.count("\n") == 1, err
    assert used < 2 * STREAMING_PEAK


@pytest.mark.parametrize("parts, message", [
    ({"mimetype": "application/vnd.oasis.opendocument.text", "content.xml": "<x/>"},
     "an OpenDocument file of another kind (application/vnd.oasis.opendocument.text), not a spreadsheet"),
    ({"_rels/.rels": '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
                     '<Relationship Id="r" Type="http://schemas.openxmlformats.org/officeDocument/2006/'
                     'relationships/officeDocument" Target="xl/workbook.bin"/></Relationships>'},
     "an .xlsb workbook (Excel's binary format), which cnp does not read: save it as .xlsx and read that"),
    ({"_rels/.rels": '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
                     '<Relationship Id="r" Type="http://schemas.openxmlformats.org/officeDocument/2006/'
                     'relationships/officeDocument" Target="word/document.xml"/></Relationships>'},
     "an Office file that is not a workbook (its main part is word/document.xml)"),
    ({"notes.txt": "x"}, "a zip file that holds no workbook (neither xl/workbook.xml nor content.xml)"),
], ids=["odt", "xlsb", "docx", "no workbook"])
def test_zips_that_hold_no_workbook(tmp_path, parts, message):
    path = tmp_path / "other.zip"
    with zipfile.ZipFile(path, "w") as package:
        for name, text in parts.items():
            package.writestr(name, text)
    refused(tmp_path, path, message)
