#!/usr/bin/python3
"""Writes the examples of one README section into a folder: every ```sql
block as N.sql and the fenced block right after it, what running it
prints, as N.out.

    readme_examples.py README.md "In PostgreSQL" OUT_DIR
"""
import pathlib
import sys


def blocks(lines):
    """(language, text) of each fenced block, in order."""
    language, body = None, []
    for line in lines:
        if language is None and line.startswith("```"):
            language, body = line[3:].strip(), []
        elif language is not None and line.startswith("```"):
            yield language, "".join(body)
            language = None
        elif language is not None:
            body.append(line)


def section(lines, title):
    """The lines under the heading `title`, up to the next heading of the same or a higher level."""
    inside, level = False, 0
    for line in lines:
        if line.startswith("#"):
            hashes = len(line) - len(line.lstrip("#"))
            if inside and hashes <= level:
                return
            if line[hashes:].strip() == title:
                inside, level = True, hashes
                continue
        if inside:
            yield line


def main():
    readme, title, out = sys.argv[1], sys.argv[2], pathlib.Path(sys.argv[3])
    out.mkdir(parents=True, exist_ok=True)
    found = list(blocks(section(open(readme, encoding="utf-8").readlines(), title)))
    examples = 0
    for (language, text), (_, output) in zip(found, found[1:]):
        if language == "sql":
            examples += 1
            (out / f"{examples}.sql").write_text(text, encoding="utf-8")
            (out / f"{examples}.out").write_text(output, encoding="utf-8")
    if examples == 0:
        sys.exit(f"{readme}: no examples under {title!r}")
    print(examples)


if __name__ == "__main__":
    main()
