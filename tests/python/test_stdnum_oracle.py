"""python-stdnum as an independent judge of 100,000 generated and mutated
strings.

Where the rules differ, by design:
- separators: stdnum removes spaces and dashes (and surrounding whitespace)
  before judging; cnp judges the text as given and `cnp.compact` removes
  them, so a text with separators is compared as `is_valid(compact(text))`;
- county codes: neither judges the county, so code 70 (2024) and codes the
  table lacks are valid in both; only decoding names the county;
- foreign residents (first digits 7 and 8) and non-residents' tax numbers
  (9) carry no century: libcnp accepts a day that exists in the 1900s or the
  2000s, stdnum reads them as the 1900s, so 29 February of year 00 is valid
  in libcnp alone;
- separators beyond spaces and ASCII dashes (tabs, line ends, no-break
  spaces, Unicode dashes) are removed by cnp.compact, not by stdnum; the
  mutations here type spaces and dashes only.
"""

import random

import pandas as pd
import pytest
from stdnum.ro import cnp as stdnum_cnp

import cnp

SEPARATORS = " -"


def mutate(text: str, draw: random.Random) -> str:
    position = draw.randrange(len(text) + 1)
    kind = draw.randrange(8)
    if kind == 0 and position < len(text):     # another digit
        return text[:position] + str(draw.randrange(10)) + text[position + 1:]
    if kind == 1 and position + 1 < len(text):  # two neighbours swapped
        return text[:position] + text[position + 1] + text[position] + text[position + 2:]
    if kind == 2:                               # a digit dropped
        return text[:position] + text[position + 1:]
    if kind == 3:                               # a digit added
        return text[:position] + str(draw.randrange(10)) + text[position:]
    if kind == 4:                               # a separator typed
        return text[:position] + draw.choice(SEPARATORS) + text[position:]
    if kind == 5 and position < len(text):     # a letter or a non-ASCII digit
        return text[:position] + draw.choice("OlIă٣") + text[position + 1:]
    if kind == 6:                               # a 29 February in any century
        return text[0] + text[1:3] + "0229" + text[7:]
    return text


def strings(count: int):
    draw = random.Random(20240615)
    made = cnp.Generator(99).generate(count // 2)
    made += ["".join(str(draw.randrange(10)) for _ in range(13)) for _ in range(count // 4)]
    while len(made) < count:
        text = draw.choice(made)
        for _ in range(draw.randrange(1, 3)):
            text = mutate(text, draw)
        made.append(text)
    return made


@pytest.fixture(scope="module")
def texts():
    return strings(100_000)


def without_century_on_29_february_00(text: str) -> bool:
    return len(text) == 13 and text[0] in "789" and text[1:7] == "000229"


def test_verdicts_agree_with_stdnum(texts):
    disagreements = []
    for text in texts:
        judged = cnp.compact(text) if any(s in text for s in SEPARATORS) else text
        if cnp.is_valid(judged) != stdnum_cnp.is_valid(text):
            disagreements.append(judged)
    # The one difference of rules: these are valid for libcnp alone.
    assert all(without_century_on_29_february_00(text) and cnp.is_valid(text) for text in disagreements)
    assert len(disagreements) < len(texts) // 1000
    assert 20_000 < sum(map(stdnum_cnp.is_valid, texts)) < 80_000


def test_column_verdicts_agree_with_stdnum(texts):
    plain = [text for text in texts
             if not any(s in text for s in SEPARATORS) and not without_century_on_29_february_00(text)]
    assert cnp.is_valid_many(plain).tolist() == [stdnum_cnp.is_valid(text) for text in plain]


def test_fields_agree_with_stdnum(texts):
    valid = [text for text in texts if stdnum_cnp.is_valid(text) and text.isdigit()]
    frame = cnp.decode_many(valid)
    for text, birth_date, control in zip(valid, frame["birth_date"], frame["control_digit"]):
        # stdnum gives 7 to 9 a date in the 1900s; libcnp no century.
        if text[0] in "789":
            assert pd.isna(birth_date)
        else:
            assert birth_date.date() == stdnum_cnp.get_birth_date(text)
        assert str(control) == stdnum_cnp.calc_check_digit(text[:12])
