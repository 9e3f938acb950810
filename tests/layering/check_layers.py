#!/usr/bin/env python3
"""Fails on an include that reaches up a layer or across to a peer.

The libraries under src/ are stacked: a file may include its own folder and
the folders below it, never one above it or beside it. Inside src/ui the
feature folders (batch, watch, query, stats) sit side by side and only the
shell joins them. The two programs, app (the window) and cli (the command
line), are included by no other folder. The front ends (ui, cli, app)
include tracking and their own folders only, nothing below tracking, so
every rule is decided once beneath them. Only tracking, cli, ui and app may
include Qt, and tracking and cli only Qt Core: a header that the Qt Core
folders given do not hold is refused there.

Usage: check_layers.py <src folder> [Qt Core include folders, ;-separated]
"""
import pathlib
import re
import sys

# Rank of each folder; a folder may include only folders of a lower rank
# (and itself). Equal ranks are peers that never include each other.
RANKS = {
    "text": 0,
    "files": 0,
    "http": 1,
    "core": 2,
    "store": 3,
    "sheets": 3,
    "batch": 4,
    "tracking": 5,
    "cli": 6,
    "ui/common": 6,
    "ui/widgets": 7,
    "ui/desktop": 8,
    "ui/lists": 9,
    "ui/batch": 10,
    "ui/watch": 10,
    "ui/query": 10,
    "ui/stats": 10,
    "ui/shell": 11,
    "app": 12,
}
QT_CORE_FOLDERS = {"tracking", "cli"}
PROGRAM_FOLDERS = {"app", "cli"}
QT_FOLDERS = {name for name in RANKS if name.startswith("ui/")} | {"app"} | QT_CORE_FOLDERS
FRONT_ENDS = {name for name in RANKS if name.startswith("ui/")} | PROGRAM_FOLDERS
# What a front end may not include: every folder below tracking.
BELOW_TRACKING = {name for name, rank in RANKS.items() if rank < RANKS["tracking"]}

PROJECT_INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SYSTEM_INCLUDE = re.compile(r"^\s*#\s*include\s*<((Q[A-Za-z]*)(?:/[^>]*)?)>")


def folder_of(relative: str) -> str | None:
    """Returns the layer folder a path under src/ belongs to."""
    parts = relative.split("/")
    if parts[0] == "ui" and len(parts) > 2 and f"ui/{parts[1]}" in RANKS:
        return f"ui/{parts[1]}"
    return parts[0] if parts[0] in RANKS else None


def in_qt_core(header: str, core_folders: list[pathlib.Path]) -> bool:
    """Returns whether a Qt header (<QString>, <QtCore/qnamespace.h>) is Qt Core's."""
    if header.startswith("QtCore/"):
        header = header[len("QtCore/"):]
    elif "/" in header:
        return False
    return any((folder / header).is_file() for folder in core_folders)


def faults(src: pathlib.Path, core_folders: list[pathlib.Path] | None = None) -> list[str]:
    found = []
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp"):
            continue
        relative = path.relative_to(src).as_posix()
        own = folder_of(relative)
        if own is None:
            found.append(f"{relative}: not in any layer folder")
            continue
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            where = f"{relative}:{number}"
            if match := SYSTEM_INCLUDE.match(line):
                header = match.group(1)
                if own not in QT_FOLDERS:
                    found.append(f"{where}: {own} includes Qt <{header}>")
                elif own in QT_CORE_FOLDERS and not in_qt_core(header, core_folders or []):
                    found.append(f"{where}: {own} includes <{header}>, which is not Qt Core")
                continue
            match = PROJECT_INCLUDE.match(line)
            if not match:
                continue
            target = folder_of(match.group(1))
            if target is None:
                found.append(f"{where}: includes \"{match.group(1)}\", outside every layer")
            elif target != own and target in PROGRAM_FOLDERS:
                found.append(f"{where}: {own} reaches into the program {target} (\"{match.group(1)}\")")
            elif own in FRONT_ENDS and target in BELOW_TRACKING:
                found.append(f"{where}: the front end {own} reaches past tracking to {target} (\"{match.group(1)}\")")
            elif target != own and RANKS[target] >= RANKS[own]:
                kind = "across to" if RANKS[target] == RANKS[own] else "up to"
                found.append(f"{where}: {own} reaches {kind} {target} (\"{match.group(1)}\")")
    return found


def main() -> int:
    if len(sys.argv) not in (2, 3):
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    src = pathlib.Path(sys.argv[1])
    core = [pathlib.Path(p) for p in sys.argv[2].split(";") if p] if len(sys.argv) == 3 else []
    # Qt's own folder holds QtCore/ beside the other modules.
    core += [folder / "QtCore" for folder in core if (folder / "QtCore").is_dir()]
    found = faults(src, core)
    for fault in found:
        print(fault)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
