"""The Python examples of the documents print what the documents say they
print: those of docs/python.md and of the README's sections."""

import contextlib
import io

import pytest

from readme_examples import examples

# Each document or section with its examples that run in this process (the
# Dask recipe on a cluster has a test of its own).
DOCUMENTED = [("docs/python.md", None, 3), ("README.md", "In Python", 1), ("README.md", "On Dask", 1)]
CASES = [(document, title, number) for document, title, count in DOCUMENTED for number in range(count)]


def local_examples(source_dir, document, title):
    return [(code, printed) for code, printed in examples(source_dir / document, title)
            if "LocalCluster" not in code]


def test_the_documents_have_their_examples(source_dir):
    for document, title, count in DOCUMENTED:
        assert len(local_examples(source_dir, document, title)) == count, (document, title)


def test_the_dask_recipe_is_the_program(source_dir):
    (recipe,) = [code for code, _ in examples(source_dir / "docs/python.md") if "LocalCluster" in code]
    assert recipe == (source_dir / "python/examples/judge_on_dask.py").read_text()


@pytest.mark.parametrize("document, title, number", CASES)
def test_example_prints_what_the_document_shows(source_dir, document, title, number, tmp_path, monkeypatch):
    code, printed = local_examples(source_dir, document, title)[number]
    assert printed is not None, f"{document}: example {number + 1} shows no output"
    monkeypatch.chdir(tmp_path)
    output = io.StringIO()
    with contextlib.redirect_stdout(output):
        exec(compile(code, f"{document} example {number + 1}", "exec"), {"__name__": "__readme__"})
    assert output.getvalue() == printed
