#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Keys for tools/check-tidy.sh: one line "KEY PATH" for each source named
on stdin (NUL-separated, relative to the top of the source tree) that the
build compiles.

A source's key covers everything its check reads that can change with the
tree: clang-tidy's version, .clang-tidy, the source's compile command, the
source, and every header of ours it includes, directly or through other
headers of ours (found in the folders the compile command searches, in the
source tree or the build folder). Headers of the system and of Qt are not
followed. An #include under an #if counts whether or not it is taken, so a
key changes whenever a header that could be read changes.

Paths of the source tree and the build folder are written as <source> and
<build>, so the key is the same wherever a clone and its build lie.

    tidy-keys.py BUILD_DIR < sources
"""

import hashlib
import json
import os
import re
import shlex
import subprocess
import sys

INCLUDE = re.compile(rb'^[ \t]*#[ \t]*include[ \t]*([<"])([^>"\n]+)[>"]', re.M)


def main():
    build = os.path.realpath(sys.argv[1])
    source = os.path.realpath(os.getcwd())
    ours = (source + os.sep, build + os.sep)

    def plain(text):
        # The same text wherever the clone and its build folder lie.
        return text.replace(build.encode(), b"<build>").replace(source.encode(), b"<source>")

    def shown(path):
        return plain(path.encode())

    contents = {}

    def read(path):
        if path not in contents:
            with open(path, "rb") as f:
                contents[path] = f.read()
        return contents[path]

    digests = {}

    def digest(path):
        if path not in digests:
            digests[path] = hashlib.sha256(plain(read(path))).digest()
        return digests[path]

    includes = {}

    def included(path):
        if path not in includes:
            includes[path] = [(m.group(1) == b'"', os.fsdecode(m.group(2)).strip())
                              for m in INCLUDE.finditer(read(path))]
        return includes[path]

    def found(name, folders):
        for folder in folders:
            candidate = os.path.normpath(os.path.join(folder, name))
            if os.path.isfile(candidate):
                return candidate
        return None

    # Which header of ours an #include names, from a file in `folder`, with
    # the compile command's search folders (quoted first, then -I, then
    # -isystem). None when it is not ours.
    resolved = {}

    def resolve(quoted, name, folder, search):
        key = (quoted, name, folder if quoted else None, search)
        if key not in resolved:
            quote_dirs, dirs = search
            folders = ([folder] + list(quote_dirs) if quoted else []) + list(dirs)
            path = found(name, folders)
            if path is not None:
                path = os.path.realpath(path)
                if not path.startswith(ours):
                    path = None
            resolved[key] = path
        return resolved[key]

    def search_folders(argv, directory):
        quote_dirs, dirs = [], []
        i = 0
        while i < len(argv):
            arg = argv[i]
            for flag, into in (("-iquote", quote_dirs), ("-I", dirs), ("-isystem", dirs)):
                if arg == flag and i + 1 < len(argv):
                    into.append(argv[i + 1])
                    i += 1
                    break
                if arg.startswith(flag) and len(arg) > len(flag):
                    into.append(arg[len(flag):])
                    break
            i += 1

        def absolute(folders):
            return tuple(os.path.realpath(os.path.join(directory, f)) for f in folders)

        return absolute(quote_dirs), absolute(dirs)

    commands = {}
    with open(os.path.join(build, "compile_commands.json")) as f:
        for entry in json.load(f):
            path = os.path.realpath(os.path.join(entry["directory"], entry["file"]))
            argv = entry.get("arguments") or shlex.split(entry["command"])
            commands[path] = (" ".join(argv), search_folders(argv, entry["directory"]))

    common = hashlib.sha256()
    common.update(subprocess.run(["clang-tidy", "--version"], capture_output=True,
                                 check=True).stdout)
    common.update(read(os.path.join(source, ".clang-tidy")))

    for name in sys.stdin.read().split("\0"):
        path = os.path.realpath(name) if name else ""
        if path not in commands:
            continue
        command, search = commands[path]
        # Every header of ours the source reaches.
        headers, todo = set(), [path]
        while todo:
            current = todo.pop()
            folder = os.path.dirname(current)
            for quoted, included_name in included(current):
                header = resolve(quoted, included_name, folder, search)
                if header is not None and header not in headers and header != path:
                    headers.add(header)
                    todo.append(header)
        key = common.copy()
        key.update(plain(command.encode()) + b"\0")
        key.update(digest(path))
        for header in sorted(headers):
            key.update(shown(header) + b"\0")
            key.update(digest(header))
        print(key.hexdigest() + " " + name)


if __name__ == "__main__":
    main()
