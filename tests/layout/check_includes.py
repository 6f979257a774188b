#!/usr/bin/python3
"""Every project include names a folder the including folder may use.

The build lets a folder's library see only the folders it links; this also
catches what the build cannot: a relative include that climbs out of its
folder. Exits non-zero, listing each offending line.
"""
import pathlib
import re
import sys

# Each folder and the folders its files may include, its own among them.
MAY_USE = {
    "platform": {"platform"},
    "media": {"media", "platform"},
    "video/convert": {"video/convert"},
    "video": {"video", "video/convert"},
    "res": {"res", "platform"},
    "player": {"player", "media", "video", "video/convert", "res", "platform"},
    "app": {"app", "player", "media", "video", "video/convert", "res", "platform"},
}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def folder_of(path: str) -> str | None:
    """The longest folder of MAY_USE that holds path."""
    matches = [f for f in MAY_USE if path == f or path.startswith(f + "/")]
    return max(matches, key=len) if matches else None


def main() -> int:
    root = pathlib.Path(sys.argv[1]).resolve()
    faults = []
    for folder in MAY_USE:
        for source in sorted((root / folder).rglob("*")):
            # A subfolder with rules of its own is checked under its own name.
            if source.suffix not in (".h", ".cpp") or folder_of(str(source.parent.relative_to(root))) != folder:
                continue
            for number, line in enumerate(source.read_text().splitlines(), 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                target = match.group(1)
                used = folder_of(target)
                where = f"{source.relative_to(root)}:{number}: {line.strip()}"
                if ".." in pathlib.PurePosixPath(target).parts:
                    faults.append(f"{where}  (climbs out of its folder)")
                elif used is None:
                    faults.append(f"{where}  (names no folder of the project)")
                elif used not in MAY_USE[folder]:
                    faults.append(f"{where}  ({folder} may not use {used})")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
