"""Times Generator.generate of the Python module beside the same calls of a
peer build (an earlier one, say), side by side: each round runs every case
once in a fresh interpreter of each build, in turn, so that a busy machine
slows both alike; the medians of the rounds are printed, and the ratio.

    /usr/bin/python3 bench/python_generate_bench.py build/python PEER/build/python [--rounds 7]

Cases: a million CNPs in one call; 200,000 unique CNPs in one call; 20,000
calls of one CNP each (what a call costs beside its CNPs); 2,000 calls of
ten unique CNPs each, with the same options.
"""

import argparse
import json
import statistics
import subprocess

CASES = {
    "generate(1_000_000)": "g.generate(1_000_000)",
    "generate(200_000, unique=True)": "g.generate(200_000, unique=True)",
    "20_000 x generate(1)": "[g.generate(1) for _ in range(20_000)]",
    "2_000 x generate(10, unique=True, born='1990')":
        "[g.generate(10, unique=True, born='1990') for _ in range(2_000)]",
}

TIMER = """
import json, sys, time
import cnp
g = cnp.Generator(1)
start = time.perf_counter()
{call}
print(json.dumps(time.perf_counter() - start))
"""


def seconds(python_path: str, call: str) -> float:
    finished = subprocess.run(["/usr/bin/python3", "-c", TIMER.format(call=call)], capture_output=True, text=True,
                              env={"PYTHONPATH": python_path}, check=True, timeout=600)
    return json.loads(finished.stdout)


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build", help="the package directory of this build (build/python)")
    parser.add_argument("peer", help="the package directory of the peer build")
    parser.add_argument("--rounds", type=int, default=7)
    arguments = parser.parse_args()
    times = {(case, which): [] for case in CASES for which in ("build", "peer")}
    for _ in range(arguments.rounds):
        for case, call in CASES.items():
            for which in ("build", "peer"):
                times[case, which].append(seconds(getattr(arguments, which), call))
    print(f"medians of {arguments.rounds} rounds, ms: this build, the peer, this / peer")
    for case in CASES:
        build = statistics.median(times[case, "build"]) * 1000
        peer = statistics.median(times[case, "peer"]) * 1000
        print(f"{case:48} {build:9.1f} {peer:9.1f} {build / peer:6.2f}")


if __name__ == "__main__":
    main()
