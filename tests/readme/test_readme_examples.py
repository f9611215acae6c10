"""The examples checker on small documents of its own, with commands of
the shell instead of cnp."""

import os
import sys

import pytest

sys.path.insert(0, os.path.dirname(__file__))

import readme_examples  # noqa: E402

HELP = "```\n$ cnp --help\nhelp\n```\n"


@pytest.fixture
def fake_cnp(tmp_path):
    """A folder with a `cnp` whose --help prints "help", and a fixture."""
    bin_dir = tmp_path / "bin"
    bin_dir.mkdir()
    program = bin_dir / "cnp"
    program.write_text("#!/bin/sh\necho help\n")
    program.chmod(0o755)
    fixtures = tmp_path / "fixtures"
    fixtures.mkdir()
    (fixtures / "names.txt").write_text("Ana\nIon\n")
    return bin_dir, fixtures


def faults(readme, fake_cnp):
    bin_dir, fixtures = fake_cnp
    blocks = readme_examples.example_blocks(readme)
    return readme_examples.faults_of_form(blocks) + readme_examples.check_blocks(blocks, bin_dir, fixtures)


@pytest.mark.parametrize("readme", [
    # Output of several lines, then a second command of the same block.
    "```\n$ cat names.txt\nAna\nIon\n$ echo x\nx\n```\n",
    # Standard output, then standard error, whatever order they were written in.
    "```\n$ echo err >&2; echo out\nout\nerr\n```\n",
    # A command without output; a status of 1 or 2 is no fault.
    "```\n$ grep -q Eva names.txt\n```\n",
    # A command continued on the next line.
    "```\n$ echo a \\\n  b\na b\n```\n",
    # A block inside a list item, indented with it.
    "- item\n\n  ```\n  $ echo x\n  x\n  ```\n",
    # Files written by one command are read by the next of the block.
    "```\n$ echo new > made.txt\n$ cat made.txt\nnew\n```\n",
    # Blocks that are not examples are left alone.
    "```sh\ncnp validate export.txt\n```\n",
    # A generate example with a reference day.
    "```\n$ echo cnp generate --seed 1 --today 2024-06-15\ncnp generate --seed 1 --today 2024-06-15\n```\n",
])
def test_examples_that_hold(readme, fake_cnp):
    assert faults(HELP + readme, fake_cnp) == []


@pytest.mark.parametrize("readme, message", [
    ("```\n$ cat names.txt\nAna\nEva\n```\n", "-Eva\n+Ion\n"),
    ("```\n$ printf x\nx\n```\n", "\\ No newline at end"),
    ("```\n$ echo out; echo err >&2\nerr\nout\n```\n", "README.md line 6: $ echo out; echo err >&2 (shown)"),
    ("```\n$ echo made > made.txt\n```\n```\n$ cat made.txt\nmade\n```\n", "No such file"),
    ("```\n$ kill -SEGV $$\n```\n", "was killed by SIGSEGV"),
    ("```\n$ (kill -SEGV $BASHPID)\n```\n", "ended with status 139"),
    ("```\n$ no-such-program\n```\n", "ended with status 127"),
    ("```\n$ echo cnp generate -n 2 --seed 1\ncnp generate -n 2 --seed 1\n```\n", "needs --today"),
])
def test_examples_that_differ_are_named(readme, message, fake_cnp):
    found = faults(HELP + readme, fake_cnp)
    assert len(found) == 1
    assert message in found[0]


def test_the_help_example_is_required(fake_cnp):
    assert faults("```\n$ echo x\nx\n```\n", fake_cnp) == ["no document shows an example of `$ cnp --help`"]


def test_examples_run_with_english_and_our_cnp_first(fake_cnp, monkeypatch):
    monkeypatch.setenv("LC_ALL", "ro_RO.UTF-8")
    readme = HELP + "```\n$ echo $LANG ${LC_ALL-unset}; command -v cnp\nC.UTF-8 unset\n" \
        + f"{fake_cnp[0] / 'cnp'}\n```\n"
    assert faults(readme, fake_cnp) == []


def test_a_hang_is_a_fault(fake_cnp, monkeypatch):
    monkeypatch.setattr(readme_examples, "COMMAND_TIMEOUT_SECONDS", 1)
    found = faults(HELP + "```\n$ sleep 5\n```\n", fake_cnp)
    assert found == ["README.md line 6: $ sleep 5: did not end within 1 s\n"]


def test_documents_are_named_from_the_folder_that_holds_them(tmp_path):
    (tmp_path / "docs").mkdir()
    paths = [str(tmp_path / "README.md"), str(tmp_path / "docs" / "cnp.md")]
    assert readme_examples.document_names(paths) == ["README.md", "docs/cnp.md"]
    assert readme_examples.document_names(paths[1:]) == ["cnp.md"]


def test_the_help_example_may_be_in_any_document(fake_cnp):
    bin_dir, fixtures = fake_cnp
    blocks = (readme_examples.example_blocks("```\n$ echo x\nx\n```\n", "README.md")
              + readme_examples.example_blocks(HELP, "docs/cnp.md"))
    assert readme_examples.faults_of_form(blocks) == []


def test_a_fault_names_its_document(fake_cnp):
    bin_dir, fixtures = fake_cnp
    blocks = readme_examples.example_blocks(HELP + "```\n$ echo x\ny\n```\n", "docs/cnp.md")
    (found,) = readme_examples.check_blocks(blocks, bin_dir, fixtures)
    assert "docs/cnp.md line 6: $ echo x (shown)" in found
