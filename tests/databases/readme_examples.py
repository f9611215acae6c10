#!/usr/bin/python3
"""Writes the SQL examples of a document into a folder: every ```sql block
as N.sql and the fenced block right after it, what running it prints, as
N.out. With a section title, only the examples under that heading.

    readme_examples.py DOCUMENT OUT_DIR [SECTION]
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
    """The lines under the heading `title`, up to the next heading of the
    same or a higher level; lines inside fenced blocks are no headings."""
    inside, level, fenced = False, 0, False
    for line in lines:
        if line.startswith("```"):
            fenced = not fenced
        elif line.startswith("#") and not fenced:
            hashes = len(line) - len(line.lstrip("#"))
            if inside and hashes <= level:
                return
            if line[hashes:].strip() == title:
                inside, level = True, hashes
                continue
        if inside:
            yield line


def main():
    if len(sys.argv) not in (3, 4):
        sys.exit("usage: readme_examples.py DOCUMENT OUT_DIR [SECTION]")
    document, out = sys.argv[1], pathlib.Path(sys.argv[2])
    title = sys.argv[3] if len(sys.argv) == 4 else None
    lines = open(document, encoding="utf-8").readlines()
    found = list(blocks(section(lines, title) if title else lines))
    out.mkdir(parents=True, exist_ok=True)
    examples = 0
    for (language, text), (_, output) in zip(found, found[1:]):
        if language == "sql":
            examples += 1
            (out / f"{examples}.sql").write_text(text, encoding="utf-8")
            (out / f"{examples}.out").write_text(output, encoding="utf-8")
    if examples == 0:
        sys.exit(f"{document}: no examples" + (f" under {title!r}" if title else ""))
    print(examples)


if __name__ == "__main__":
    main()
