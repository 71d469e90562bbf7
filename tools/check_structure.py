"""Checks the order of the layers, that the host sees only the installed interface, that the public headers declare
exactly what the library exports and that each of their declarations has a comment, that the class catalogue
matches the library, and that the link gathered start-up's code.

Usage: check_structure.py BUILD_FOLDER
"""

import json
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


def host_includes_from_src():
    """The host stands in for a compiler's output, which has only what an installed copy has."""
    for source in sorted((ROOT / "host").glob("*.*")):
        for folder in re.findall(r'^#include "(\w+)/', source.read_text(), re.MULTILINE):
            if folder not in ("duzevu", "host"):
                yield f"{source.relative_to(ROOT)} includes from {folder}/, which is not installed"


def catalogue_mismatches(build, declared, exported):
    """The catalogue is written after every link of the library; a stale or broken one shows up here."""
    header, data = build / "catalog/duzevu/catalog.h", build / "catalog/catalog.json"
    if not header.exists() or not data.exists():
        yield "the class catalogue has not been written"
        return
    if min(header.stat().st_mtime, data.stat().st_mtime) < (build / "libduzevu.so").stat().st_mtime:
        yield "the class catalogue is older than the library"
    names = set()
    for entry in json.loads(data.read_text())["classes"]:
        names.update(entry[hook] for hook in ("constructor", "destructor", "finalizer") if entry[hook])
        names.update(row["function"] for row in entry["methods"] + entry["handlers"] if row["function"])
        names.update(row[accessor] for row in entry["properties"] for accessor in ("getter", "setter") if row[accessor])
    for name in sorted(names - exported):
        yield f"the class catalogue names {name}, which the library does not export"
    for name in sorted(names - declared):
        yield f"the class catalogue names {name}, which no public header declares"
    # Its tables take the address of every function that it names, so they compile only against matching headers.
    command = ["gcc", "-std=c11", "-Wall", "-Wextra", "-Wpedantic", "-Werror", "-fsyntax-only", "-I", ROOT / "include",
               "-I", build / "catalog", "-x", "c", "-"]
    source = '#define DUZEVU_CATALOG_TABLES\n#include "duzevu/catalog.h"\nconst void* kUsed = kDuzevuCatalog;\n'
    compiled = subprocess.run(command, input=source, capture_output=True, text=True)
    if compiled.returncode:
        yield "the class catalogue does not compile against the public headers:\n" + compiled.stderr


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


def declared_and_exported(build):
    everything = "".join(f'#include "{header}"\n' for header in (ROOT / "include/duzevu").glob("*.h"))
    command = ["gcc", "-E", "-P", "-I", ROOT / "include", "-x", "c", "-"]
    text = subprocess.run(command, input=everything, check=True, capture_output=True, text=True).stdout
    declarations = re.findall(r'visibility\("default"\)\)\)([^;]*;)', text)
    declared = {re.search(r"(\w+)\s*(\((?!\*)|\[|\)|;)", declaration)[1] for declaration in declarations}
    table = symbols("--dynamic", "--defined-only", build / "libduzevu.so")
    exported = {name.split("@")[0] for name, _ in table if name.endswith("@@DUZEVU_1")}
    return declared, exported


def interface_mismatches(declared, exported):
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


def definitions_outside_start_up_code(build):
    """Every definition function runs at start-up, so each lies where cmake/start_up_code.ld gathers start-up's code."""
    library = build / "libduzevu.so"
    headers = subprocess.run(["readelf", "-SW", library], check=True, capture_output=True, text=True).stdout
    found = re.search(r"\s\.text\.start_up\s+PROGBITS\s+([0-9a-f]+)\s+[0-9a-f]+\s+([0-9a-f]+)", headers)
    if not found:
        yield "libduzevu.so has no .text.start_up section: cmake/start_up_code.ld was not applied"
        return
    start, size = int(found[1], 16), int(found[2], 16)
    listing = subprocess.run(["nm", "--defined-only", library], check=True, capture_output=True, text=True).stdout
    for address, kind, name in (line.split() for line in listing.splitlines() if line.count(" ") == 2):
        if kind in "Tt" and re.fullmatch(r"_ZN6duzevu\d+\w+(Class|Module|Interface)Ev", name):
            if not start <= int(address, 16) < start + size:
                yield f"{name} lies outside the start-up code that cmake/start_up_code.ld gathers"


def main():
    build = Path(sys.argv[1])
    declared, exported = declared_and_exported(build)
    faults = [*includes_from_above(), *host_includes_from_src(), *calls_to_above(build)]
    faults += [*interface_mismatches(declared, exported), *catalogue_mismatches(build, declared, exported)]
    faults += [*uncommented_declarations(), *definitions_outside_start_up_code(build)]
    sys.exit("\n".join(faults) or None)


if __name__ == "__main__":
    main()
