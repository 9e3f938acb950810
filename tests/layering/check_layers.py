#!/usr/bin/env python3
"""Fails on an include that reaches up a layer or across to a peer.

The libraries under src/ are stacked: a file may include its own folder and
the folders below it, never one above it or beside it. Inside src/ui the
feature folders (batch, watch, query) sit side by side and only the shell
joins them. Only ui and app may include Qt.

Usage: check_layers.py <src folder>
"""
import pathlib
import re
import sys

# Rank of each folder; a folder may include only folders of a lower rank
# (and itself). Equal ranks are peers that never include each other.
RANKS = {
    "text": 0,
    "http": 1,
    "core": 2,
    "store": 3,
    "sheets": 3,
    "batch": 4,
    "ui/common": 5,
    "ui/widgets": 6,
    "ui/desktop": 7,
    "ui/lists": 8,
    "ui/batch": 9,
    "ui/watch": 9,
    "ui/query": 9,
    "ui/shell": 10,
    "app": 11,
}
QT_FOLDERS = {name for name in RANKS if name.startswith("ui/")} | {"app"}

PROJECT_INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SYSTEM_INCLUDE = re.compile(r"^\s*#\s*include\s*<(Q[A-Za-z]*)(?:/[^>]*)?>")


def folder_of(relative: str) -> str | None:
    """Returns the layer folder a path under src/ belongs to."""
    parts = relative.split("/")
    if parts[0] == "ui" and len(parts) > 2 and f"ui/{parts[1]}" in RANKS:
        return f"ui/{parts[1]}"
    return parts[0] if parts[0] in RANKS else None


def faults(src: pathlib.Path) -> list[str]:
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
                if own not in QT_FOLDERS:
                    found.append(f"{where}: {own} includes Qt <{match.group(1)}>")
                continue
            match = PROJECT_INCLUDE.match(line)
            if not match:
                continue
            target = folder_of(match.group(1))
            if target is None:
                found.append(f"{where}: includes \"{match.group(1)}\", outside every layer")
            elif target != own and RANKS[target] >= RANKS[own]:
                kind = "across to" if RANKS[target] == RANKS[own] else "up to"
                found.append(f"{where}: {own} reaches {kind} {target} (\"{match.group(1)}\")")
    return found


def main() -> int:
    if len(sys.argv) != 2:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    src = pathlib.Path(sys.argv[1])
    found = faults(src)
    for fault in found:
        print(fault)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
