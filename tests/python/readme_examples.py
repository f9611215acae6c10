"""The Python examples of the documents, as written: every ```python block
of a document, or of one section of it, with what it prints."""

import re
from pathlib import Path

HEADING = re.compile(r"^(#+) +(.*?) *$")


def section(text: str, title: str) -> str:
    """The lines under the heading `title` (of any level), up to the next
    heading of the same or a higher level."""
    inside, level, lines = False, 0, []
    for line in text.splitlines(keepends=True):
        heading = HEADING.match(line)
        if heading and inside and len(heading.group(1)) <= level:
            break
        if heading and heading.group(2) == title:
            inside, level = True, len(heading.group(1))
            continue
        if inside:
            lines.append(line)
    if not inside:
        raise LookupError(f"no section {title!r}")
    return "".join(lines)


def examples(document: Path, title: str | None = None) -> list[tuple[str, str | None]]:
    """Each ```python block with the ```text block that follows it (what it
    prints), or None when none follows."""
    text = document.read_text()
    if title is not None:
        text = section(text, title)
    blocks = re.findall(r"^```(python|text)\n(.*?)^```\n", text, re.S | re.M)
    found = []
    for i, (language, body) in enumerate(blocks):
        if language != "python":
            continue
        follows = blocks[i + 1] if i + 1 < len(blocks) else None
        found.append((body, follows[1] if follows and follows[0] == "text" else None))
    return found
