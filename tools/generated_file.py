"""Writes a generated file, or with --check on the command line says whether the committed one
is what the generator makes (exit status 1 when it differs)."""
import sys


def write_or_check(path, text):
    if "--check" in sys.argv:
        with open(path) as f:
            if f.read() != text:
                sys.exit(path + " differs from what the script makes")
        print(path + " is up to date")
        return
    with open(path, "w") as f:
        f.write(text)
