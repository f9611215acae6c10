#!/usr/bin/python3
"""Runs the command examples of the README and of docs/*.md and compares
what they print with what the documents show.

An example is a fenced code block whose first line starts with "$ ". Each
"$ " line is a command (a line ending in a backslash goes on to the next
one, as in the shell); the lines after it, up to the next command or the
end of the block, are what it prints: its standard output, then its
standard error. Every block runs with bash in a fresh copy of the fixtures
(tests/readme/), the commands of one block in order in the same folder, with
the built `cnp` first on PATH and LANG=C.UTF-8.

    readme_examples.py BIN_DIR FIXTURES_DIR DOCUMENT...

Exits 1 and prints a diff for every example that differs.
"""

import dataclasses
import difflib
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile

COMMAND_PROMPT = "$ "
# Commands that the documents must show, so that their output is checked.
REQUIRED_COMMANDS = ("cnp --help",)
# A hang is a failure; no example takes more than a second or two.
COMMAND_TIMEOUT_SECONDS = 30
# cnp ends with 0, 1 or 2; a shell status from 126 on is a command not
# found or not runnable, or one killed by a signal (a crash).
FIRST_FAILED_SHELL_STATUS = 126
# Files of the fixtures folder that are not fixtures.
NOT_FIXTURES = {"CMakeLists.txt", "readme_examples.py", "test_readme_examples.py", "__pycache__"}
FENCE = re.compile(r"^( *)(```+|~~~+)")


@dataclasses.dataclass
class Example:
    document: str  # as the messages name it
    line: int  # of the command's first line in the document, counted from 1
    command: str
    expected: str

    def where(self):
        return f"{self.document} line {self.line}"


def fenced_blocks(text):
    """(line of the opening fence, lines inside) of every fenced block, the
    lines stripped of the fence's indentation."""
    blocks = []
    opening = None
    for number, line in enumerate(text.split("\n"), start=1):
        fence = FENCE.match(line)
        if opening is None:
            if fence:
                opening = (number, fence.group(1), fence.group(2), [])
            continue
        start, indent, marker, inside = opening
        if fence and fence.group(2).startswith(marker) and line.strip() == fence.group(2):
            blocks.append((start, inside))
            opening = None
        else:
            inside.append(line[len(indent):] if line.startswith(indent) else line.lstrip(" "))
    return blocks


def examples_of(document, start, lines):
    """The commands of one block with the output each is followed by."""
    examples = []
    index = 0
    while index < len(lines):
        number = start + 1 + index
        command = lines[index][len(COMMAND_PROMPT):]
        index += 1
        while command.endswith("\\") and index < len(lines):
            command += "\n" + lines[index]
            index += 1
        output = []
        while index < len(lines) and not lines[index].startswith(COMMAND_PROMPT):
            output.append(lines[index])
            index += 1
        expected = "".join(line + "\n" for line in output)
        examples.append(Example(document, number, command, expected))
    return examples


def example_blocks(text, document="README.md"):
    """The examples of each fenced block whose first line is a command."""
    return [examples_of(document, start, lines)
            for start, lines in fenced_blocks(text)
            if lines and lines[0].startswith(COMMAND_PROMPT)]


def faults_of_form(blocks):
    """Examples that could not give the same output on every day, and
    commands that no document shows."""
    faults = []
    commands = [example.command for block in blocks for example in block]
    for command in REQUIRED_COMMANDS:
        if command not in commands:
            faults.append(f"no document shows an example of `$ {command}`")
    for block in blocks:
        for example in block:
            generates = re.search(r"\bcnp generate\b", example.command)
            if generates and "--today" not in example.command and "--help" not in example.command:
                faults.append(f"{example.where()}: `{example.command}` needs --today "
                              "(and --seed) to print the same CNPs on every day")
    return faults


def example_environment(bin_dir):
    """The environment of every example: our cnp first, English messages."""
    environment = {key: value for key, value in os.environ.items()
                   if key not in ("LC_ALL", "LC_MESSAGES", "LANGUAGE")}
    environment["PATH"] = os.path.abspath(bin_dir) + os.pathsep + environment.get("PATH", "/usr/bin:/bin")
    environment["LANG"] = "C.UTF-8"
    return environment


def copy_fixtures(fixtures_dir, scratch):
    for name in os.listdir(fixtures_dir):
        if name in NOT_FIXTURES:
            continue
        source = os.path.join(fixtures_dir, name)
        if os.path.isdir(source):
            shutil.copytree(source, os.path.join(scratch, name))
        else:
            shutil.copy2(source, scratch)


def run_example(example, folder, environment):
    """What the command prints (standard output, then standard error), or a
    fault of the run itself."""
    try:
        result = subprocess.run(["bash", "-c", example.command], cwd=folder, env=environment,
                                stdin=subprocess.DEVNULL, capture_output=True,
                                timeout=COMMAND_TIMEOUT_SECONDS)
    except subprocess.TimeoutExpired:
        return None, f"did not end within {COMMAND_TIMEOUT_SECONDS} s"
    printed = (result.stdout + result.stderr).decode("utf-8", errors="backslashreplace")
    if result.returncode < 0:
        return printed, f"was killed by {signal.Signals(-result.returncode).name}"
    if result.returncode >= FIRST_FAILED_SHELL_STATUS:
        return printed, f"ended with status {result.returncode}"
    return printed, None


def difference(example, printed):
    """A unified diff of the document's output against the printed one."""
    label = f"{example.where()}: $ {example.command}"
    diff = difflib.unified_diff(example.expected.splitlines(keepends=True),
                                printed.splitlines(keepends=True),
                                fromfile=label + " (shown)", tofile=label + " (printed)")
    return "".join(line if line.endswith("\n") else line + "\n\\ No newline at end\n" for line in diff)


def check_blocks(blocks, bin_dir, fixtures_dir):
    """The faults of every example, each a message with its diff."""
    environment = example_environment(bin_dir)
    faults = []
    for block in blocks:
        with tempfile.TemporaryDirectory(prefix="readme-example-") as scratch:
            copy_fixtures(fixtures_dir, scratch)
            for example in block:
                printed, fault = run_example(example, scratch, environment)
                if fault:
                    faults.append(f"{example.where()}: $ {example.command}: {fault}\n"
                                  + (printed or ""))
                elif printed != example.expected:
                    faults.append(difference(example, printed))
    return faults


def document_names(paths):
    """Each document's path from the folder that holds them all: README.md,
    docs/cnp.md."""
    top = os.path.commonpath([os.path.dirname(os.path.abspath(path)) for path in paths])
    return [os.path.relpath(os.path.abspath(path), top) for path in paths]


def main(arguments):
    if len(arguments) < 3:
        print("usage: readme_examples.py BIN_DIR FIXTURES_DIR DOCUMENT...", file=sys.stderr)
        return 2
    bin_dir, fixtures_dir, documents = arguments[0], arguments[1], arguments[2:]
    blocks = []
    for path, name in zip(documents, document_names(documents)):
        with open(path, encoding="utf-8") as file:
            blocks += example_blocks(file.read(), name)
    faults = faults_of_form(blocks) + check_blocks(blocks, bin_dir, fixtures_dir)
    count = sum(len(block) for block in blocks)
    for fault in faults:
        print(fault)
    print(f"{count} examples in {len(blocks)} blocks of {len(documents)} documents, {len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
