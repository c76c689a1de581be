#!/usr/bin/env python3
"""Writes placeholder level templates content/levels/w1_level01.json ..
w2_level20.json: each level holds a few plain obstacle blocks beside the road,
so every template list of the level generator has an entry and a run reaches
the finish. Real level designs replace these files, keeping the ids."""

import json
import os
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "levels")


def obstacle(name, x, z, colour):
    return {
        "name": name,
        "tag": "obstacle",
        "position": [x, 0.75, z],
        "scale": [1.0, 1.5, 1.0],
        "components": [
            {"type": "MeshRenderer", "shape": "Box", "color": colour},
            {"type": "ContactVolume", "shape": "Box"},
        ],
    }


def level(world, number):
    tid = f"w{world}_level{number:02d}"
    colour = "#d9534f" if world == 1 else "#7e57c2"
    count = 1 + number % 4
    children = []
    for i in range(count):
        z = 15 + i * (70 / count)
        side = 3.5 if i % 2 == 0 else -3.5
        children.append(obstacle(f"Block{i + 1}", side, round(z, 2), colour))
    return tid, {"templates": [{"id": tid, "name": f"Level {tid}", "children": children}]}


def main():
    os.makedirs(ROOT, exist_ok=True)
    for world, levels in ((1, 30), (2, 20)):
        for n in range(1, levels + 1):
            tid, doc = level(world, n)
            with open(os.path.join(ROOT, tid + ".json"), "w") as f:
                json.dump(doc, f, indent=2)
                f.write("\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
