"""The README's Python examples print what the README says they print."""

import contextlib
import io

import pytest

from readme_examples import examples


def local_examples(source_dir):
    return [(code, printed) for code, printed in examples(source_dir / "README.md") if "LocalCluster" not in code]


def test_the_section_has_its_examples(source_dir):
    found = examples(source_dir / "README.md")
    assert len(found) == 4
    assert sum("LocalCluster" in code for code, _ in found) == 1


@pytest.mark.parametrize("number", range(3))
def test_example_prints_what_the_readme_shows(source_dir, number, tmp_path, monkeypatch):
    code, printed = local_examples(source_dir)[number]
    monkeypatch.chdir(tmp_path)
    output = io.StringIO()
    with contextlib.redirect_stdout(output):
        exec(compile(code, f"README example {number + 1}", "exec"), {"__name__": "__readme__"})
    assert output.getvalue() == printed
