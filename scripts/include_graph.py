#!/usr/bin/env python3
"""Prints which folders of src/ include which others, with the number of
includes, and marks any pair that includes each other both ways.
Usage: python3 scripts/include_graph.py [src]"""
import collections
import os
import re
import sys

root = sys.argv[1] if len(sys.argv) > 1 else "src"
edges = collections.Counter()
for folder, _, files in os.walk(root):
    for name in files:
        if not name.endswith((".h", ".cpp")):
            continue
        path = os.path.join(folder, name)
        top = os.path.relpath(path, root).split("/")[0]
        if top.endswith((".h", ".cpp")):
            continue
        with open(path, errors="ignore") as f:
            for match in re.finditer(r'#include\s+"([^"]+)"', f.read()):
                target = match.group(1).split("/")[0]
                if "/" in match.group(1) and os.path.isdir(os.path.join(root, target)) and target != top:
                    edges[(top, target)] += 1
for (a, b), n in sorted(edges.items()):
    both = "  <- both ways" if (b, a) in edges else ""
    print(f"{a} -> {b} ({n}){both}")
