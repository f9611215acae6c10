"""decode_many keeps no reference and no memory of its calls: over 100
calls on half a million values, reference counts and the resident set stay
flat. (A million values took 95 s on two busy cores, too long beside the
rest of the suite; half a million still makes a leak of one reason per
call show as hundreds of megabytes.)"""

import gc
import sys

import pandas as pd

import cnp

CALLS = 100
VALUES = 500_000


def resident_bytes() -> int:
    with open("/proc/self/statm") as statm:
        return int(statm.read().split()[1]) * 4096


def column() -> pd.Series:
    valid = cnp.Generator(8).generate(VALUES // 2)
    wrong = [text[:12] + str((int(text[12]) + 1) % 10) for text in valid[: VALUES // 4]]
    odd = [None, "1800101221144ă", "1 800101221144", "😀"] * (VALUES // 16)
    return pd.Series(valid + wrong + odd)


def test_decode_many_leaks_nothing():
    values = column()
    samples = [values[0], values[VALUES // 2], values[VALUES - 3]]
    cnp.decode_many(values)
    gc.collect()
    references = [sys.getrefcount(value) for value in samples] + [sys.getrefcount(values)]
    none_references = sys.getrefcount(None)
    before = resident_bytes()
    for _ in range(CALLS):
        frame = cnp.decode_many(values)
        del frame
    gc.collect()
    growth = resident_bytes() - before
    assert [sys.getrefcount(value) for value in samples] + [sys.getrefcount(values)] == references
    # None is shared by the whole interpreter: other code may hold a few more.
    assert abs(sys.getrefcount(None) - none_references) < 100
    # One call's frame is about 20 MB; a leak of one reason per call would
    # keep 100 x 125,000 strings.
    assert growth < 16 * 2**20, f"resident set grew by {growth / 2**20:.1f} MiB over {CALLS} calls"
