"""generate --invalid and --foreign held to python-stdnum, an independent
judge, and the outputs of --lang and `cnp counties` read back with Python's
csv and json modules and with pandas.

    /usr/bin/python3 generate_and_lang_check.py PATH/TO/cnp FIXTURES_DIR

python-stdnum 1.18 names a fault by its exception: a wrong control digit
InvalidChecksum, a date or a first digit 0 InvalidComponent, a wrong length
InvalidLength, a letter InvalidFormat. Where its rules differ from ours it
is said below.
"""

import csv
import io
import json
import os
import subprocess
import sys

import pandas
from stdnum import exceptions
from stdnum.ro import cnp as stdnum_cnp

program, fixtures = sys.argv[1], sys.argv[2]
failures = []


def run(*arguments, env_lang=None):
    environment = {k: v for k, v in os.environ.items() if k not in ("LC_ALL", "LC_MESSAGES", "LANG")}
    if env_lang:
        environment["LANG"] = env_lang
    done = subprocess.run([program, *arguments], capture_output=True, timeout=60, env=environment)
    return done


def check(condition, message):
    if not condition:
        failures.append(message)


def stdnum_fault(text):
    try:
        stdnum_cnp.validate(text)
    except exceptions.ValidationError as error:
        return type(error)
    return None


expected_exceptions = {
    "control": exceptions.InvalidChecksum,
    "date": exceptions.InvalidComponent,
    "month": exceptions.InvalidComponent,
    "length": exceptions.InvalidLength,
    "non-digit": exceptions.InvalidFormat,
    "first-digit": exceptions.InvalidComponent,
}

for fault, expected in expected_exceptions.items():
    for seed in ("1", "77", "123456"):
        done = run("generate", "-n", "3000", "--seed", seed, "--today", "2024-06-15", "--invalid", fault)
        check(done.returncode == 0, f"{fault}: status {done.returncode}: {done.stderr!r}")
        texts = done.stdout.decode().split("\n")[:-1]
        check(len(texts) == 3000, f"{fault}: {len(texts)} CNPs")
        for text in texts:
            got = stdnum_fault(text)
            if got is not expected:
                failures.append(f"{fault} seed {seed}: {text}: python-stdnum says {got}, expected {expected}")
                break

# Foreign residents' CNPs are valid for python-stdnum too, except 29 February
# of year 00, which it reads as 1900 and refuses; the library accepts it.
done = run("generate", "-n", "20000", "--seed", "5", "--foreign", "--born", "1930..2024")
texts = done.stdout.decode().split("\n")[:-1]
check(len(texts) == 20000, f"foreign: {len(texts)} CNPs")
for text in texts:
    if text[1:7] == "000229":
        continue
    if not stdnum_cnp.is_valid(text):
        failures.append(f"foreign: {text} refused by python-stdnum")
        break
check({text[0] for text in texts} == {"7", "8"}, "foreign: first digits")

# --annotate in Romanian, read back as a spreadsheet reads it.
done = run("validate", "--column", "CNP", "--annotate", os.path.join(fixtures, "clienti.csv"),
           env_lang="ro_RO.UTF-8")
check(done.returncode == 1, f"annotate: status {done.returncode}")
frame = pandas.read_csv(io.BytesIO(done.stdout), sep=";", encoding="utf-8-sig", dtype={"CNP": str})
check(list(frame.columns) == ["cnp_valid", "cnp_reason", "id", "Nume", "CNP", "Adresa"], f"columns {list(frame.columns)}")
check(frame["cnp_valid"].dtype == bool, f"cnp_valid is {frame['cnp_valid'].dtype}")
check(list(frame["cnp_valid"]) == [True, False, False, False], f"verdicts {list(frame['cnp_valid'])}")
check(pandas.isna(frame["cnp_reason"][0]), "a valid row has a reason")
check(list(frame["cnp_reason"][1:]) == [
    "Data 31 Aprilie 1975 nu exista: Aprilie 1975 are 30 de zile.",
    "Are 14 caractere, iar un CNP are 13 cifre. Optiunea --compact ar elimina spatiul.",
    "Cifra de control este 5, dar ar trebui sa fie 1.",
], f"reasons {list(frame['cnp_reason'])}")
check(frame["Adresa"][0] == "Str. Lungă 5\r\nIași", f"address {frame['Adresa'][0]!r}")
check(frame["Nume"][2] == "Țăranu Ștefan", f"name {frame['Nume'][2]!r}")

# Generated invalid records as CSV and JSON: the schema's types.
done = run("generate", "-n", "200", "--seed", "2", "--invalid", "date", "--format", "csv", "--lang", "ro")
frame = pandas.read_csv(io.BytesIO(done.stdout), dtype={"cnp": str})
check(not frame["valid"].any(), "date: a valid record")
check(frame["birth_date"].isna().all(), "date: a birth date for a day that does not exist")
check(frame["reason"].str.startswith("Data ").all(), f"date: reasons {set(frame['reason'])}")
check(str(frame["year"].dtype) == "int64", f"year is {frame['year'].dtype}")
done = run("generate", "-n", "50", "--seed", "2", "--invalid", "non-digit", "--format", "json")
for line in done.stdout.decode().splitlines():
    record = json.loads(line)
    check(record["valid"] is False and record["reason"].startswith("character "), f"non-digit: {record}")
    check(record["sex"] is None and record["county_code"] is None, f"non-digit decoded: {record}")

# cnp counties: 55 codes, the abbreviation added at the end.
done = run("counties", "--format", "csv")
rows = list(csv.DictReader(io.StringIO(done.stdout.decode())))
check(len(rows) == 55, f"counties: {len(rows)} rows")
check(list(rows[0]) == ["code", "name", "abbreviation"], f"counties: header {list(rows[0])}")
frame = pandas.read_csv(io.BytesIO(done.stdout), keep_default_na=False, na_values=[""])
check(str(frame["code"].dtype) == "int64", f"code is {frame['code'].dtype}")
check(frame["abbreviation"].isna().sum() == 7, "counties: codes beside the table with an abbreviation")
check(set(frame["code"][frame["abbreviation"].isna()]) == {47, 48, 70, 80, 81, 82, 83}, "counties: other codes")
done = run("counties", "--format", "json")
objects = [json.loads(line) for line in done.stdout.decode().splitlines()]
check(objects[21] == {"code": 22, "name": "Iasi", "abbreviation": "IS"}, f"counties: {objects[21]}")
check(objects[50] == {"code": 70, "name": "Orice judet", "abbreviation": None}, f"counties: {objects[50]}")

for failure in failures:
    print("FAIL:", failure)
if failures:
    sys.exit(1)
print("generate --invalid, --foreign, --lang and counties as expected")
