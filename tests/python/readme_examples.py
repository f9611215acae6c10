"""The Python examples of the README's "In Python" section, as written."""

import re
from pathlib import Path


def examples(readme: Path) -> list[tuple[str, str | None]]:
    """Each ```python block of the section with the ```text block that
    follows it (what it prints), or None when none follows."""
    text = readme.read_text()
    section = re.search(r"^## In Python\n(.*?)^## ", text, re.S | re.M).group(1)
    blocks = re.findall(r"^```(python|text)\n(.*?)^```\n", section, re.S | re.M)
    found = []
    for i, (language, body) in enumerate(blocks):
        if language != "python":
            continue
        follows = blocks[i + 1] if i + 1 < len(blocks) else None
        found.append((body, follows[1] if follows and follows[0] == "text" else None))
    return found
