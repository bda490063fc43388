"""Command lines shared by the table generators.

run: a generator computes the rows of one C table, kept in a header beside
hand-written code, as lines of text.  Run without arguments it prints the
whole table; with `--check F` it exits 1 unless the header F holds exactly
that table: the declaration, every row in order and the closing brace, with
no row missing, added or changed (the build runs this as a test).

run_header: a generator writes a whole header.  Without arguments it prints
it, `--write F` writes it to F, and `--check F` exits 1 unless F is exactly
that text.
"""
import sys


def block(declaration, lines):
    """The table as it appears in the header: declaration, rows, `};`."""
    return "\n".join([declaration + " = {"] + lines + ["};"])


def found_block(text, declaration):
    """The table in header text from its declaration to the first `};`."""
    start = text.find(declaration + " = {")
    if start < 0:
        return None
    end = text.find("\n};", start)
    return None if end < 0 else text[start:end + 3]


def run(argv, doc, declaration, lines):
    """Print the table, or check that header argv[2] holds it exactly."""
    want = block(declaration, lines)
    if len(argv) == 3 and argv[1] == "--check":
        with open(argv[2], encoding="utf-8") as f:
            have = found_block(f.read(), declaration)
        if have is None:
            print("table not found:", declaration)
            return 1
        if have != want:
            have_rows, want_rows = have.split("\n"), want.split("\n")
            for line in want_rows:
                if line not in have_rows:
                    print("missing or different row:", line.strip())
            for line in have_rows:
                if line not in want_rows:
                    print("row not generated:", line.strip())
            if set(have_rows) == set(want_rows):
                print("rows repeated or out of order")
            return 1
        return 0
    if len(argv) != 1:
        print(doc)
        return 2
    print(want)
    return 0


def run_header(argv, doc, text):
    """Print the generated header text, write it (--write F) or check it."""
    if len(argv) == 1:
        sys.stdout.write(text)
        return 0
    if len(argv) == 3 and argv[1] in ("--write", "--check"):
        if argv[1] == "--write":
            with open(argv[2], "w", encoding="utf-8") as f:
                f.write(text)
            return 0
        with open(argv[2], encoding="utf-8") as f:
            if f.read() != text:
                sys.stderr.write("%s: differs from the generated header\n" % argv[2])
                return 1
        return 0
    sys.stderr.write(doc)
    return 2
