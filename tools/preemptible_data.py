#!/usr/bin/env python3
"""Writes the linker's dynamic list of the library: the data that the library's own references leave to the loader.

usage: preemptible_data.py OUTPUT OBJECT...

A program that reads an exported variable gets its own copy of it, and the loader then points the library's references
at that copy, so both share one variable. The same holds for guard variables, for a function's local statics and for
inline variables, whose single address the library compares. Everything that the list leaves out binds within the
library: its functions, and the typeinfo and virtual tables of its classes. These are read only, and a program with a
copy of one still agrees with the library, since typeinfo is compared by name."""

import subprocess
import sys

# Defined, global objects: in .bss, .data, the read-only sections, weak ones and unique ones.
DATA_TYPES = set("BDGRSVu")
# Virtual tables, VTTs, construction virtual tables, typeinfo records and their names.
CLASS_DATA = ("_ZTV", "_ZTT", "_ZTC", "_ZTI", "_ZTS")


def main():
    output, objects = sys.argv[1], sys.argv[2:]
    listing = subprocess.run(["nm", "--defined-only", "--format=posix", *objects], check=True, capture_output=True,
                             text=True).stdout
    names = set()
    for line in listing.splitlines():
        fields = line.split()
        # A line names a symbol, its type and its value, or it heads an object file and ends with a colon.
        if len(fields) >= 2 and fields[1] in DATA_TYPES and not fields[0].startswith(CLASS_DATA):
            names.add(fields[0])
    text = "{\n" + "".join(f'  "{name}";\n' for name in sorted(names)) + "};\n"
    try:
        with open(output) as existing:
            if existing.read() == text:
                return
    except FileNotFoundError:
        pass
    with open(output, "w") as file:
        file.write(text)


main()
