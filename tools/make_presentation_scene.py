#!/usr/bin/env python3
"""Writes content/scene/presentation.json: the scenery and interface-effect
objects (clouds, trees, bushes, a pond, the ambient colour) and their assets.
Positions come from a fixed seed, so the file is the same on every run."""
import json
import random
from pathlib import Path

rng = random.Random(7)
assets = [
    {"id": "ui_pop_in", "type": "AnimationClip", "property": "Scale",
     "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.18, "value": [1.12, 1.12, 1.12]},
              {"time": 0.28, "value": [1, 1, 1]}]},
    {"id": "ui_pulse", "type": "AnimationClip", "property": "Scale", "loop": True,
     "keys": [{"time": 0, "value": [1, 1, 1]}, {"time": 0.4, "value": [1.08, 1.08, 1]},
              {"time": 0.8, "value": [1, 1, 1]}]},
    {"id": "score_pop", "type": "AnimationClip", "property": "Scale",
     "keys": [{"time": 0, "value": [1, 1, 1]}, {"time": 0.03, "value": [1.35, 1.35, 1.35]},
              {"time": 0.06, "value": [1, 1, 1]}]},
    {"id": "cloud_white", "type": "Material", "color": [0.97, 0.97, 1.0], "emission": [0.25, 0.25, 0.28]},
    {"id": "tree_trunk", "type": "Material", "color": [0.45, 0.3, 0.18], "texture": "noise"},
    {"id": "tree_leaves", "type": "Material", "color": [0.18, 0.55, 0.25], "texture": "gradient"},
    {"id": "bush", "type": "Material", "color": [0.25, 0.62, 0.3], "texture": "noise"},
    {"id": "pond", "type": "Material", "color": [1, 1, 1]},
    {"id": "leaderboard_icon", "type": "Sprite", "shape": "Circle", "glyph": "★", "glyphColor": [1, 1, 1]},
    {"id": "credits_icon", "type": "Sprite", "shape": "Circle", "glyph": "ℹ", "glyphColor": [1, 1, 1]},
    {"id": "world_icon", "type": "Sprite", "shape": "Circle", "glyph": "◎", "glyphColor": [1, 1, 1]},
    # obstacles (tools/make_levels.py names these)
    {"id": "steel", "type": "Material", "color": [0.8, 0.83, 0.87], "keywords": ["_METAL"]},
    {"id": "dark_iron", "type": "Material", "color": [0.2, 0.22, 0.25], "keywords": ["_METAL"]},
    {"id": "hazard", "type": "Material", "color": [1, 1, 1], "texture": "hazard"},
    {"id": "wood", "type": "Material", "color": [0.6, 0.4, 0.22], "texture": "noise"},
    {"id": "gold", "type": "Material", "color": [1.0, 0.78, 0.2], "emission": [0.28, 0.2, 0.02],
     "keywords": ["_METAL"]},
    {"id": "coil_glow", "type": "Material", "color": [0.3, 0.75, 1.0], "emission": [0.25, 0.6, 0.9]},
    {"id": "hero_eye", "type": "Material", "color": [0.08, 0.08, 0.1]},
    {"id": "hero_skin", "type": "Material", "color": [1.0, 0.82, 0.66]},
    {"id": "hero_pants", "type": "Material", "color": [0.16, 0.18, 0.3]},
]


def mesh(shape, material, **extra):
    c = {"type": "MeshRenderer", "shape": shape, "material": material}
    c.update(extra)
    return c


clouds = []
for i in range(9):
    x = rng.uniform(-45, 25)
    y = rng.uniform(20, 32)
    z = rng.uniform(15, 150)
    puffs = []
    for k in range(rng.randint(3, 5)):
        s = rng.uniform(3.5, 6.5)
        puffs.append({"id": f"cloud_{i}_puff_{k}", "name": f"CloudPuff{k}",
                      "position": [k * 2.8 - 4 + rng.uniform(-0.5, 0.5), rng.uniform(-0.6, 0.9), rng.uniform(-1, 1)],
                      "scale": [s * 1.3, s * 0.8, s],
                      "components": [mesh("Sphere", "cloud_white", castShadows=False)]})
    clouds.append({"id": f"cloud_group_{i}", "name": f"CloudGroup{i}", "position": [x, y, z],
                   "components": [{"type": "CloudMother", "cubeSpeed": rng.uniform(0.4, 0.9),
                                   "rendererMaterials": "cloud_white"}],
                   "children": puffs})

scenery = []
n = 0
for side in (-1, 1):
    z = -12.0
    while z < 125:
        x = side * rng.uniform(6.5, 16)
        h = rng.uniform(2.2, 3.6)
        scenery.append({"id": f"tree_{n}", "name": f"Tree{n}", "position": [x, -0.5, z], "children": [
            {"id": f"tree_{n}_trunk", "name": "Trunk", "position": [0, 0.8, 0], "scale": [0.35, 0.8, 0.35],
             "components": [mesh("Cylinder", "tree_trunk")]},
            {"id": f"tree_{n}_leaves", "name": "Leaves", "position": [0, 1.6 + h / 2, 0], "scale": [2.2, h, 2.2],
             "components": [mesh("Cone", "tree_leaves")]}]})
        n += 1
        if rng.random() < 0.6:
            s = rng.uniform(0.8, 1.6)
            scenery.append({"id": f"bush_{n}", "name": f"Bush{n}",
                            "position": [side * rng.uniform(4.2, 6), -0.4, z + rng.uniform(2, 5)],
                            "scale": [s * 1.4, s, s * 1.2], "components": [mesh("Sphere", "bush")]})
            n += 1
        z += rng.uniform(7, 11)

objects = [
    {"id": "render_manager", "name": "RenderManager", "components": [{"type": "RenderManager"}]},
    {"id": "cloud_manager", "name": "CloudManager",
     "components": [{"type": "CloudManager", "cloudModel": {"modelA": False, "modelB": True, "modelC": False}}],
     "children": clouds},
    {"id": "scenery", "name": "Scenery", "children": scenery + [
        {"id": "pond", "name": "Pond", "position": [-11, -0.48, 30], "scale": [7, 1, 12],
         "components": [mesh("Plane", "pond", castShadows=False), {"type": "Cloud"}]}]},
]

out = Path(__file__).resolve().parent.parent / "content" / "scene" / "presentation.json"
out.write_text(json.dumps({"assets": assets, "objects": objects}, indent=1, ensure_ascii=False) + "\n")
print(f"wrote {out}")
