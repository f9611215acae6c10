"""What the tests of the Python module share: the command-line program
`cnp`, the reference for reasons, decoded fields and generated CNPs, and the
source tree."""

import json
import os
import subprocess
from pathlib import Path

import pytest


def _path_from_environment(name: str) -> Path:
    value = os.environ.get(name)
    if not value:
        raise RuntimeError(f"{name} is not set: run the tests through ctest")
    return Path(value)


@pytest.fixture(scope="package")
def source_dir() -> Path:
    return _path_from_environment("CNP_SOURCE_DIR")


@pytest.fixture(scope="package")
def run_cnp():
    """Runs the program `cnp` with arguments and standard input; gives its
    standard output."""
    program = _path_from_environment("CNP_PROGRAM")

    def run(*arguments: str, stdin: bytes = b"", statuses=(0, 1)) -> bytes:
        finished = subprocess.run([str(program), *arguments], input=stdin, capture_output=True, timeout=120)
        assert finished.returncode in statuses, finished.stderr.decode(errors="replace")
        return finished.stdout

    return run


@pytest.fixture(scope="package")
def decode_by_program(run_cnp):
    """The records `cnp decode --format json` writes for texts, one a line."""

    def decode(texts: list[str]) -> list[dict]:
        lines = "".join(text + "\n" for text in texts).encode()
        return [json.loads(line) for line in run_cnp("decode", "--format", "json", stdin=lines).splitlines()]

    return decode
