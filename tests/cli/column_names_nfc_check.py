"""Header names in NFD, as macOS writes names, held to Python's
unicodedata: for every Latin letter that NFD writes as an ASCII letter and
one combining mark (U+00C0 to U+017F, and the Romanian comma-below letters
U+0218 to U+021B), `cnp validate --column` finds the column whose header
writes the letter in the other form than the name given: every other
letter a header in NFD and a name in NFC, the rest the other way round.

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


def forms(i):
    """The forms of the header and of the name given for letter i."""
    return ("NFD", "NFC") if i % 2 == 0 else ("NFC", "NFD")


header = ";".join("x" + unicodedata.normalize(forms(i)[0], letter) for i, letter in enumerate(letters))
row = ";".join("value%d" % i for i in range(len(letters)))
failures = []
with tempfile.NamedTemporaryFile("w", encoding="utf-8", suffix=".csv") as table:
    table.write(header + "\n" + row + "\n")
    table.flush()
    for i, letter in enumerate(letters):
        name = "x" + unicodedata.normalize(forms(i)[1], letter)
        run = subprocess.run([program, "validate", "--column", name, table.name],
                             capture_output=True, timeout=30)
        if not run.stdout.decode("utf-8").startswith("2\tvalue%d\tinvalid\t" % i):
            failures.append("U+%04X, header %s: %r %r" % (ord(letter), forms(i)[0], run.stdout[:80],
                                                          run.stderr[:160]))

for failure in failures:
    print(failure)
print("%d passed, %d failed" % (len(letters) - len(failures), len(failures)))
sys.exit(1 if failures else 0)
