"""Checks the order of the layers, that the public headers declare exactly what the library exports, and that each of
their declarations has a comment.

Usage: check_structure.py BUILD_FOLDER
"""

import re
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent

# A folder of src/ uses only the folders that stand before it.
LAYERS = """base platform text core binding loop threads streams values files net serial panes graphics styled_text
            database apple_events plugins system debugger app""".split()


def layer_of(source):
    return LAYERS.index(source.relative_to(ROOT / "src").parts[0])


def symbols(*arguments):
    """The name and kind of each symbol that nm lists."""
    listing = subprocess.run(["nm", "--portability", *arguments], check=True, capture_output=True, text=True).stdout
    return [line.split()[:2] for line in listing.splitlines()]


def includes_from_above():
    for source in sorted((ROOT / "src").rglob("*.*")):
        for folder in re.findall(r'^#include "(\w+)/', source.read_text(), re.MULTILINE):
            if folder != "duzevu" and (folder not in LAYERS or LAYERS.index(folder) > layer_of(source)):
                yield f"{source.relative_to(ROOT)} includes from {folder}/, which stands above it"


def calls_to_above(build):
    """Public headers belong to no layer, so what they declare is checked in the object files."""
    tables = {
        source: symbols(build / "CMakeFiles/duzevu.dir" / f"{source.relative_to(ROOT)}.o")
        for source in sorted((ROOT / "src").rglob("*.cpp"))
    }
    homes = {name: source for source, table in tables.items() for name, kind in table if kind in "TDBR"}
    for source, table in tables.items():
        for name, kind in table:
            if kind == "U" and name in homes and layer_of(homes[name]) > layer_of(source):
                yield f"{source.relative_to(ROOT)} uses {name} of {homes[name].relative_to(ROOT)}, which stands above it"


def interface_mismatches(build):
    everything = "".join(f'#include "{header}"\n' for header in (ROOT / "include/duzevu").glob("*.h"))
    command = ["gcc", "-E", "-P", "-I", ROOT / "include", "-x", "c", "-"]
    text = subprocess.run(command, input=everything, check=True, capture_output=True, text=True).stdout
    declarations = re.findall(r'visibility\("default"\)\)\)([^;]*;)', text)
    declared = {re.search(r"(\w+)\s*(\((?!\*)|\[|\)|;)", declaration)[1] for declaration in declarations}
    table = symbols("--dynamic", "--defined-only", build / "libduzevu.so")
    exported = {name.split("@")[0] for name, _ in table if name.endswith("@@DUZEVU_1")}
    yield from (f"{name} is declared in a public header but not exported" for name in sorted(declared - exported))
    yield from (f"{name} is exported but declared in no public header" for name in sorted(exported - declared - {"main"}))


def uncommented_declarations():
    """A comment stands directly above a declaration, or above the run of lines, without a blank one, that holds it."""
    for header in sorted((ROOT / "include/duzevu").glob("*.h")):
        lines = header.read_text().splitlines()
        for number, line in enumerate(lines):
            if not re.match(r"\s*(#define .*)?DUZEVU_API\s", line):
                continue
            above = number
            while above > 0 and lines[above - 1].strip() and not lines[above - 1].startswith("//"):
                above -= 1
            if above == 0 or not lines[above - 1].strip():
                yield f"{header.relative_to(ROOT)}:{number + 1} declares without a comment: {line.strip()}"


def main():
    build = Path(sys.argv[1])
    faults = [*includes_from_above(), *calls_to_above(build), *interface_mismatches(build)]
    faults += uncommented_declarations()
    sys.exit("\n".join(faults) or None)


if __name__ == "__main__":
    main()
