"""LICENSE holds the MIT licence that the window's about dialog shows.

    licence_test.py LICENSE GUI_GLADE
"""
import sys
import xml.etree.ElementTree as ElementTree


def words(text):
    return " ".join(text.split())


def about_dialog_licence(glade_path):
    for prop in ElementTree.parse(glade_path).iter("property"):
        if prop.get("name") == "license":
            return prop.text or ""
    sys.exit(f"FAIL: {glade_path} has no license property")


def main(licence_path, glade_path):
    with open(licence_path, encoding="utf-8") as licence_file:
        licence = licence_file.read()
    title, _, body = licence.partition("\n\n")
    if title != "MIT License":
        sys.exit(f"FAIL: {licence_path} starts with {title!r}, not 'MIT License'")
    if "Permission is hereby granted, free of charge" not in body:
        sys.exit(f"FAIL: {licence_path} is not the MIT licence")
    if words(body) != words(about_dialog_licence(glade_path)):
        sys.exit(f"FAIL: {licence_path} differs from the licence of the about dialog in {glade_path}")
    print("ok")


if __name__ == "__main__":
    main(*sys.argv[1:])
