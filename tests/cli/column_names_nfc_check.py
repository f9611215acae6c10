"""A header written in NFD, as macOS writes names, held to Python's
unicodedata: for every Latin letter that NFD writes as an ASCII letter and
one combining mark (U+00C0 to U+017F, and the Romanian comma-below letters
U+0218 to U+021B), `cnp validate --column` given the letter's NFC name
finds the column whose header writes it in NFD, and the one that writes it
in NFC as well.

Usage: column_names_nfc_check.py CNP-PROGRAM
"""
import subprocess
import sys
import tempfile
import unicodedata

program = sys.argv[1]
letters = [chr(point) for point in list(range(0xC0, 0x180)) + list(range(0x218, 0x21C))
           if len(unicodedata.normalize("NFD", chr(point))) == 2]
assert len(letters) > 150, len(letters)

failures = []
for form in ("NFD", "NFC"):
    header = ";".join("x" + unicodedata.normalize(form, letter) for letter in letters)
    row = ";".join("value%d" % i for i in range(len(letters)))
    with tempfile.NamedTemporaryFile("w", encoding="utf-8", suffix=".csv") as table:
        table.write(header + "\n" + row + "\n")
        table.flush()
        for i, letter in enumerate(letters):
            name = "x" + unicodedata.normalize("NFC", letter)
            run = subprocess.run([program, "validate", "--column", name, table.name],
                                 capture_output=True, timeout=30)
            expected = "2\tvalue%d\tinvalid\t" % i
            if not run.stdout.decode("utf-8").startswith(expected):
                failures.append("%s U+%04X: %r %r" % (form, ord(letter), run.stdout[:80], run.stderr[:160]))

for failure in failures:
    print(failure)
print("%d passed, %d failed" % (2 * len(letters) - len(failures), len(failures)))
sys.exit(1 if failures else 0)
