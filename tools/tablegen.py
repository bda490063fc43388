"""Command line shared by the table generators.

A generator computes the rows of one C table as lines of text.  Run without
arguments it prints the whole table; with `--check F` it exits 1 unless the
header F holds every generated row exactly (the build runs this as a test).
"""
import sys


def run(argv, doc, declaration, lines):
    """Print `declaration = { lines };`, or check header argv[2] for lines."""
    if len(argv) == 3 and argv[1] == "--check":
        with open(argv[2], encoding="utf-8") as f:
            text = f.read()
        missing = [line for line in lines if line not in text]
        for line in missing:
            print("missing or different row:", line.strip())
        return 1 if missing else 0
    if len(argv) != 1:
        print(doc)
        return 2
    print(declaration + " = {")
    for line in lines:
        print(line)
    print("};")
    return 0
