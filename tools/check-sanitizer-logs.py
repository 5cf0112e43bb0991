#!/usr/bin/env python3
"""Reads the sanitizer logs of a test run and fails on every report but the leaks of libraries
outside the project.

A leak passes only when its allocation stack holds a frame of a library that the suppression file
names and no frame of the project's own code; every other leak, and every other sanitizer report,
is printed and fails the run.

Usage: check-sanitizer-logs.py LOG_DIR SUPPRESSIONS PROJECT_ROOT
"""
import os
import re
import sys

FRAME = re.compile(r"^\s+#\d+ 0x[0-9a-f]+")
LEAK = re.compile(r"^(Direct|Indirect) leak of ")


def libraries(path):
    names = []
    with open(path, encoding="utf-8") as file:
        for line in file:
            line = line.strip()
            if line.startswith("leak:"):
                names.append(line[len("leak:"):])
    return names


def leak_blocks(lines):
    block = []
    for line in lines:
        if LEAK.match(line):
            if block:
                yield block
            block = [line]
        elif block and FRAME.match(line):
            block.append(line)
        elif block:
            yield block
            block = []
    if block:
        yield block


def main():
    log_dir, suppressions, root = sys.argv[1:4]
    outside = libraries(suppressions)
    root = os.path.realpath(root) + "/"
    failed = False
    for name in sorted(os.listdir(log_dir)):
        with open(os.path.join(log_dir, name), encoding="utf-8", errors="replace") as file:
            text = file.read()
        if not text.strip():
            continue
        if "ERROR: LeakSanitizer" not in text:
            print(f"==== {name}\n{text}")
            failed = True
            continue
        reported = []
        for block in leak_blocks(text.splitlines()):
            frames = block[1:]
            ours = any(root in frame for frame in frames)
            theirs = any(library in frame for frame in frames for library in outside)
            if ours or not theirs:
                reported.append("\n".join(block))
        # Whatever stands before the leak report (another sanitizer's finding) fails too.
        before = text.split("ERROR: LeakSanitizer")[0]
        if re.search(r"ERROR: |runtime error: ", before):
            reported.insert(0, before.strip())
        if reported:
            print(f"==== {name}\n" + "\n\n".join(reported) + "\n")
            failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
