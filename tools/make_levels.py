#!/usr/bin/env python3
"""Writes the fifty level content templates, content/levels/w1_level01.json ..
w2_level20.json, from the level designs below.

The road runs along z from 0 to the finish at 95 and is 6 wide (x from -3 to 3);
the character runs straight along x = 0 at 24 units per second (`speed` of
the Manager in content/scene/main.json), a tenth of that in slow motion. Every obstacle
matters only where it crosses that line, so each design is a row of obstacles
along z whose rhythms leave a window that some press moment meets. A post
tagged "last" at the road side marks the end of the course.

    tools/make_levels.py            # rewrite content/levels/
    tools/make_levels.py --check    # fail if the files differ from the designs

Check the result with vantrel-levels (build/vantrel-levels), which plays every
level over a sweep of press moments.
"""

import argparse
import json
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "content", "levels")

RED, BLUE, YELLOW, GREEN = "colorRed", "colorBlue", "colorYellow", "colorGreen"
STEEL = "#9aa4ad"
WOOD = "#8a5a2b"
DARK = "#3b3f45"


def node(id_, pos, scale=None, tag=None, rot=None, active=True, comps=None, children=None, name=None):
    n = {"id": id_, "name": name or id_, "position": [float(v) for v in pos]}
    if tag:
        n["tag"] = tag
    if rot:
        n["rotation"] = [float(v) for v in rot]
    if scale:
        n["scale"] = [float(v) for v in scale]
    if not active:
        n["active"] = False
    if comps:
        n["components"] = comps
    if children:
        n["children"] = children
    return n


def mesh(shape="Box", color=None, material=None, shadows=True):
    m = {"type": "MeshRenderer", "shape": shape}
    if material:
        m["material"] = material
    if color:
        m["color"] = color
    if not shadows:
        m["castShadows"] = False
    return m


# --- looks: visual-only parts -------------------------------------------------------
# Materials are the scene's (content/scene/presentation.json): "steel" and
# "dark_iron" shine, "hazard" draws warning bands over its colour, "wood",
# "gold" glows a little, "coil_glow" and "arc_glow" are emissive.

def _axis_map(rot):
    """For each local axis of a part turned by `rot` (multiples of 90 degrees),
    the axis of its parent it lies along."""
    import math
    x, y, z = (math.radians(v) for v in (rot or (0, 0, 0)))

    def rx(v):
        return (v[0], v[1] * math.cos(x) - v[2] * math.sin(x), v[1] * math.sin(x) + v[2] * math.cos(x))

    def ry(v):
        return (v[0] * math.cos(y) + v[2] * math.sin(y), v[1], -v[0] * math.sin(y) + v[2] * math.cos(y))

    def rz(v):
        return (v[0] * math.cos(z) - v[1] * math.sin(z), v[0] * math.sin(z) + v[1] * math.cos(z), v[2])

    axes = []
    for unit in ((1, 0, 0), (0, 1, 0), (0, 0, 1)):
        w = ry(rx(rz(unit)))  # z first, then x, then y, as the engine applies them
        axes.append(max(range(3), key=lambda i: abs(w[i])))
    return axes


def part(id_, pos, size, shape="Box", material=None, color=None, rot=None, inside=(1, 1, 1), shadows=None):
    """A visual-only mesh node. `pos` and `size` are in world units; `inside`
    is the scale of the node it hangs under, which they are divided by.
    `material` may be a colour ("#rrggbb") for a plain part."""
    if material and material.startswith("#"):
        material, color = None, material
    if shadows is None:  # small parts cast no shadow: the shadow map draws every caster
        shadows = max(size) >= 0.6
    axes = _axis_map(rot)
    local_pos = [round(pos[i] / inside[i], 4) for i in range(3)]
    local_size = [round(size[i] / inside[axes[i]], 4) for i in range(3)]
    return node(id_, local_pos, scale=local_size, rot=rot, comps=[mesh(shape, color, material, shadows)])


def spikes(id_, face, extent, inside, count=(2, 1), length=0.42, base=0.32):
    """Steel points on one face of a block of size `extent` (world units):
    `face` is "+x", "-x", "+z", "-z" or "-y"."""
    axis = "xyz".index(face[1])
    sign = 1 if face[0] == "+" else -1
    rot = {("x", 1): (0, 0, -90), ("x", -1): (0, 0, 90), ("z", 1): (90, 0, 0), ("z", -1): (-90, 0, 0),
           ("y", -1): (180, 0, 0)}[(face[1], sign)]
    others = [i for i in range(3) if i != axis]
    out = []
    for a in range(count[0]):
        for b in range(count[1]):
            pos = [0.0, 0.0, 0.0]
            pos[axis] = sign * (extent[axis] / 2 + length / 2 - 0.02)
            for k, (i, n) in enumerate(((others[0], count[0]), (others[1], count[1]))):
                j = a if k == 0 else b
                pos[i] = 0.0 if n == 1 else (j / (n - 1) - 0.5) * extent[i] * 0.6
            out.append(part(f"{id_}_spike_{face[0] == '+' and 'p' or 'n'}{face[1]}{a}{b}", pos,
                            (base, length, base), "Spike", "steel", rot=rot, inside=inside))
    return out


def volume(shape="Box", enabled=True, size=None, center=None):
    v = {"type": "ContactVolume", "shape": shape}
    if size:
        v["size"] = size
    if center:
        v["center"] = center
    if not enabled:
        v["enabled"] = False
    return v


def obstacle(enabled=True, colour=None, **fields):
    o = {"type": "Obstacle"}
    if not enabled:
        o["enabled"] = False
    o.update(fields)
    if colour:
        o["colorAttribute"] = {colour: True}
    return o


# --- the kinds --------------------------------------------------------------------

def slider(id_, z, mode="middleRightMode", x=0.0, right=3.4, left=3.4, speed=3.0, colour=RED, size=(1.2, 1.5, 1.0),
           enabled=True, tag="obstacle"):
    """A block sliding across the road (or along it, or diagonally)."""
    along = "forward" in mode.lower() or "backward" in mode.lower()
    faces = ("+z", "-z") if along else ("+x", "-x")
    points = [p for f in faces for p in spikes(id_, f, size, size)]
    return node(id_, (x, size[1] / 2, z), scale=size, tag=tag,
                comps=[mesh("Bevel", material="hazard"), volume(),
                       obstacle(enabled, colour, **{mode: True}, rightLimit=right, leftLimit=left,
                                forwardLimit=right, backwardLimit=left, speedObstacle=speed)],
                children=points)


def vertical(id_, z, speed=8.0, drop=7.2, colour=BLUE, enabled=True, mode="upDownMode"):
    """A slab across the road that drops onto it and rises, pausing at each end."""
    top = 8.0 if mode == "upDownMode" else 0.8
    right, left = (0.0, drop) if mode == "upDownMode" else (drop, 0.0)
    size = (5.6, 1.5, 1.0)
    return node(id_, (0, top, z), scale=size, tag="obstacle",
                comps=[mesh("Bevel", material="hazard"), volume(),
                       obstacle(enabled, colour, **{mode: True}, rightLimit=right, leftLimit=left, speedObstacle=speed)],
                children=spikes(id_, "-y", size, size, count=(6, 1), length=0.45, base=0.36))


def windmill(id_, z, side=1, speed=80.0, vice=False, upgraded=None, arms=1, name=None, enabled=True,
             spin="Rotating", speed_field="speedObstacle", start=0.0):
    """Arms turning about an upright post at the road side, sweeping across it."""
    n = arms
    star = spin == "shurikenRotation"
    children = [node(id_ + "_post", (0, 0, 0), scale=(0.5, 1.2, 0.5), comps=[mesh("Cylinder", material="dark_iron")]),
                part(id_ + "_hub", (0, 0, 0), (0.8, 0.8, 0.8), "Sphere", "dark_iron")]
    if star:
        # one throwing star across both arms, turning with the obstacle
        children.append(part(id_ + "_star", (0, 0, 0), (7.8, 0.34, 1.7), "Star", "steel", rot=(0, 45 + start, 0)))
    for i in range(n):
        blade = (3.7, 0.4, 0.4)
        looks = [] if star else [part(f"{id_}_tip{i}", (-3.95, 0, 0), (0.5, 0.5, 0.5), "Spike", "steel",
                                      rot=(0, 0, 90))]
        children.append(node(f"{id_}_arm{i}", (0, 0, 0), rot=(0, start + i * 360.0 / n, 0), children=[
            node(f"{id_}_blade{i}", (-1.9, 0, 0), scale=blade, tag="obstacle",
                 comps=([] if star else [mesh("Bevel", "#e63946", "hazard")]) + [volume()])] + looks))
    fields = {("rotatingViceVersaObject" if vice else spin): True, speed_field: speed}
    if upgraded is not None:
        fields["windmillUpgradedVersionMode"] = True
        fields["rotationSpeed"] = upgraded
    return node(id_, (side * 3.3, 1.1, z), tag="obstacle", name=name or id_, rot=(0, 0 if side > 0 else 180, 0),
                comps=[obstacle(enabled, None, **fields)], children=children)


def shuriken(id_, z, side=-1, speed=120.0, enabled=True):
    return windmill(id_, z, side=side, speed=speed, arms=2, spin="shurikenRotation", speed_field="shurikenSpeed",
                    enabled=enabled)


def swing(id_, z, speed=90.0, start=20.0, physics=False, att=2.0, enabled=True):
    """A hammer swinging across the road about a pivot above it."""
    fields = {"swingHammer": True, "speedObstacle": speed}
    if physics:
        fields.update(physcsMode=True, swingingHammerAttSpeed=att)
    else:
        fields.update(constantMode=True)
    return node(id_, (0, 6.2, z), rot=(0, 0, start), tag="obstacle",
                comps=[obstacle(enabled, None, **fields)],
                children=[node(id_ + "_handle", (-2.6, 0, 0), rot=(0, 0, 90), scale=(0.26, 2.6, 0.26),
                               comps=[mesh("Cylinder", material="wood")]),
                          node(id_ + "_head", (-5.4, 0, 0), scale=(1.0, 1.4, 1.4), tag="obstacle", comps=[volume()]),
                          part(id_ + "_pivot", (0, 0, 0), (0.6, 0.5, 0.6), "Cylinder", "dark_iron", rot=(90, 0, 0)),
                          # a sledge head: steel drum, red striking faces, a dark band
                          part(id_ + "_drum", (-5.4, 0, 0), (1.3, 0.72, 1.3), "Cylinder", "steel"),
                          part(id_ + "_faceA", (-5.4, 0.72, 0), (1.16, 0.06, 1.16), "Cylinder", "#d62828"),
                          part(id_ + "_faceB", (-5.4, -0.72, 0), (1.16, 0.06, 1.16), "Cylinder", "#d62828"),
                          part(id_ + "_band", (-5.4, 0, 0), (1.45, 0.9, 1.45), "Torus", "dark_iron")])


def press(id_, z, pull=2.0, push=1.0, interval=None, speed=12.0, enabled=True):
    """A hammer head that shoots across the road from the left side and back."""
    fields = {"pressHammer": True, "speedObstacle": speed, "pressedHammerTransform": id_ + "_head"}
    if interval is None:
        fields.update(scopeFocus=True, intervalOfPull=pull, intervalOfPush=push)
    else:
        fields["pressedHammerInterval"] = interval
    head = (2.0, 1.6, 1.2)
    ram = [part(id_ + "_plate", (1.0, 0, 0), (0.12, 1.5, 1.1), "Box", "#d62828", inside=head)]
    ram += spikes(id_, "+x", head, head, count=(2, 2), length=0.42, base=0.3)
    return node(id_, (-4.6, 1.0, z), tag="obstacle", comps=[obstacle(enabled, None, **fields)],
                children=[node(id_ + "_head", (0, 0, 0), scale=head, tag="obstacle",
                               comps=[mesh("Bevel", material="steel"), volume()], children=ram),
                          part(id_ + "_housing", (-1.7, 0.1, 0), (1.4, 2.2, 1.8), "Bevel", "hazard", "#ffc61a")])


def trapdoor(id_, z, interval=1.5, enabled=True):
    """Two leaves in the road that slide apart; the hole swallows the character."""
    return node(id_, (0, 0.02, z), tag="trapdoor",
                comps=[volume(size=[2.4, 0.4, 2.4], enabled=False),
                       obstacle(enabled, None, trapDoor=True, trapDoorInterval=interval, speedObstacle=4.0,
                                leftDoorTransform=id_ + "_left", rightDoorTransform=id_ + "_right")],
                children=[node(id_ + "_hole", (0, -0.01, 0), scale=(2.4, 0.02, 2.4), comps=[mesh("Box", "#050507")]),
                          node(id_ + "_left", (-0.6, 0, 0), scale=(1.2, 0.1, 2.4),
                               comps=[mesh("Box", "#ffc61a", "hazard")]),
                          node(id_ + "_right", (0.6, 0, 0), scale=(1.2, 0.1, 2.4),
                               comps=[mesh("Box", "#ffc61a", "hazard")]),
                          # a dark steel frame around the pit
                          part(id_ + "_frameN", (0, 0.01, 1.3), (2.8, 0.08, 0.2), "Box", "dark_iron"),
                          part(id_ + "_frameS", (0, 0.01, -1.3), (2.8, 0.08, 0.2), "Box", "dark_iron"),
                          part(id_ + "_frameW", (-1.3, 0.01, 0), (0.2, 0.08, 2.4), "Box", "dark_iron"),
                          part(id_ + "_frameE", (1.3, 0.01, 0), (0.2, 0.08, 2.4), "Box", "dark_iron")])


def henge(id_, z, on=2.0, off=2.0, speed=6.0, enabled=True):
    """Arcs growing from two posts; lethal once the middle pair meets."""
    f = {"electricHenge": True, "speedObstacle": speed, "intervalTimerElectricOn": on,
         "intervalTimerElectricOff": off, "electricColl": id_}
    children = []
    for side, name in ((-1, "L"), (1, "R")):
        # a coil post: dark mast, glowing insulator rings at the arc heights, a glowing cap
        x = side * 3.1
        children += [part(f"{id_}_post{name}", (x, 1.5, 0), (0.32, 1.5, 0.32), "Cylinder", "dark_iron"),
                     part(f"{id_}_foot{name}", (x, 0.15, 0), (0.7, 0.3, 0.7), "Bevel", "dark_iron"),
                     part(f"{id_}_cap{name}", (x, 3.1, 0), (0.48, 0.48, 0.48), "Sphere", "coil_glow", shadows=False)]
        children += [part(f"{id_}_ring{name}{k}", (x, y, 0), (0.62, 0.36, 0.62), "Torus", "coil_glow", shadows=False)
                     for k, y in enumerate((0.5, 1.5, 2.5))]
    for suffix, y in (("", 1.5), ("Top", 2.5), ("Bottom", 0.5)):
        p = id_ + "_" + (suffix.lower() or "mid")

        def arc(name, frm, to, x):
            return node(name, (x, y, 0), active=False,
                        comps=[{"type": "Lightning", "from": frm, "to": to, "live": id_}])
        children += [
            node(p + "_srcL", (-3.0, y, 0)), node(p + "_srcR", (3.0, y, 0)), node(p + "_meet", (0, y, 0)),
            node(p + "_endL", (-3.0, y, 0)), node(p + "_endR", (3.0, y, 0)),
            arc(p + "_arcL", p + "_srcL", p + "_endL", -1.5),
            arc(p + "_arcR", p + "_srcR", p + "_endR", 1.5),
        ]
        f["sourceElectricLeftTransform" + suffix] = p + "_srcL"
        f["sourceElectricRightTransform" + suffix] = p + "_srcR"
        f["centerTransformObject" + suffix] = p + "_meet"
        f["targetElectricHuman" + suffix] = p + "_endL"
        f["targetElectricHuman2" + suffix] = p + "_endR"
        f["lightningObjectWhoDissapear" + suffix] = p + "_arcL"
        f["lightningObject2WhoDissapear" + suffix] = p + "_arcR"
    return node(id_, (0, 0, z), tag="electric",
                comps=[volume(size=[6.0, 3.0, 0.4], center=[0, 1.5, 0], enabled=False), obstacle(enabled, None, **f)],
                children=children)


def chainsaw(id_, z, speed=120.0, change=False, enabled=True):
    """Two blades orbiting a pivot above the road, through the character's height."""
    return node(id_, (0, 3.3, z), tag="chainsaw",
                comps=[obstacle(enabled, None, rotatingChainsaw=True, radiusChainsawDegree=1.0, speedObstacle=speed,
                                **{("changeChainsawMode" if change else "defaultChainsawMode"): True},
                                transformOfTheChainsawLeft=id_ + "_pivot", transformOfTheChainsawA=id_ + "_a",
                                transformOfTheChainsawB=id_ + "_b")],
                children=[node(id_ + "_hub", (0, 0, 0), scale=(0.55, 0.55, 0.55), comps=[mesh("Sphere", material="dark_iron")]),
                          node(id_ + "_pivot", (0, 0, 0)),
                          node(id_ + "_a", (0, 0, 1.6), scale=(0.2, 0.9, 1.2), tag="chainsaw", comps=[volume()],
                               children=[chain_blade(id_ + "_a")]),
                          node(id_ + "_b", (0, 0, -1.6), scale=(0.2, 0.9, 1.2), tag="chainsaw", comps=[volume()],
                               children=[chain_blade(id_ + "_b")])])


def chain_blade(id_):
    """A toothed oval filling its blade's volume (the blade spins about its x axis)."""
    return node(id_ + "_teeth", (0, 0, 0), rot=(0, 0, 90), comps=[mesh("SawBlade", material="steel")])


def saw(id_, z, start="Left", speed=3.0, go="goRight", moving=True, enabled=True):
    """A spinning blade travelling across the road between two markers."""
    return node(id_, (4.66, 0, z), tag="obstacle",
                comps=[obstacle(enabled, None, sawMode=True, movingStateConditionSaw=moving, **{go: True},
                                speedObstacle=speed, rotationSpeed=720.0, sawStart=start, sawTransform=id_ + "_blade",
                                transformOfTheLeftLimitSaw=id_ + "_leftEnd",
                                transformOfTheRightLimitSaw=id_ + "_rightEnd")],
                children=[node(id_ + "_blade", (-9.15, 1.0, 0), rot=(0, 0, 90), scale=(1.6, 0.2, 1.6), tag="timbersaw",
                               comps=[mesh("SawBlade", material="steel"), volume()],
                               children=[part(id_ + "_hub", (0, 0, 0), (0.5, 0.32, 0.5), "Cylinder", "#d62828",
                                              inside=(1.6, 0.2 * 2, 1.6))]),
                          node(id_ + "_track", (-4.66, 0.05, 0), scale=(9.2, 0.1, 0.3),
                               comps=[mesh("Box", "#ffc61a", "hazard")]),
                          node(id_ + "_leftEnd", (-9.15, 1.0, 0)), node(id_ + "_rightEnd", (-0.17, 1.0, 0))])


def switch(id_, z, target, arrow=False):
    """A lever on the road: running into it stops or restarts its saw."""
    fields = {"switchConditon": True, "upLimitSwitch": 0.9, "downLimitSwitch": 0.3, "switchTransform": id_ + "_lever",
              "obstacleSawTarget": target}
    children = [node(id_ + "_lever", (0, 0.9, 0), scale=(0.2, 0.8, 0.2), comps=[mesh("Cylinder", YELLOW_HEX)],
                     children=[part(id_ + "_knob", (0, 0.85, 0), (0.45, 0.45, 0.45), "Sphere", "#d62828",
                                    inside=(0.2, 0.8, 0.2))])]
    if arrow:
        fields["arrowObjectActive"] = id_ + "_arrow"
        children.append(node(id_ + "_arrow", (0, 2.6, 0), scale=(0.5, 0.8, 0.5), rot=(180, 0, 0), active=False,
                             comps=[mesh("Cone", "#4cd964")]))
    return node(id_, (0, 0.3, z), scale=None, tag="switch",
                comps=[mesh("Bevel", material="dark_iron"), volume(size=[1.2, 1.6, 0.6], center=[0, 0.5, 0]),
                       obstacle(True, None, **fields)],
                children=children)


YELLOW_HEX = "#ffd43b"


def axe(id_, z, side=1, speed=150.0, enabled=True):
    """A double axe turning about a post at the road side."""
    return node(id_, (side * 3.4, 1.2, z), tag="spinningaxe",
                comps=[obstacle(enabled, None, spinningAxe=True, rotationSpeed=speed, spinningAxeTransform=id_ + "_head")],
                children=[node(id_ + "_post", (0, 0, 0), scale=(0.4, 1.2, 0.4), comps=[mesh("Cylinder", material="dark_iron")]),
                          node(id_ + "_head", (0, 0, 0), children=[
                              node(id_ + "_blade", (-2.1, 0, 0), scale=(4.0, 0.35, 0.9), tag="spinningaxe",
                                   comps=[volume()]),
                              part(id_ + "_collar", (0, 0, 0), (0.7, 0.5, 0.7), "Cylinder", "dark_iron"),
                              part(id_ + "_haft", (-1.5, 0, 0), (0.2, 1.5, 0.2), "Cylinder", "wood", rot=(0, 0, 90)),
                              # a double bit at the far end, its edges leading both ways round
                              part(id_ + "_bitA", (-3.45, 0, 0.3), (0.62, 1.35, 0.3), "AxeBlade", "steel",
                                   rot=(90, -90, 0)),
                              part(id_ + "_bitB", (-3.45, 0, -0.3), (0.62, 1.35, 0.3), "AxeBlade", "steel",
                                   rot=(90, 90, 0)),
                              part(id_ + "_socket", (-3.45, 0, 0), (0.5, 0.5, 0.5), "Bevel", "dark_iron")])])


def key_looks(id_):
    """A golden key standing up to face the runner: bow, shaft and bit."""
    return [part(id_ + "_bow", (0, 0.2, 0), (0.44, 0.44, 0.44), "Torus", "gold", rot=(90, 0, 0)),
            part(id_ + "_shaft", (0, -0.12, 0), (0.08, 0.42, 0.08), "Box", "gold"),
            part(id_ + "_bit1", (0.08, -0.26, 0), (0.16, 0.06, 0.07), "Box", "gold"),
            part(id_ + "_bit2", (0.06, -0.36, 0), (0.12, 0.06, 0.07), "Box", "gold")]


def key(id_, z, x=0.0):
    """A key on the road; the character takes it whole (its parent goes)."""
    return node(id_, (x, 1.0, z), children=[
        node(id_ + "_key", (0, 0, 0), scale=(0.6, 0.6, 0.25), tag="key", comps=[volume()])] + key_looks(id_))


def moving_key(id_, z, right=2.4, left=2.4, speed=2.5):
    """A key that slides across the road: taken only with the right timing."""
    return node(id_, (0, 1.0, z), tag="obstacle",
                comps=[obstacle(True, None, middleRightMode=True, rightLimit=right, leftLimit=left, speedObstacle=speed)],
                children=[node(id_ + "_key", (0, 0, 0), scale=(0.6, 0.6, 0.25), tag="key", comps=[volume()])]
                + key_looks(id_))


def gate(id_, z, keys=1, tutorial=False):
    """A barrier across the road, lowered until enough keys have been taken."""
    fields = {"gateCondition": True, "gateStateEnumeration": "Close", "KeyTotal": keys, "upLimitGate": 4.4,
              "downLimitGate": 0.9, "gateTransform": id_ + "_leaf"}
    leaf = (6.0, 1.8, 0.5)
    # a locked door: purple leaf with iron bands and a golden keyhole plate toward the runner
    lock = [part(id_ + "_plate", (0, 0.1, -0.27), (1.0, 0.04, 1.0), "Cylinder", "gold", rot=(90, 0, 0), inside=leaf),
            part(id_ + "_hole", (0, 0.22, -0.32), (0.26, 0.26, 0.06), "Sphere", "#101014", inside=leaf),
            part(id_ + "_slot", (0, 0.0, -0.32), (0.12, 0.34, 0.05), "Box", "#101014", inside=leaf)]
    lock += [part(f"{id_}_band{i}", (x, 0, -0.26), (0.18, 1.7, 0.06), "Box", "dark_iron", inside=leaf)
             for i, x in enumerate((-2.2, -1.1, 1.1, 2.2))]
    children = [node(id_ + "_leaf", (0, 0.9, 0), scale=leaf, tag="obstacle",
                     comps=[mesh("Bevel", "#7f5af0"), volume()], children=lock),
                node(id_ + "_postL", (-3.2, 2.5, 0), scale=(0.3, 5.0, 0.3), comps=[mesh("Bevel", material="dark_iron")]),
                node(id_ + "_postR", (3.2, 2.5, 0), scale=(0.3, 5.0, 0.3), comps=[mesh("Bevel", material="dark_iron")]),
                part(id_ + "_capL", (-3.2, 5.1, 0), (0.45, 0.3, 0.45), "Bevel", "gold"),
                part(id_ + "_capR", (3.2, 5.1, 0), (0.45, 0.3, 0.45), "Bevel", "gold")]
    if tutorial:
        fields["keyTutorial"] = True
        fields["arrowObjectActive"] = id_ + "_arrow"
        children.append(node(id_ + "_arrow", (0, 3.2, -6.0), scale=(0.5, 0.8, 0.5), rot=(180, 0, 0), active=False,
                             comps=[mesh("Cone", "#4cd964")]))
    return node(id_, (0, 0, z), tag="obstacle", comps=[obstacle(True, None, **fields)], children=children)


def last_post(z):
    """The post that marks the end of the course, at the road side."""
    return node("last", (3.7, 1.0, z), scale=(0.3, 2.0, 0.3), tag="last",
                comps=[mesh("Cylinder", "#f8f9fa"), volume(), obstacle(True, GREEN)])


# --- pattern owners ---------------------------------------------------------------

def patterns(entries, **flags):
    """An ObstacleManager over `entries` (ids) with its flags."""
    c = {"type": "ObstacleManager", "objects": {"objects": entries}}
    models = {k: flags.pop(k) for k in ("modelA", "modelB", "modelC") if k in flags}
    modes = {k: flags.pop(k) for k in list(flags) if k in (
        "modeOneAndTwo", "modeoneAndTwoAndThree", "mode1And2Double", "modeOneAndTwoAndThreeDouble", "fourModel")}
    if models:
        c["patternModel"] = models
    if modes:
        c["newModeGenerations"] = modes
    c.update(flags)
    return c


def route(entries, *orders):
    c = {"type": "SorterObstacleManager", "obstacles": entries}
    for o in orders:
        c[f"modelRoute{o}"] = True
    return c


def slow_radius(o):
    """How far from the obstacle the game stays slow (its widest approach zone)."""
    if o.get("tag") == "electric":
        return 22.0
    if o.get("tag") == "spinningaxe":
        return 18.0
    swings = any(c.get("type") == "Obstacle" and c.get("swingHammer") for c in o.get("components", []))
    if swings or o.get("name") == "4-windmill":
        return 12.0
    return 7.0


def level(template_id, obstacles, owners=()):
    # The post stands where the character has left every slow zone behind:
    # passing it returns the game to normal speed, and no zone slows it again.
    last_z = max((o["position"][2] + slow_radius(o) + 1.0 for o in obstacles), default=60.0)
    assert last_z < 94, f"{template_id}: the course runs into the finish"
    children = list(obstacles) + [last_post(round(last_z, 2))]
    root = {"id": template_id, "name": "Level " + template_id, "children": children}
    if owners:
        root["components"] = list(owners)
    return root


# Sliders of the default travel cross the character's line every H seconds.
H = 2 * 3.4 / 3.0
RUN = 6.0  # the spacing of phases along the road used by these designs (units per second)


def aligned(z0, delays, period=H):
    """z positions at which obstacles of one period, started `delays` late, meet
    the character at the same phase: one period apart, plus the delay."""
    return [round(z0 + RUN * (i * period + d - delays[0]), 2) for i, d in enumerate(delays)]


# --- the designs --------------------------------------------------------------------
# World 1 grows from one slow slider to rows of mixed kinds; world 2 adds keys,
# gates, saws and switches (level 1 teaches the key, level 8 the saw).

def world1():
    L = []
    # the first level forgives most moments: the block spends most of its travel off the road
    L.append([slider("s1", 40, speed=3.0, right=6.0, left=6.0, size=(0.7, 1.2, 0.8))])
    L.append([slider("s1", 30), slider("s2", 30 + RUN * H, colour=BLUE)])
    L.append([slider("s1", 30, mode="rightMode", x=-3.4, right=6.8),
              slider("s2", 30 + RUN * 2 * H, mode="leftMode", x=3.4, left=6.8, colour=YELLOW)])
    zs = aligned(25, [0, 0.2, 0.4, 0.6])
    row = [slider(f"r{i}", zs[i], enabled=False, colour=[RED, BLUE, YELLOW, GREEN][i]) for i in range(4)]
    L.append((row, [route([f"r{i}" for i in range(4)], 2)]))
    L.append([windmill("w1", 40, speed=70.0)])
    L.append([slider("s1", 28), trapdoor("t1", 50, interval=1.5)])
    alt = [slider("a0", 35), slider("a1", 35 + RUN * H, colour=BLUE), slider("a2", 35 + RUN * 2 * H),
           slider("a3", 35, mode="middleLeftMode", colour=YELLOW)]
    L.append((alt, [patterns(["a0", "a1", "a2", "a3"], level7Design=True, modelA=True)]))
    L.append([vertical("v1", 30), vertical("v2", 30 + RUN * 1.4, mode="downUpMode", colour=GREEN)])
    zs = [30, round(30 + RUN * (H + 0.5), 2), round(30 + RUN * 2 * H, 2)]
    st = [slider("s0", zs[0]), slider("s1", zs[1], colour=BLUE), slider("s2", zs[2])]
    L.append((st, [patterns(["s0", "s1", "s2"], modeOneAndTwo=True)]))
    L.append([windmill("w1", 30, speed=75.0), windmill("w2", 30 + RUN * 360 / 75.0 / 2, speed=75.0, start=180.0)])
    L.append([swing("h1", 40, speed=90.0)])
    L.append([slider("s1", 26, speed=3.0), swing("h1", 45, speed=100.0, start=60.0)])
    L.append([press("p1", 35), press("p2", 55, pull=1.5, push=0.8)])
    L.append([shuriken("k1", 35), slider("s1", 55, mode="diagonalModeRightDown", x=-3.4, right=6.8, left=3.0,
                                            colour=BLUE)])
    L.append([trapdoor("t1", 30, interval=1.5), trapdoor("t2", 30 + RUN * 3.0, interval=1.5)])
    L.append([windmill("w1", 40, speed=60.0, upgraded=90.0, vice=True, name="4-windmill")])
    L.append([henge("e1", 45)])
    doubled = 2 * 3.4 / 5.0  # the pattern doubles 2.5 to 5
    dz = [slider("s0", 30, speed=2.5), slider("s1", round(30 + RUN * doubled, 2), speed=2.5, colour=BLUE),
          slider("s2", round(30 + RUN * 2 * doubled, 2), speed=2.5, colour=YELLOW)]
    L.append((dz, [patterns(["s0", "s1", "s2"], level2Manager=True, modelA=True)]))
    L.append([chainsaw("c1", 45)])
    L.append([press("p1", 30, interval=1.2), henge("e1", 55, on=1.6, off=2.4)])
    L.append([axe("x1", 40, speed=120.0), slider("s1", 60)])
    L.append([swing("h1", 32, speed=90.0), swing("h2", 56, speed=90.0, start=150.0)])
    zs = [24, 30, 34, 38, 42]
    row = [slider(f"r{i}", zs[i], enabled=False, colour=[RED, BLUE, YELLOW, GREEN, RED][i]) for i in range(5)]
    L.append((row, [route([f"r{i}" for i in range(5)], 5)]))
    L.append([chainsaw("c1", 40, speed=110.0)])
    L.append([swing("h1", 35, physics=True, speed=0.0, start=30.0, att=3.0), slider("s1", 58, speed=3.0)])
    zs = aligned(26, [0, 0.3, 0.6, 0])
    mix = [slider("m0", zs[0]), slider("m1", zs[1], colour=BLUE), slider("m2", zs[2], colour=YELLOW),
           slider("m3", zs[3], colour=GREEN)]
    L.append((mix, [patterns(["m0", "m1", "m2", "m3"], level6Design=True, modelA=True)]))
    L.append([henge("e1", 35), axe("x1", 58, side=-1, speed=130.0)])
    period = 1.8 + 0.9 + 0.6
    L.append([press("p1", 35, pull=1.8, push=0.9), press("p2", round(35 + RUN * period, 2), pull=1.8, push=0.9)])
    zs = [22, 27, 32, 37, 42]
    quad = [slider(f"q{i}", zs[i], colour=[RED, BLUE, YELLOW, GREEN, RED][i]) for i in range(5)]
    L.append((quad, [patterns([f"q{i}" for i in range(5)], fourModel=True)]))
    swing_period = 2 * 170 / 100.0
    L.append([swing(f"h{i}", round(25 + i * RUN * swing_period, 2), speed=100.0) for i in range(3)])
    return L


def world2():
    L = []
    L.append([key("k1", 25), gate("g1", 45, keys=1, tutorial=True)])
    L.append([key("k1", 22), key("k2", 32), gate("g1", 50, keys=2)])
    L.append([key("k1", 22), slider("s1", 34, speed=3.0), gate("g1", 52, keys=1)])
    L.append([saw("w1", 40, start="Left", speed=3.0)])
    L.append([moving_key("k1", 25), key("k2", 35), gate("g1", 50, keys=1)])
    L.append([key("k1", 22), vertical("v1", 35), gate("g1", 50, keys=1), slider("s1", 64, speed=3.0)])
    L.append([saw("w1", 30, start="Right", speed=3.5), saw("w2", 55, start="Left", speed=3.5)])
    L.append([switch("sw1", 30, "w1", arrow=True), saw("w1", 36, start="Center", speed=0.0)])
    L.append([switch("sw1", 28, "w1"), saw("w1", 34, start="Center", speed=0.0), key("k1", 45), gate("g1", 58)])
    L.append([key("k1", 20), key("k2", 28), windmill("wm", 40, speed=70.0), gate("g1", 58, keys=2)])
    L.append([saw("w1", 30, speed=3.0), trapdoor("t1", 48, interval=1.5), key("k1", 58), gate("g1", 70)])
    L.append([switch("sw1", 24, "w1"), saw("w1", 30, start="Center", speed=0.0), press("p1", 48),
              key("k1", 58), gate("g1", 70)])
    L.append([key("k1", 20), henge("e1", 35), key("k2", 48), gate("g1", 62, keys=2)])
    L.append([saw("w1", 28, speed=3.0, start="Right"), switch("sw1", 40, "w2"), saw("w2", 46, start="Center", speed=0.0),
              key("k1", 56), gate("g1", 68)])
    L.append([moving_key("k1", 24, speed=2.0), key("k2", 32), swing("h1", 44, speed=90.0), gate("g1", 62, keys=1)])
    L.append([key("k1", 20), chainsaw("c1", 34), key("k2", 46), axe("x1", 56, speed=120.0), gate("g1", 70, keys=2)])
    ks = [key("k1", 20), saw("w1", 32, speed=3.0), slider("s1", 46, speed=3.0), slider("s2", 58, speed=3.0, colour=BLUE),
          gate("g1", 70)]
    L.append((ks, [patterns(["k1", "w1", "s1", "s2"], level5Manager=True, modelA=True)]))
    L.append([switch("sw1", 22, "w1"), saw("w1", 28, start="Center", speed=0.0), key("k1", 38), trapdoor("t1", 50),
              key("k2", 60), gate("g1", 72, keys=2)])
    L.append([key("k1", 20), windmill("wm", 32, speed=75.0, name="4-windmill"), key("k2", 44), gate("g1", 64, keys=2)])
    L.append([switch("sw1", 20, "w1"), saw("w1", 26, start="Center", speed=0.0), key("k1", 34), swing("h1", 42),
              key("k2", 50), press("p1", 56), key("k3", 62), gate("g1", 70, keys=3)])
    return L


def build():
    files = {}
    for world, designs in (("w1", world1()), ("w2", world2())):
        for i, d in enumerate(designs, start=1):
            obstacles, owners = (d if isinstance(d, tuple) else (d, []))
            tid = f"{world}_level{i:02d}"
            files[tid + ".json"] = {"templates": [level(tid, obstacles, owners)]}
    assert len([f for f in files if f.startswith("w1_")]) == 30, "world 1 has 30 levels"
    assert len([f for f in files if f.startswith("w2_")]) == 20, "world 2 has 20 levels"
    return files


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--check", action="store_true", help="fail if content/levels/ differs from the designs")
    args = ap.parse_args()
    files = build()
    stale = []
    for name, doc in sorted(files.items()):
        text = json.dumps(doc, indent=1) + "\n"
        path = os.path.join(OUT, name)
        if args.check:
            with open(path) as f:
                if f.read() != text:
                    stale.append(name)
            continue
        with open(path, "w") as f:
            f.write(text)
    if stale:
        print("out of date (run tools/make_levels.py):", ", ".join(stale), file=sys.stderr)
        return 1
    if not args.check:
        print(f"wrote {len(files)} level templates to {os.path.relpath(OUT, ROOT)}/")
    return 0


if __name__ == "__main__":
    sys.exit(main())
