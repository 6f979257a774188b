#!/usr/bin/python3
"""Every project include in a library folder names a project file by its
path from the project root, without climbing.

Which folder may include which is the build's to enforce: each library sees
only the folders it links. What the build cannot see is an include that
reaches a file by another way: a relative path that climbs out of its
folder ("../media/X.h"), or one that resolves beside the including file
instead of through the linked folders. Exits non-zero, listing each
offending line.
"""
import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
# The folders the build makes libraries of, as CMake names them.
LIBRARY = re.compile(r'tavrix_folder_library\(\s*\S+\s+(\S+)')


def library_folders(root: pathlib.Path) -> list[str]:
    folders = set()
    for cmake in root.rglob("CMakeLists.txt"):
        if "build" in cmake.relative_to(root).parts[0]:
            continue
        folders.update(LIBRARY.findall(cmake.read_text()))
    return sorted(folders)


def main() -> int:
    root = pathlib.Path(sys.argv[1]).resolve()
    folders = library_folders(root)
    if not folders:
        print("no library folders found in the CMake files")
        return 1
    faults = []
    for folder in folders:
        for source in sorted((root / folder).rglob("*")):
            # A subfolder that is a library of its own is read under its own name.
            owner = max((f for f in folders if source.relative_to(root).as_posix().startswith(f + "/")), key=len)
            if source.suffix not in (".h", ".cpp") or owner != folder:
                continue
            for number, line in enumerate(source.read_text().splitlines(), 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                target = match.group(1)
                where = f"{source.relative_to(root)}:{number}: {line.strip()}"
                if ".." in pathlib.PurePosixPath(target).parts:
                    faults.append(f"{where}  (climbs out of its folder)")
                elif not (root / target).is_file():
                    faults.append(f"{where}  (names no file by its path from the project root)")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
