"""Times the Python module cnp side by side with its peers on one input:
a million texts, half valid CNPs and half random 13-digit strings in a
random order that is the same on every run, as a pandas Series of str.

    PYTHONPATH=build/python /usr/bin/python3 bench/python_bench.py [--cnp build/bin/cnp]

Build first (cmake -S . -B build && cmake --build build). Each timing is the
median of --repeat runs (python-stdnum's of --slow-repeat), the runs of one
round taken in turn, so that a busy machine slows every contender alike:

- is_valid_many over the Series beside python-stdnum's is_valid applied to
  the Series (Series.map), and beside `cnp validate --quiet` on the same
  texts written one a line (the program started and the file read each run);
- is_valid called once per text in a Python loop beside python-stdnum's
  is_valid in the same loop;
- decode_many over the Series beside is_valid_many.
"""

import argparse
import os
import random
import statistics
import subprocess
import tempfile
import time
from pathlib import Path

import pandas as pd
from stdnum.ro import cnp as stdnum_cnp

import cnp


def texts(count: int) -> list[str]:
    draw = random.Random(1)
    valid = cnp.Generator(1).generate(count // 2)
    made = []
    for text in valid:
        noise = "".join(draw.choice("0123456789") for _ in range(13))
        made.extend((text, noise) if draw.random() < 0.5 else (noise, text))
    return made[:count]


def seconds(call) -> float:
    start = time.perf_counter()
    call()
    return time.perf_counter() - start


def medians(contenders: dict, repeat: int) -> dict:
    """The median time of each contender, the runs of a round in turn."""
    times = {name: [] for name in contenders}
    for _ in range(repeat):
        for name, call in contenders.items():
            times[name].append(seconds(call))
    return {name: statistics.median(runs) for name, runs in times.items()}


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--cnp", default="build/bin/cnp", help="the program cnp")
    parser.add_argument("--count", type=int, default=1_000_000)
    parser.add_argument("--repeat", type=int, default=11)
    parser.add_argument("--slow-repeat", type=int, default=3, help="runs of python-stdnum over the whole Series")
    arguments = parser.parse_args()

    load_before = os.getloadavg()[0]
    values = texts(arguments.count)
    with tempfile.TemporaryDirectory() as scratch:
        lines = Path(scratch) / "input.txt"
        lines.write_text("".join(text + "\n" for text in values))
        series = pd.read_csv(lines, header=None, names=["cnp"], dtype=str)["cnp"]
        assert series.tolist() == values
        program = [arguments.cnp, "validate", "--quiet", str(lines)]
        expected = [stdnum_cnp.is_valid(text) for text in values]
        assert cnp.is_valid_many(series).tolist() == expected

        fast = medians({
            "is_valid_many": lambda: cnp.is_valid_many(series),
            "decode_many": lambda: cnp.decode_many(series),
            "cnp validate --quiet": lambda: subprocess.run(program, stdout=subprocess.DEVNULL, check=False),
            "is_valid loop": lambda: [cnp.is_valid(text) for text in values],
        }, arguments.repeat)
        slow = medians({
            "stdnum is_valid loop": lambda: [stdnum_cnp.is_valid(text) for text in values],
            "stdnum Series.map": lambda: series.map(stdnum_cnp.is_valid),
        }, arguments.slow_repeat)

    times = {**fast, **slow}
    column = times["is_valid_many"]
    rows = [
        ("is_valid_many(Series)", column, ""),
        ("python-stdnum is_valid, Series.map", times["stdnum Series.map"],
         f"is_valid_many {times['stdnum Series.map'] / column:.0f}x faster (goal: 300x)"),
        ("cnp validate --quiet, one a line", times["cnp validate --quiet"],
         f"is_valid_many takes {column / times['cnp validate --quiet']:.2f}x its time (goal: at most 3x)"),
        ("is_valid in a Python loop", times["is_valid loop"],
         f"{times['stdnum is_valid loop'] / times['is_valid loop']:.0f}x python-stdnum's loop (goal: 10x)"),
        ("python-stdnum is_valid in a Python loop", times["stdnum is_valid loop"], ""),
        ("decode_many(Series)", times["decode_many"],
         f"{times['decode_many'] / column:.1f}x is_valid_many (goal: at most 10x)"),
    ]
    print(f"{arguments.count} texts; medians of {arguments.repeat} runs "
          f"(python-stdnum over the whole Series: {arguments.slow_repeat}); "
          f"load average {load_before:.1f} before, {os.getloadavg()[0]:.1f} after")
    print("| what | time | against the goal |")
    print("|---|---:|---|")
    for name, elapsed, note in rows:
        print(f"| {name} | {elapsed * 1000:.1f} ms | {note} |")


if __name__ == "__main__":
    main()
