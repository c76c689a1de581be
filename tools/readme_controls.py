#!/usr/bin/env python3
"""Puts the output of `build/vantrel --list-controls` into README.md between
its markers (a test fails while the two differ). Run after adding, renaming
or describing a control:

    tools/readme_controls.py [BINARY]      # default build/vantrel
"""

import os
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
START = "<!-- controls: build/vantrel --list-controls -->\n"
END = "<!-- /controls -->\n"


def main():
    binary = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "vantrel")
    table = subprocess.run([binary, "--list-controls"], check=True, capture_output=True, text=True).stdout
    path = os.path.join(ROOT, "README.md")
    with open(path, encoding="utf-8") as f:
        text = f.read()
    if START not in text or END not in text:
        sys.exit("README.md has no controls markers")
    a = text.index(START) + len(START)
    b = text.index(END)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text[:a] + table + text[b:])


if __name__ == "__main__":
    main()
