#!/usr/bin/env python3
"""Writes content/scene/presentation.json: the scenery and interface-effect
objects (clouds, a pond, the ambient colour) and their assets; and the props
of each world's area in content/scene/main.json (the children of
world1_area and world2_area, which the game shows by world): the ground
around the road, a meadow of pines, round trees, bushes and rocks for world 1,
a desert of cacti, sandstone rocks, mesas and dunes for world 2; and the
character's cut pieces (the children of knife_pieces and chainsaw_pieces),
built from the character's own parts. Positions come from a fixed seed, so
the files are the same on every run."""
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
    {"id": "pond", "type": "Material", "color": [1, 1, 1], "texture": "water", "keywords": ["_METAL"]},
    {"id": "pond_shore", "type": "Material", "color": [0.62, 0.58, 0.5], "texture": "noise"},
    {"id": "tree_round", "type": "Material", "color": [0.3, 0.6, 0.22], "texture": "gradient"},
    {"id": "rock_grey", "type": "Material", "color": [0.55, 0.56, 0.58], "texture": "noise"},
    {"id": "cactus", "type": "Material", "color": [0.27, 0.55, 0.3], "texture": "stripes"},
    {"id": "sandstone", "type": "Material", "color": [0.8, 0.5, 0.32], "texture": "noise"},
    {"id": "mesa", "type": "Material", "color": [0.78, 0.45, 0.3], "texture": "gradient"},
    {"id": "sand_dune", "type": "Material", "color": [0.88, 0.72, 0.47]},
    {"id": "dry_shrub", "type": "Material", "color": [0.55, 0.48, 0.28], "texture": "noise"},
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
    {"id": "gold_rim", "type": "Material", "color": [0.95, 0.62, 0.1], "emission": [0.2, 0.12, 0.0],
     "keywords": ["_METAL"]},
    {"id": "gold_shine", "type": "Material", "color": [1.0, 0.95, 0.55], "emission": [0.45, 0.38, 0.1]},
    # the "last" post's lamp: its colour rule paints the colour, the glow is its own
    {"id": "signal_lamp", "type": "Material", "color": [1, 1, 1], "emission": [0.1, 0.45, 0.15]},
    {"id": "coil_glow", "type": "Material", "color": [0.3, 0.75, 1.0], "emission": [0.25, 0.6, 0.9]},
    {"id": "hero_eye", "type": "Material", "color": [0.08, 0.08, 0.1]},
    {"id": "hero_eye_white", "type": "Material", "color": [1, 1, 1], "emission": [0.15, 0.15, 0.15]},
    {"id": "hero_hair", "type": "Material", "color": [0.24, 0.14, 0.08], "texture": "noise"},
    {"id": "hero_mouth", "type": "Material", "color": [0.55, 0.15, 0.15]},
    {"id": "hero_shoe", "type": "Material", "color": [0.9, 0.22, 0.25]},
    {"id": "hero_sole", "type": "Material", "color": [0.95, 0.95, 0.95]},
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

def prop(id_, name, pos, children=None, scale=None, comps=None, rot=None):
    """A prop's node; props cast no shadows (the shadow map is kept for the road's things)."""
    for c in comps or []:
        c["castShadows"] = False
    n = {"id": id_, "name": name, "position": [round(v, 3) for v in pos]}
    if rot:
        n["rotation"] = [round(v, 2) for v in rot]
    if scale:
        n["scale"] = [round(v, 3) for v in scale]
    if comps:
        n["components"] = comps
    if children:
        n["children"] = children
    return n


def roadside(rng, place):
    """Props along both sides of the road from behind the start to past the finish."""
    out = []
    for side in (-1, 1):
        z = -40.0
        while z < 140:
            out += place(side, z, len(out))
            z += rng.uniform(9, 14)
    return out


def meadow(side, z, n):
    parts = []
    x = side * rng.uniform(8, 18)
    kind = rng.random()
    if kind < 0.5:
        h = rng.uniform(2.2, 3.8)
        parts.append(prop(f"w1_pine_{n}", "Pine", [x, -0.5, z], [
            prop(f"w1_pine_{n}_trunk", "Trunk", [0, 0.8, 0], scale=[0.35, 0.8, 0.35],
                 comps=[mesh("Cylinder", "tree_trunk", castShadows=False)]),
            prop(f"w1_pine_{n}_low", "Leaves", [0, 1.4 + h * 0.35, 0], scale=[2.4, h * 0.7, 2.4],
                 comps=[mesh("Cone", "tree_leaves")]),
            prop(f"w1_pine_{n}_top", "Top", [0, 1.4 + h * 0.85, 0], scale=[1.6, h * 0.55, 1.6],
                 comps=[mesh("Cone", "tree_leaves", castShadows=False)])]))
    elif kind < 0.8:
        r = rng.uniform(1.6, 2.6)
        parts.append(prop(f"w1_oak_{n}", "RoundTree", [x, -0.5, z], [
            prop(f"w1_oak_{n}_trunk", "Trunk", [0, 1.0, 0], scale=[0.4, 1.0, 0.4], comps=[mesh("Cylinder", "tree_trunk", castShadows=False)]),
            prop(f"w1_oak_{n}_crown", "Crown", [0, 2.1 + r * 0.4, 0], scale=[r * 1.2, r, r * 1.2],
                 comps=[mesh("Sphere", "tree_round")])]))
    else:
        parts.append(prop(f"w1_rock_{n}", "Rock", [x, -0.35, z], scale=[rng.uniform(0.8, 1.8), rng.uniform(0.5, 1.0),
                                                                      rng.uniform(0.8, 1.6)],
                          rot=[0, rng.uniform(0, 90), 0], comps=[mesh("Bevel", "rock_grey", castShadows=False)]))
    if rng.random() < 0.7:
        s_ = rng.uniform(0.8, 1.5)
        parts.append(prop(f"w1_bush_{n}", "Bush", [side * rng.uniform(4.0, 6.0), -0.4, z + rng.uniform(1, 4)],
                          scale=[s_ * 1.4, s_, s_ * 1.2], comps=[mesh("Sphere", "bush", castShadows=False)]))
    return parts


def desert(side, z, n):
    parts = []
    x = side * rng.uniform(6.0, 17)
    kind = rng.random()
    if kind < 0.45:
        h = rng.uniform(1.6, 3.0)
        arms = [prop(f"w2_cactus_{n}_body", "Body", [0, h / 2, 0], scale=[0.55, h / 2, 0.55],
                     comps=[mesh("Capsule", "cactus")])]
        for k, (ax, ay) in enumerate(((0.55, h * 0.55), (-0.5, h * 0.4))[:rng.randint(1, 2)]):
            arms.append(prop(f"w2_cactus_{n}_arm{k}", "Arm", [ax, ay, 0], scale=[0.32, 0.45, 0.32],
                             comps=[mesh("Capsule", "cactus")]))
            arms.append(prop(f"w2_cactus_{n}_elbow{k}", "Elbow", [ax * 0.6, ay - 0.35, 0], scale=[0.5, 0.14, 0.14],
                             rot=[0, 0, 90], comps=[mesh("Capsule", "cactus")]))
        parts.append(prop(f"w2_cactus_{n}", "Cactus", [x, -0.5, z], arms, rot=[0, rng.uniform(0, 360), 0]))
    elif kind < 0.8:
        parts.append(prop(f"w2_rock_{n}", "Sandstone", [x, -0.3, z],
                          scale=[rng.uniform(1.2, 2.6), rng.uniform(0.8, 2.2), rng.uniform(1.2, 2.4)],
                          rot=[0, rng.uniform(0, 90), 0], comps=[mesh("Bevel", "sandstone")]))
    else:
        parts.append(prop(f"w2_dune_{n}", "Dune", [x * 1.2, -0.7, z], scale=[rng.uniform(6, 10), 1.6, rng.uniform(4, 7)],
                          comps=[mesh("Sphere", "sand_dune", castShadows=False)]))
    if rng.random() < 0.5:
        parts.append(prop(f"w2_shrub_{n}", "DryShrub", [side * rng.uniform(3.8, 5.5), -0.4, z + rng.uniform(1, 4)],
                          scale=[0.9, 0.5, 0.9], comps=[mesh("Sphere", "dry_shrub", castShadows=False)]))
    return parts


def mesas():
    """Flat-topped sandstone hills on the horizon of world 2."""
    out = []
    for k in range(7):
        side = -1 if k % 2 == 0 else 1
        w = rng.uniform(10, 18)
        h = rng.uniform(7, 13)
        out.append(prop(f"w2_mesa_{k}", "Mesa", [side * rng.uniform(28, 38), h / 2 - 0.6, 20 + k * 22],
                        scale=[w, h, rng.uniform(8, 14)], comps=[mesh("Bevel", "mesa", castShadows=False)]))
    return out


world1_props = roadside(rng, meadow)
world2_props = roadside(rng, desert) + mesas()

objects = [
    {"id": "render_manager", "name": "RenderManager", "components": [{"type": "RenderManager"}]},
    {"id": "cloud_manager", "name": "CloudManager",
     "components": [{"type": "CloudManager", "cloudModel": {"modelA": False, "modelB": True, "modelC": False}}],
     "children": clouds},
    {"id": "scenery", "name": "Scenery", "children": [
        # a round pond (or an oasis on the sand) with a pebble shore; its Cloud turns the water's tint blue
        {"id": "pond_shore", "name": "PondShore", "position": [-12, -0.515, 30], "scale": [8.4, 0.02, 13.4],
         "components": [mesh("Cylinder", "pond_shore", castShadows=False)]},
        {"id": "pond", "name": "Pond", "position": [-12, -0.5, 30], "scale": [7, 0.02, 12],
         "components": [mesh("Cylinder", "pond", castShadows=False), {"type": "Cloud"}]}]},
]

scene_dir = Path(__file__).resolve().parent.parent / "content" / "scene"
out = scene_dir / "presentation.json"


def find(n, id_):
    if n.get("id") == id_:
        return n
    for c in n.get("children", []):
        r = find(c, id_)
        if r:
            return r
    return None


main = scene_dir / "main.json"
scene = json.loads(main.read_text())


# --- the character's cut pieces ---------------------------------------------------
# A knife cuts the character at the neck and the waist, a chainsaw down the
# middle; the pieces are copies of the character's own parts, so they keep
# its look, and each piece falls apart in 0.6 s once shown (one clip moves a
# piece, one turns it about its pivot, and the game's rules never see them).

def hero_parts(rig):
    """Every mesh part under the character's rig, with its place and size
    relative to the character (the rig's groups are not turned)."""
    out = []

    def walk(n, pos, scale):
        p = n.get("position", [0, 0, 0])
        s_ = n.get("scale", [1, 1, 1])
        here = [pos[i] + scale[i] * p[i] for i in range(3)]
        size = [scale[i] * s_[i] for i in range(3)]
        mesh_ = next((c for c in n.get("components", []) if c["type"] == "MeshRenderer"), None)
        if mesh_:
            out.append({"id": n["id"], "pos": here, "size": size, "rot": n.get("rotation"), "mesh": mesh_})
        kids = n.get("children", [])
        assert not kids or not n.get("rotation"), f"{n['id']}: a turned group"
        for c in kids:
            walk(c, here, size)
    walk(rig, [0, 0, 0], [1, 1, 1])
    return out


def piece_part(id_, part, pivot, dx=0.0, sx=1.0):
    m = dict(part["mesh"])
    m["castShadows"] = False
    pos = [part["pos"][0] + dx - pivot[0], part["pos"][1] - pivot[1], part["pos"][2] - pivot[2]]
    return prop(id_, id_, pos, scale=[part["size"][0] * sx, part["size"][1], part["size"][2]], comps=[m],
                rot=part["rot"])


def piece(id_, pivot, parts, move, turn):
    """A piece whose node sits at `pivot`: `move` and `turn` are the clips of
    its place and of its turn about the pivot."""
    return {"id": id_, "name": id_, "position": [round(v, 4) for v in pivot],
            "components": [{"type": "Animator", "clip": move}],
            "children": [{"id": id_ + "_turn", "name": id_ + "_turn",
                          "components": [{"type": "Animator", "clip": turn}], "children": parts}]}


def clip(id_, prop_, keys):
    assets.append({"id": id_, "type": "AnimationClip", "property": prop_,
                   "keys": [{"time": t, "value": v} for t, v in keys]})
    return id_


def knife_pieces(parts):
    head = [p for p in parts if p["pos"][1] > 1.63]
    legs = [p for p in parts if p["pos"][1] < 1.0 and "hand" not in p["id"]]
    middle = [p for p in parts if p not in head and p not in legs]
    groups = (
        # the head flies off backward and tumbles to the road
        ("knife_piece_top", head, [0, 1.88, 0],
         clip("cut_top_move", "Position", [(0, [0, 0, 0]), (0.18, [0.3, 0.25, -0.35]), (0.6, [0.75, -1.6, -0.9])]),
         clip("cut_top_turn", "Rotation", [(0, [0, 0, 0]), (0.6, [-110, 40, -70])])),
        # the chest slides off the hips to the left and lies down
        ("knife_piece_middle", middle, [0, 1.0, 0],
         clip("cut_middle_move", "Position", [(0, [0, 0, 0]), (0.2, [-0.35, 0.02, 0.1]), (0.55, [-0.75, -0.86, 0.2])]),
         clip("cut_middle_turn", "Rotation", [(0, [0, 0, 0]), (0.12, [0, 0, 0]), (0.55, [0, 20, 86])])),
        # the legs topple backward from the feet
        ("knife_piece_bottom", legs, [0, 0, 0],
         clip("cut_bottom_move", "Position", [(0, [0, 0, 0]), (0.6, [0, 0, -0.15])]),
         clip("cut_bottom_turn", "Rotation", [(0, [0, 0, 0]), (0.2, [0, 0, 0]), (0.6, [-84, 0, 0])])),
    )
    return [piece(id_, pivot, [piece_part(f"{id_}_{p['id']}", p, pivot) for p in group], move, turn)
            for id_, group, pivot, move, turn in groups]


def chainsaw_pieces(parts):
    halves = []
    for side, name in ((-1, "left"), (1, "right")):
        pivot = [side * 0.1, 0, 0]
        own = []
        for p in parts:
            half = p["size"][0] / 2
            if abs(p["pos"][0]) < 0.05:  # a part the cut runs through: its half on this side
                own.append(piece_part(f"chainsaw_piece_{name}_{p['id']}", p, pivot, dx=side * half / 2, sx=0.5))
            elif (p["pos"][0] > 0) == (side > 0):
                own.append(piece_part(f"chainsaw_piece_{name}_{p['id']}", p, pivot))
        # each half falls away from the cut, turning about its outer foot
        move = clip(f"saw_{name}_move", "Position", [(0, [0, 0, 0]), (0.15, [side * 0.12, 0, 0]),
                                                     (0.6, [side * 0.35, 0, 0])])
        turn = clip(f"saw_{name}_turn", "Rotation", [(0, [0, 0, 0]), (0.1, [0, 0, 0]), (0.6, [0, side * 10, -side * 84])])
        halves.append(piece(f"chainsaw_piece_{name}", pivot, own, move, turn))
    return halves


rig = next(filter(None, (find(o, "hero_rig") for o in scene["objects"])))
rig_parts = hero_parts(rig)
for holder, build in (("knife_pieces", knife_pieces), ("chainsaw_pieces", chainsaw_pieces)):
    node = next(filter(None, (find(o, holder) for o in scene["objects"])))
    node["children"] = build(rig_parts)

def ground_pieces(world, material):
    """The flat ground of a world as boxes around the road, none under it: the
    road's pixels are not drawn twice, and the renderer gives each piece only
    the lights and shadows that can reach it (the strips along the road take
    them, the wide fields beyond do not)."""
    road = next(filter(None, (find(o, "road") for o in scene["objects"])))
    half_road = road["scale"][0] / 2
    start = road["position"][2] - road["scale"][2] / 2
    end = road["position"][2] + road["scale"][2] / 2
    near, half_width, past = 10, 45, 140  # the strips' outer edge, the fields' half width, the end of the props
    # beyond the fields the ground runs on past the fog's end (160) seen from
    # the finish, so that its edge never shows: only the fog's colour meets the sky
    horizon_width, horizon_end = 200, 300
    boxes = []  # x from, x to, z from, z to
    sections = 4
    for k in range(sections):
        z0 = start + (end - start) * k / sections
        z1 = start + (end - start) * (k + 1) / sections
        boxes += [(-near, -half_road, z0, z1), (half_road, near, z0, z1)]
    boxes += [(-half_width, -near, start, end), (near, half_width, start, end), (-half_width, half_width, end, past),
              (-horizon_width, -half_width, start, past), (half_width, horizon_width, start, past),
              (-horizon_width, horizon_width, past, horizon_end)]
    pieces = []
    for n, (x0, x1, z0, z1) in enumerate(boxes):
        pieces.append({"id": f"{world}_ground_{n}", "name": "Ground",
                       "position": [round((x0 + x1) / 2, 3), -0.6, round((z0 + z1) / 2, 3)],
                       "scale": [round(x1 - x0, 3), 0.2, round(z1 - z0, 3)],
                       "components": [mesh("Box", material, castShadows=False)]})
    return pieces


for area, world, material, props in (("world1_area", "world1", "grass_world1", world1_props),
                                     ("world2_area", "world2", "sand_world2", world2_props)):
    node = next(filter(None, (find(o, area) for o in scene["objects"])))
    node["children"] = ground_pieces(world, material) + props
main.write_text(json.dumps(scene, indent=1, ensure_ascii=False) + "\n")
print(f"wrote the world areas' props and the character's cut pieces in {main}")
out.write_text(json.dumps({"assets": assets, "objects": objects}, indent=1, ensure_ascii=False) + "\n")
print(f"wrote {out}")
