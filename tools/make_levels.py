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
           enabled=True, tag="obstacle", forward=None, backward=None, **extra):
    """A block sliding across the road (or along it, or diagonally). `mode` is
    one kind flag or a tuple of them (a block that slides across and along);
    `extra` are further Obstacle fields (`knife`, a starting `direction`)."""
    modes = (mode,) if isinstance(mode, str) else mode
    flags = {m: True for m in modes}
    along = all("forward" in m.lower() or "backward" in m.lower() for m in modes)
    faces = ("+z", "-z") if along else ("+x", "-x")
    points = [p for f in faces for p in spikes(id_, f, size, size)]
    return node(id_, (x, size[1] / 2, z), scale=size, tag=tag,
                comps=[mesh("Bevel", material="hazard"), volume(),
                       obstacle(enabled, colour, **flags, rightLimit=right, leftLimit=left,
                                forwardLimit=right if forward is None else forward,
                                backwardLimit=left if backward is None else backward, speedObstacle=speed, **extra)],
                children=points)


def across(id_, z, phase=0.0, span=3.4, speed=3.0, centre=0.0, kind=slider, **kw):
    """A slider crossing the road between centre - span and centre + span,
    started `phase` seconds into its cycle (which begins at the centre, going
    right): the start point and first direction pick the mode and limits."""
    half = span / speed
    t = phase % (4 * half)
    if t < half:
        x, mode = speed * t, "middleRightMode"
    elif t < 3 * half:
        x, mode = span - speed * (t - half), "middleLeftMode"
    else:
        x, mode = -span + speed * (t - 3 * half), "middleRightMode"
    x = round(x, 3)
    return kind(id_, z, mode=mode, x=centre + x, right=round(span - x, 3), left=round(span + x, 3), speed=speed, **kw)


def falling(id_, z, phase=0.0, speed=8.0, top=8.0, bottom=0.8, **kw):
    """A vertical slab started `phase` seconds into its cycle, which begins at
    the top going down: down, a pause at the bottom, up, a pause at the top.
    A phase inside a pause starts the whole pause."""
    travel = (top - bottom) / speed
    t = phase % (2 * travel + 1.0)
    if t < travel:
        y, mode = top - speed * t, "upDownMode"
    elif t < travel + 0.5:
        y, mode = bottom, "downUpMode"
        kw["direction"] = -1  # at its lower limit going down: it pauses, then rises
    elif t < 2 * travel + 0.5:
        y, mode = bottom + speed * (t - travel - 0.5), "downUpMode"
    else:
        y, mode = top, "upDownMode"
        kw["direction"] = -1  # at its upper limit going up: it pauses, then drops
    y = round(y, 3)
    return vertical(id_, z, speed=speed, mode=mode, y=y, limits=(round(top - y, 3), round(y - bottom, 3)), **kw)


def vertical(id_, z, speed=8.0, drop=7.2, colour=BLUE, enabled=True, mode="upDownMode", start=None, drift=None,
             y=None, limits=None, direction=1):
    """A slab across the road that drops onto it and rises, pausing at each end.
    `start` ("Up" or "Down") starts it at the other end of its travel (the
    upgraded mode: the limits still come from the scene position); `drift`
    (forward, backward, speed-sharing flag) also slides it along the road.
    The slab hangs in a gantry whose own obstacle (of no kind) slows the game
    near it: high up, the slab itself is too far from the runner to."""
    top = 0.8 + drop if mode == "upDownMode" else 0.8
    right, left = (0.0, drop) if mode == "upDownMode" else (drop, 0.0)
    if y is not None:
        top, (right, left) = y, limits
    fields = {mode: True}
    if direction != 1:
        fields["direction"] = direction
    if start is not None:
        # the scene position stays at `top`, so the travel is the same; the
        # slab begins at the far end, in the state that ends there
        fields.update(verticalObstacleUpgradeMode=True, stateUpDown=start, upVerticalPos=0.8, downVerticalPos=0.8)
        if mode == "downUpMode":
            fields.update(upVerticalPos=0.8 + drop, downVerticalPos=0.8 + drop)
    if drift is not None:
        fields.update({drift[2]: True, "forwardLimit": drift[0], "backwardLimit": drift[1]})
    size = (5.6, 1.5, 1.0)
    slab = node(id_, (0, top, 0), scale=size, tag="obstacle",
                comps=[mesh("Bevel", material="hazard"), volume(),
                       obstacle(enabled, colour, **fields, rightLimit=right, leftLimit=left, speedObstacle=speed)],
                children=spikes(id_, "-y", size, size, count=(6, 1), length=0.45, base=0.36))
    return node(id_ + "_gantry", (0, 0, z), comps=[obstacle(True)],
                children=[node(id_ + "_postL", (-3.3, 4.6, 0), scale=(0.3, 4.6, 0.3), comps=[mesh("Cylinder", DARK)]),
                          node(id_ + "_postR", (3.3, 4.6, 0), scale=(0.3, 4.6, 0.3), comps=[mesh("Cylinder", DARK)]),
                          node(id_ + "_beam", (0, 9.3, 0), scale=(7.0, 0.3, 0.3), comps=[mesh("Box", DARK)]), slab])


def windmill(id_, z, side=1, speed=80.0, vice=False, upgraded=None, arms=1, name=None, enabled=True,
             spin="Rotating", speed_field="speedObstacle", start=0.0, rail=None):
    """Arms turning about an upright post at the road side, sweeping across it.
    `rail` (forward, backward, flag, speed) also slides the post along the
    road; its speed is the obstacle's main speed, so the arms must turn at
    their own (`upgraded`, or a shuriken's)."""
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
    if rail is not None:
        assert speed_field != "speedObstacle" or upgraded is not None, f"{id_}: the rail would set the arms' speed"
        fields.update({rail[2]: True, "forwardLimit": rail[0], "backwardLimit": rail[1], "speedObstacle": rail[3]})
    return node(id_, (side * 3.3, 1.1, z), tag="obstacle", name=name or id_, rot=(0, 0 if side > 0 else 180, 0),
                comps=[obstacle(enabled, None, **fields)], children=children)


def shuriken(id_, z, side=-1, speed=120.0, enabled=True, start=0.0, rail=None):
    """A two-bladed star turning about a post at the road side."""
    return windmill(id_, z, side=side, speed=speed, arms=2, spin="shurikenRotation", speed_field="shurikenSpeed",
                    enabled=enabled, start=start, rail=rail)


def swing(id_, z, speed=90.0, start=20.0, physics=False, att=2.0, enabled=True, falling=False):
    """A hammer swinging across the road about a pivot above it; `falling`
    starts a constant swing on its way back down."""
    fields = {"swingHammer": True, "speedObstacle": speed}
    if physics:
        fields.update(physcsMode=True, swingingHammerAttSpeed=att)
    else:
        fields.update(constantMode=True)
        if falling:
            fields.update(swingHammeEnumr="Second", directionSwing=-1)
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


def press(id_, z, pull=2.0, push=1.0, interval=None, speed=12.0, enabled=True, waited=0.0):
    """A hammer head that shoots across the road from the left side and back;
    `waited` seconds of its first wait have passed when the level opens."""
    fields = {"pressHammer": True, "speedObstacle": speed, "pressedHammerTransform": id_ + "_head",
              "pressedHammerStartTimer": waited}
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


def trapdoor(id_, z, interval=1.5, enabled=True, waited=0.0):
    """Two leaves in the road that slide apart; the hole swallows the character.
    `waited` seconds of its first wait have passed when the level opens."""
    return node(id_, (0, 0.02, z), tag="trapdoor",
                comps=[volume(size=[2.4, 0.4, 2.4], enabled=False),
                       obstacle(enabled, None, trapDoor=True, trapDoorInterval=interval, speedObstacle=4.0,
                                startTimerTrapDoorInterval=waited,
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


def henge(id_, z, on=2.0, off=2.0, speed=6.0, enabled=True, waited=0.0, dark=False):
    """Arcs growing from two posts; lethal once the middle pair meets. The
    henge starts with its arcs on (or off, `dark`), `waited` seconds into it."""
    f = {"electricHenge": True, "speedObstacle": speed, "intervalTimerElectricOn": on,
         "intervalTimerElectricOff": off, "electricColl": id_, "startTimerElectric": waited}
    if dark:
        f["electricity"] = "Unvisible"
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


def chainsaw(id_, z, speed=120.0, change=False, enabled=True, start=0.0, height=3.3):
    """Two blades orbiting a pivot above the road, through the character's
    height (the lower the pivot, the longer they sweep it); `start` turns the
    pair part-way round their orbit."""
    import math
    a = math.radians(start)
    ya, za = round(1.6 * math.sin(a), 4), round(1.6 * math.cos(a), 4)
    return node(id_, (0, height, z), tag="chainsaw",
                comps=[obstacle(enabled, None, rotatingChainsaw=True, radiusChainsawDegree=1.0, speedObstacle=speed,
                                **{("changeChainsawMode" if change else "defaultChainsawMode"): True},
                                transformOfTheChainsawLeft=id_ + "_pivot", transformOfTheChainsawA=id_ + "_a",
                                transformOfTheChainsawB=id_ + "_b")],
                children=[node(id_ + "_hub", (0, 0, 0), scale=(0.55, 0.55, 0.55), comps=[mesh("Sphere", material="dark_iron")]),
                          node(id_ + "_pivot", (0, 0, 0)),
                          node(id_ + "_a", (0, ya, za), scale=(0.2, 0.9, 1.2), tag="chainsaw", comps=[volume()],
                               children=[chain_blade(id_ + "_a")]),
                          node(id_ + "_b", (0, -ya, -za), scale=(0.2, 0.9, 1.2), tag="chainsaw", comps=[volume()],
                               children=[chain_blade(id_ + "_b")])])


def chain_blade(id_):
    """A toothed oval filling its blade's volume (the blade spins about its x axis)."""
    return node(id_ + "_teeth", (0, 0, 0), rot=(0, 0, 90), comps=[mesh("SawBlade", material="steel")])


def saw(id_, z, start="Left", speed=3.0, go="goRight", moving=True, enabled=True, knife=True, direction=1):
    """A spinning blade travelling across the road between two markers; it
    cuts (the knife death) unless `knife` is off."""
    return node(id_, (4.66, 0, z), tag="obstacle",
                comps=[obstacle(enabled, None, sawMode=True, movingStateConditionSaw=moving, **{go: True},
                                knife=knife, direction=direction,
                                speedObstacle=speed, rotationSpeed=720.0, sawStart=start, sawTransform=id_ + "_blade",
                                transformOfTheLeftLimitSaw=id_ + "_leftEnd",
                                transformOfTheRightLimitSaw=id_ + "_rightEnd")],
                children=[node(id_ + "_blade", (-9.15, 1.0, 0), rot=(90, 0, 0), scale=(1.6, 0.2, 1.6), tag="timbersaw",
                               comps=[mesh("SawBlade", material="steel"), volume()],
                               children=[part(id_ + "_hub", (0, 0, 0), (0.5, 0.32, 0.5), "Cylinder", "#d62828",
                                              inside=(1.6, 0.2 * 2, 1.6))]),
                          node(id_ + "_track", (-4.66, 0.05, 0), scale=(9.2, 0.1, 0.3),
                               comps=[mesh("Box", "#ffc61a", "hazard")]),
                          node(id_ + "_leftEnd", (-9.15, 1.0, 0)), node(id_ + "_rightEnd", (-0.17, 1.0, 0))])


def switch(id_, z, target, arrow=False, x=0.0, mode=None, right=0.0, left=0.0, speed=0.0):
    """A lever on the road: running into it stops or restarts its saw. With a
    slider `mode` the lever slides across the road and is hit only with the
    right timing."""
    fields = {"switchConditon": True, "upLimitSwitch": 0.9, "downLimitSwitch": 0.3, "switchTransform": id_ + "_lever",
              "obstacleSawTarget": target}
    if mode:
        fields.update({mode: True, "rightLimit": right, "leftLimit": left, "speedObstacle": speed})
    children = [node(id_ + "_lever", (0, 0.9, 0), scale=(0.2, 0.8, 0.2), comps=[mesh("Cylinder", YELLOW_HEX)],
                     children=[part(id_ + "_knob", (0, 0.85, 0), (0.45, 0.45, 0.45), "Sphere", "#d62828",
                                    inside=(0.2, 0.8, 0.2))])]
    if arrow:
        fields["arrowObjectActive"] = id_ + "_arrow"
        children.append(node(id_ + "_arrow", (0, 2.6, 0), scale=(0.5, 0.8, 0.5), rot=(180, 0, 0), active=False,
                             comps=[mesh("Cone", "#4cd964")]))
    return node(id_, (x, 0.3, z), scale=None, tag="switch",
                comps=[mesh("Bevel", material="dark_iron"), volume(size=[1.2, 1.6, 0.6], center=[0, 0.5, 0]),
                       obstacle(True, None, **fields)],
                children=children)


YELLOW_HEX = "#ffd43b"


def axe(id_, z, side=1, speed=150.0, enabled=True, start=0.0, rail=None):
    """A double axe turning about a post at the road side; `start` turns its
    head part-way round; `rail` (forward, backward, flag, speed) slides the
    post along the road."""
    fields = {"spinningAxe": True, "rotationSpeed": speed, "spinningAxeTransform": id_ + "_head"}
    if rail is not None:
        fields.update({rail[2]: True, "forwardLimit": rail[0], "backwardLimit": rail[1], "speedObstacle": rail[3]})
    return node(id_, (side * 3.4, 1.2, z), tag="spinningaxe",
                comps=[obstacle(enabled, None, **fields)],
                children=[node(id_ + "_post", (0, 0, 0), scale=(0.4, 1.2, 0.4), comps=[mesh("Cylinder", material="dark_iron")]),
                          node(id_ + "_head", (0, 0, 0), rot=(0, start, 0), children=[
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


def coin(id_, z, x=0.0, y=1.0):
    """A coin above the road, spinning; the character picks it up (10 points
    for every physics step of the touch, the coin sound for the run's first)."""
    # a thick gold disc facing the runner with a raised rim and a bright star on
    # both faces: it reads as money at any distance and at every angle of its spin
    looks = [part(id_ + "_face", (0, 0, 0), (0.56, 0.05, 0.56), "Cylinder", "gold", rot=(90, 0, 0), shadows=False),
             part(id_ + "_rim", (0, 0, 0), (0.64, 0.14, 0.64), "Torus", "gold_rim", rot=(90, 0, 0), shadows=False),
             part(id_ + "_star", (0, 0, 0), (0.34, 0.15, 0.34), "Star", "gold_shine", rot=(90, 0, 0), shadows=False)]
    return node(id_, (x, y, z), tag="coin", comps=[{"type": "Coin", "cointSpeedRotation": 4.0},
                                                  volume(size=[0.7, 0.7, 0.3])],
                children=looks)


def coins(prefix, z0, z1, step=2.0, x=0.0):
    """A line of coins along the road from z0 to z1."""
    n = int(round((z1 - z0) / step)) + 1
    return [coin(f"{prefix}{i}", round(z0 + i * step, 2), x) for i in range(n)]


def bumper(id_, z, mode="middleRightMode", x=0.0, right=3.4, left=3.4, speed=3.0, **extra):
    """A spring plate sliding across the road: stepping on it throws the
    character high and forward (it dies where it lands); the plate springs up
    once it has thrown."""
    assert z <= 40, f"{id_}: a launch from z {z} comes down near the finish"
    # a round red pad on a fat steel coil in a striped housing, white chevrons
    # pointing up the road: a trampoline that says "this throws you"
    pad = [part(id_ + f"_coil{k}", (0, -0.02 + 0.11 * k, 0), (1.0, 0.14, 1.0), "Torus", "steel", shadows=False)
           for k in range(2)]
    pad += [part(id_ + "_pad", (0, 0.25, 0), (1.3, 0.07, 1.3), "Cylinder", "#e63946"),
            part(id_ + "_ring", (0, 0.3, 0), (1.34, 0.08, 1.34), "Torus", "#f8f9fa", shadows=False)]
    pad += [part(id_ + f"_chevron{k}", (0, 0.36, -0.22 + 0.4 * k), (0.66, 0.34, 0.07), "Spike", "#f8f9fa",
                 rot=(90, 0, 0), shadows=False) for k in range(2)]
    return node(id_, (x, 0, z), tag="bumper",
                comps=[obstacle(True, None, bumperSmash=True, bumperTransform=id_ + "_plate", upBumperLocationY=0.9,
                                **{mode: True}, rightLimit=right, leftLimit=left, speedObstacle=speed, **extra)],
                children=[part(id_ + "_base", (0, 0.08, 0), (1.7, 0.16, 1.5), "Bevel", "hazard", "#ffc61a"),
                          node(id_ + "_plate", (0, 0.25, 0), tag="bumper", comps=[volume(size=[1.4, 0.3, 1.2])],
                               children=pad)])


def key(id_, z, x=0.0):
    """A key on the road; the character takes it whole (its parent goes)."""
    return node(id_, (x, 1.0, z), children=[
        node(id_ + "_key", (0, 0, 0), scale=(0.6, 0.6, 0.25), tag="key", comps=[volume()])] + key_looks(id_))


def moving_key(id_, z, right=2.4, left=2.4, speed=2.5, x=0.0, mode="middleRightMode", reach=0.6, enabled=True):
    """A key that slides across the road: taken only with the right timing
    (the wider its `reach`, the more moments take it)."""
    return node(id_, (x, 1.0, z), tag="obstacle",
                comps=[obstacle(enabled, None, **{mode: True}, rightLimit=right, leftLimit=left, speedObstacle=speed)],
                children=[node(id_ + "_key", (0, 0, 0), scale=(reach, 0.6, 0.25), tag="key", comps=[volume()])]
                + key_looks(id_))


def gate(id_, z, keys=1, tutorial=False, enabled=True):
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
    return node(id_, (0, 0, z), tag="obstacle", comps=[obstacle(enabled, None, **fields)], children=children)


def last_post(z):
    """The post that marks the end of the course, at the road side."""
    # The post's own renderer (the one its colour rule paints) is the lamp of a
    # signal mast: a dark housing hides all of it but the top, which glows in
    # the rule's colour; a chequered board below says the course ends here.
    scale = (0.3, 2.0, 0.3)
    looks = [part("last_housing", (0, -0.2, 0), (0.42, 2.6, 0.42), "Bevel", "dark_iron", inside=scale),
             part("last_foot", (0, -1.42, 0), (0.8, 0.2, 0.8), "Bevel", "dark_iron", inside=scale),
             part("last_cap", (0, 2.08, 0), (0.5, 0.16, 0.5), "Bevel", "dark_iron", inside=scale),
             part("last_board", (0, 0.7, -0.24), (1.0, 0.7, 0.06), "Box", "#f8f9fa", inside=scale)]
    looks += [part(f"last_check{i}", ((i % 3 - 1) * 0.31, 0.53 + 0.35 * (i // 3), -0.28), (0.3, 0.33, 0.02),
                   "Box", "#15171a", inside=scale, shadows=False) for i in (0, 2, 4)]
    return node("last", (3.7, 1.0, z), scale=scale, tag="last",
                comps=[mesh("Cylinder", material="signal_lamp", shadows=False), volume(), obstacle(True, GREEN)],
                children=looks)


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


def has_obstacle(o):
    return any(c.get("type") == "Obstacle" for c in o.get("components", []))


def reach_forward(o):
    """How far an obstacle on rails travels ahead of its scene position."""
    for c in o.get("components", []):
        if c.get("type") == "Obstacle" and (c.get("forwardAndBackward") or c.get("backwardAndForward")):
            return c.get("forwardLimit", 0.0)
    return 0.0


def level(template_id, obstacles, owners=()):
    # The post stands where the character has left every slow zone behind:
    # passing it returns the game to normal speed, and no zone slows it again.
    # Coins and keys on the road have no zone.
    last_z = max((o["position"][2] + reach_forward(o) + slow_radius(o) + 1.0 for o in obstacles if has_obstacle(o)),
                 default=60.0)
    assert last_z < 94, f"{template_id}: the course runs into the finish"
    children = list(obstacles) + [last_post(round(last_z, 2))]
    root = {"id": template_id, "name": "Level " + template_id, "children": children}
    if owners:
        root["components"] = list(owners)
    return root


# --- the designs --------------------------------------------------------------------
# A curve with teeth: each new kind first comes alone in an easier level, then
# joins the known ones in harder levels. The share of winning press moments a
# level aims at is in content/levels/bands.json; every obstacle can kill at
# some press moment, and every phase below was chosen with vantrel-levels so
# that the obstacles' windows overlap as the band wants. Coins lead into each
# course and sit in its wider gaps.

def world1():
    """World 1: from one slow block to courses of four and five kinds."""
    L = []
    # 1: one block crossing slowly: off the road for most of its travel
    L.append([
        *coins("lead", 12, 20, 2.0),
        across("s1", 34, phase=7.15, span=6.0, size=(0.7, 1.2, 0.8)),
    ])
    # 2: two blocks out of step
    L.append([
        *coins("lead", 12, 18, 2.0),
        across("s1", 28, phase=6.14, span=5.5, size=(0.8, 1.2, 0.8)),
        coin("coin32", 32),
        across("s2", 36, phase=1.12, span=4.5, size=(1.0, 1.4, 0.9)),
    ])
    # 3: blocks that slide in from either side and back (right and left sliders)
    L.append([
        *coins("lead", 12, 18, 2.0),
        slider("s1", 29.5, mode="rightMode", x=-3.4, right=6.8, speed=2.5),
        coin("coin33", 33),
        slider("s2", 37.0, mode="leftMode", x=3.4, left=6.8, speed=2.5),
        across("s3", 40, phase=7.11, span=5.5, size=(0.8, 1.2, 0.8)),
    ])
    # 4: windmills turning either way; the upgraded one turns at its own speed and slows the game early
    L.append([
        *coins("lead", 12, 18, 2.0),
        windmill("w1", 30, speed=50.0, start=330.5),
        coin("coin35", 35),
        windmill("w2", 40, speed=60.0, vice=True, upgraded=100.0, name="4-windmill", start=244.0),
    ])
    # 5: blocks and a windmill
    L.append([
        *coins("lead", 12, 18, 2.0),
        across("s1", 26, phase=5.77, span=4.5, size=(1.0, 1.4, 0.9)),
        coin("coin30", 30),
        windmill("w1", 34, speed=80.0, start=298.4),
        coin("coin38", 38),
        across("s2", 42, phase=2.77, span=5.5, size=(0.8, 1.2, 0.8)),
    ])
    # 6: slabs that drop onto the road and rise; the second starts at the bottom (upgraded start)
    L.append([
        *coins("lead", 12, 18, 2.0),
        falling("v1", 30, phase=0.15),
        coin("coin35", 35),
        vertical("v2", 40.5, mode="downUpMode", start="Up"),
    ])
    # 7: a windmill that turns one way or, one time in four, the other (random pick), between a block and a slab
    L.append(([
        *coins("lead", 12, 18, 2.0),
        across("s1", 26, phase=5.87, span=4.5, size=(1.0, 1.4, 0.9)),
        coin("coin29_5", 29.5),
        windmill("w1", 33, speed=80.0, start=268.0),
        windmill("w2", 33, speed=80.0, vice=True, start=115.2),
        coin("coin36_5", 36.5),
        falling("v1", 40, phase=0.23),
    ], [patterns(['w1', 's1', 'v1', 'w2'], level7Design=True, modelA=True)]))
    # 8: hammers swinging across the road
    L.append([
        *coins("lead", 12, 18, 2.0),
        swing("h1", 30, speed=70.0, start=171.3, falling=True),
        coin("coin35", 35),
        swing("h2", 40, speed=90.0, start=28.1),
    ])
    # 9: block, slab, hammer and block, set moving one after another (route order 2)
    L.append(([
        *coins("lead", 12, 18, 2.0),
        across("s1", 26, phase=5.45, span=4.5, size=(1.0, 1.4, 0.9), enabled=False),
        coin("coin29_5", 29.5),
        falling("v1", 33, phase=0.28, enabled=False),
        coin("coin37", 37),
        swing("h1", 41, speed=90.0, start=44.8, falling=True, enabled=False),
        coin("coin45", 45),
        across("s2", 49, phase=3.05, span=5.5, size=(0.8, 1.2, 0.8), enabled=False),
    ], [route(['s1', 'v1', 'h1', 's2'], 2)]))
    # 10: a throwing star
    L.append([
        *coins("lead", 12, 18, 2.0),
        shuriken("k1", 34, speed=120.0, start=75.6),
    ])
    # 11: block and windmill at double speed, the windmill held half a second (design 2), and a star
    L.append(([
        *coins("lead", 12, 18, 2.0),
        across("s1", 26, phase=3.4, span=4.5, size=(1.0, 1.4, 0.9), speed=1.5),
        coin("coin29_5", 29.5),
        windmill("w1", 33, speed=25.0, start=35.0),
        coin("coin36_5", 36.5),
        shuriken("k1", 40, speed=180.0, start=52.2),
    ], [patterns(['s1', 'w1', 'k1'], level2Manager=True, modelA=True, modelB=True)]))
    # 12: pressing hammers: one with its own push and pull times, one on a single interval
    L.append([
        *coins("lead", 12, 18, 2.0),
        press("p1", 30, pull=2.0, push=1.0, waited=1.93),
        coin("coin34", 34),
        press("p2", 38, interval=1.2, waited=0.29),
    ])
    # 13: press, hammer (held half a second, design 4) and slab
    L.append(([
        *coins("lead", 12, 18, 2.0),
        press("p1", 26, pull=1.5, push=0.8, waited=0.76),
        coin("coin30", 30),
        swing("h1", 34, speed=90.0, start=27.2),
        coin("coin38", 38),
        falling("v1", 42, phase=2.19),
    ], [patterns(['p1', 'h1', 'v1'], level4Manager=True, modelA=True)]))
    # 14: blocks sliding diagonally, each way
    L.append([
        *coins("lead", 12, 18, 2.0),
        slider("d1", 32.5, mode="diagonalModeRightDown", x=-3.4, right=6.8, left=6.8),
        slider("d2", 36.0, mode="diagonalModeLeftDown", x=3.4, right=6.8, left=6.8),
    ])
    # 15: a star that is one of two (random pick, design 8), a held block and a diagonal
    L.append(([
        *coins("lead", 12, 18, 2.0),
        across("s1", 26, phase=2.65, span=5.5, size=(0.8, 1.2, 0.8)),
        coin("coin29_5", 29.5),
        shuriken("k1", 33, speed=120.0, start=91.2),
        shuriken("k2", 33, speed=120.0, start=103.2),
        coin("coin39", 39),
        slider("d1", 45.5, mode="diagonalModeRightDown", x=-3.4, right=6.8, left=6.8, speed=4.0),
    ], [patterns(['k1', 's1', 'd1', 'k2'], level8Design=True, modelA=True, modelC=True)]))
    # 16: windmills on rails, sliding along the road as they turn
    L.append([
        *coins("lead", 12, 18, 2.0),
        windmill("r1", 30.5, speed=2.0, upgraded=80.0, rail=(3.0, 3.0, "forwardAndBackward", 2.0)),
        coin("coin34", 34),
        windmill("r2", 38.0, speed=2.5, upgraded=70.0, vice=True, side=-1, rail=(3.0, 3.0, "backwardAndForward", 2.5)),
    ])
    # 17: a windmill on rails, press, hammer and block released in turn (route order 4)
    L.append(([
        *coins("lead", 12, 18, 2.0),
        windmill("r1", 31.0, speed=2.0, upgraded=80.0, rail=(3.0, 3.0, "forwardAndBackward", 2.0), enabled=False),
        coin("coin34", 34),
        press("p1", 37, pull=2.0, push=1.0, waited=1.41, enabled=False),
        coin("coin40_5", 40.5),
        swing("h1", 44, speed=90.0, start=168.5, enabled=False),
        coin("coin47_5", 47.5),
        across("s1", 51, phase=4.61, span=4.5, size=(1.0, 1.4, 0.9), enabled=False),
    ], [route(['r1', 'p1', 'h1', 's1'], 4)]))
    # 18: an electric henge
    L.append([
        *coins("lead", 12, 18, 2.0),
        henge("e1", 36, on=2.5, off=1.5, dark=True, waited=0.85),
    ])
    # 19: blocks, a diagonal and a henge; the last two held half a second (mode 1-2 double)
    L.append(([
        *coins("lead", 12, 18, 2.0),
        across("s1", 28, phase=5.56, span=5.5, size=(0.8, 1.2, 0.8)),
        coin("coin32", 32),
        slider("d1", 35.5, mode="diagonalModeLeftDown", x=3.4, right=6.8, left=6.8),
        coin("coin40", 40),
        henge("e1", 44, on=2.0, off=2.0, dark=True, waited=1.43),
        coin("coin48", 48),
        across("s2", 52, phase=3.24, span=4.5, size=(1.0, 1.4, 0.9)),
    ], [patterns(['s1', 'd1', 'e1', 's2'], mode1And2Double=True)]))
    # 20: pendulum hammers: they stop dead when the game slows, wherever they are
    L.append([
        *coins("lead", 12, 18, 2.0),
        swing("h1", 36.0, physics=True, speed=0.0, start=60.0, att=2.0),
        swing("h2", 38, physics=True, speed=0.0, start=30.0, att=3.0),
        coin("coin42", 42),
        swing("h3", 46, physics=True, speed=0.0, start=30.0, att=2.0),
    ])
    # 21: pendulum, henge and the upgraded windmill, started in turn (design 6)
    L.append(([
        *coins("lead", 12, 18, 2.0),
        swing("h1", 29.0, physics=True, speed=0.0, start=60.0, att=2.0),
        coin("coin34_5", 34.5),
        henge("e1", 40, on=1.6, off=2.4, dark=True, waited=2.09),
        coin("coin44", 44),
        windmill("w1", 48, speed=60.0, vice=True, upgraded=100.0, name="4-windmill", start=25.0),
    ], [patterns(['h1', 'e1', 'w1'], level6Design=True, modelA=True, modelB=True)]))
    # 22: a trap door
    L.append([
        *coins("lead", 12, 18, 2.0),
        trapdoor("t1", 34, interval=3.5, waited=3.04),
    ])
    # 23: trap door, hammer and blocks released in turn (route order 1)
    L.append(([
        *coins("lead", 12, 18, 2.0),
        trapdoor("t1", 26, interval=3.0, waited=2.96, enabled=False),
        coin("coin29_5", 29.5),
        swing("h1", 33, speed=70.0, start=99.2, falling=True, enabled=False),
        coin("coin36_5", 36.5),
        across("s1", 40, phase=3.71, span=4.5, size=(1.0, 1.4, 0.9), enabled=False),
        coin("coin43_5", 43.5),
        across("s2", 47, phase=3.55, span=5.5, size=(0.8, 1.2, 0.8), enabled=False),
    ], [route(['t1', 'h1', 's1', 's2'], 1)]))
    # 24: chainsaws orbiting either way
    L.append([
        *coins("lead", 12, 18, 2.0),
        chainsaw("c1", 30, speed=120.0, height=4.0, start=130.8),
        coin("coin34", 34),
        chainsaw("c2", 38, speed=90.0, change=True, height=4.0, start=222.3),
    ])
    # 25: chainsaw, a trap door that is one of two (design 10) and a diagonal
    L.append(([
        *coins("lead", 12, 18, 2.0),
        chainsaw("c1", 26, speed=90.0, height=4.0, start=73.8),
        coin("coin30", 30),
        trapdoor("t1", 34, interval=4.0, waited=0.53),
        trapdoor("t2", 34, interval=3.5, waited=3.42),
        coin("coin37", 37),
        slider("d1", 40.5, mode="diagonalModeRightDown", x=-3.4, right=6.8, left=6.8),
    ], [patterns(['c1', 't1', 'd1', 't2'], level10Design=True, modelA=True, modelB=True)]))
    # 26: axes turning at the road sides
    L.append([
        *coins("lead", 12, 18, 2.0),
        axe("x1", 32, speed=90.0, start=358.2),
        coin("coin37", 37),
        axe("x2", 42, speed=150.0, side=-1, start=355.5),
    ])
    # 27: axe, chainsaw, press, block and windmill, started in three groups (four model)
    L.append(([
        *coins("lead", 12, 18, 2.0),
        axe("x1", 28, speed=90.0, start=328.5),
        coin("coin33", 33),
        chainsaw("c1", 38, speed=60.0, change=True, height=4.0, start=350.4),
        coin("coin41_5", 41.5),
        press("p1", 45, pull=2.0, push=1.0, waited=1.63),
        coin("coin48_5", 48.5),
        across("s1", 52, phase=5.68, span=5.5, size=(0.8, 1.2, 0.8)),
        coin("coin55_5", 55.5),
        windmill("w1", 59, speed=80.0, start=324.0),
    ], [patterns(['x1', 'c1', 'p1', 's1', 'w1'], fourModel=True)]))
    # 28: bumpers sliding across: stepping on one throws the character away
    L.append([
        *coins("lead", 12, 18, 2.0),
        across("b1", 30, phase=0.26, kind=bumper),
        coin("coin33_5", 33.5),
        across("b2", 37, phase=0.91, kind=bumper),
    ])
    # 29: a bumper that is one of two (design 9, doubled), axe, block, henge and a windmill on rails
    L.append(([
        *coins("lead", 12, 18, 2.0),
        across("b1", 30, phase=1.34, kind=bumper, speed=1.5),
        across("b2", 30, phase=7.2, kind=bumper, speed=1.5),
        coin("coin34", 34),
        axe("x1", 38, speed=120.0, start=116.4),
        coin("coin42", 42),
        across("s1", 46, phase=1.34, span=4.5, size=(1.0, 1.4, 0.9), speed=1.5),
        coin("coin50", 50),
        henge("e1", 54, on=1.5, off=2.5, speed=8.0, dark=True, waited=1.68),
        coin("coin58_5", 58.5),
        windmill("r1", 63.0, speed=2.0, upgraded=80.0, rail=(3.0, 3.0, "forwardAndBackward", 2.0)),
    ], [patterns(['b1', 'x1', 's1', 'b2'], level9design=True, modelA=True, modelB=True)]))
    # 30: the finale: knife block, hammer, henge, axe and press
    L.append([
        *coins("lead", 10, 16, 2.0),
        across("s1", 24, phase=1.89, size=(1.2, 1.5, 0.5), knife=True, colour=None),
        coin("coin27_5", 27.5),
        swing("h1", 31, speed=130.0, start=74.6),
        coin("coin35_5", 35.5),
        henge("e1", 40, on=2.0, off=2.0, dark=True, waited=0.23),
        coin("coin44_5", 44.5),
        axe("x1", 49, speed=120.0, start=99.6),
        coin("coin52_5", 52.5),
        press("p1", 56, pull=2.0, push=1.0, waited=1.21),
    ])
    return L


def world2():
    """World 2: keys and gates, timber saws and their switches, with the kinds
    of world 1; sliding keys and switches ask for timing too."""
    L = []
    # 1: the key tutorial: a sliding key opens the gate
    L.append([
        *coins("lead", 12, 20, 2.0),
        across("k1", 30, phase=2.28, span=2.0, speed=2.0, kind=moving_key, reach=1.0),
        coin("coin35", 35),
        gate("g1", 40, keys=1, tutorial=True),
    ])
    # 2: a key on the road and a sliding one; the gate wants both
    L.append([
        *coins("lead", 12, 18, 2.0),
        key("k1", 22),
        coin("coin26", 26),
        across("k2", 30, phase=1.81, span=2.0, speed=2.0, kind=moving_key, reach=1.0),
        coin("coin33_5", 33.5),
        across("s1", 37, phase=6.88, span=5.5, size=(0.8, 1.2, 0.8)),
        coin("coin41_5", 41.5),
        gate("g1", 46, keys=2),
    ])
    # 3: block, sliding key and windmill before the gate
    L.append([
        *coins("lead", 12, 18, 2.0),
        across("s1", 26, phase=2.97, span=5.5, size=(0.8, 1.2, 0.8)),
        coin("coin29_5", 29.5),
        across("k1", 33, phase=1.76, span=2.4, speed=2.5, kind=moving_key, reach=1.0),
        coin("coin36_5", 36.5),
        windmill("w1", 40, speed=80.0, start=221.6),
        coin("coin44_5", 44.5),
        gate("g1", 49, keys=1),
    ])
    # 4: timber saws rolling across the road
    L.append([
        *coins("lead", 12, 18, 2.0),
        saw("w1", 30.0, start="Left", speed=6.0, go="goRight"),
        coin("coin34", 34),
        saw("w2", 38.5, start="Right", speed=6.0, go="goLeft"),
        coin("coin41_5", 41.5),
        saw("w3", 44.5, start="Left", speed=3.0, go="goRight"),
    ])
    # 5: a key on the road and a sliding one: both open the gate; a saw between
    L.append([
        *coins("lead", 12, 18, 2.0),
        key("k1", 22),
        coin("coin26", 26),
        across("k2", 30, phase=1.66, span=2.0, speed=2.0, kind=moving_key, reach=1.0),
        coin("coin34", 34),
        saw("w1", 37.5, start="Left", speed=3.0, go="goRight"),
        coin("coin43", 43),
        gate("g1", 48, keys=2),
    ])
    # 6: keys, a slab held half a second (mode one and two) and a block
    L.append(([
        *coins("lead", 12, 18, 2.0),
        key("k1", 22),
        coin("coin26", 26),
        across("k2", 30, phase=0.54, span=2.0, speed=2.5, kind=moving_key, reach=0.8),
        coin("coin33_5", 33.5),
        falling("v1", 37, phase=0.24),
        coin("coin40_5", 40.5),
        across("s1", 44, phase=0.32),
        coin("coin48_5", 48.5),
        gate("g1", 53, keys=2),
    ], [patterns(['k2', 'v1', 's1'], modeOneAndTwo=True)]))
    # 7: saws from the middle, from the right going left, and from the left
    L.append([
        *coins("lead", 12, 18, 2.0),
        saw("w1", 29.0, start="Center", speed=4.0, go="goRight"),
        coin("coin34", 34),
        saw("w2", 39.5, start="Right", speed=6.0, go="goLeft"),
        coin("coin42", 42),
        saw("w3", 44.5, start="Left", speed=3.0, go="goRight"),
    ])
    # 8: the switch tutorial: running into the switch stops its saw where it is
    L.append([
        *coins("lead", 12, 18, 2.0),
        switch("w1w", 28, "w1"), saw("w1", 34.0, start="Left", speed=5.0, go="goRight"),
        coin("coin34_5", 34.5),
        saw("w2", 41.0, start="Left", speed=5.0, go="goRight"),
    ])
    # 9: a switch that stops its saw, then keys for the gate
    L.append([
        *coins("lead", 12, 18, 2.0),
        switch("w1w", 24, "w1"), saw("w1", 30.0, start="Left", speed=5.0, go="goRight"),
        coin("coin30_5", 30.5),
        key("k1", 37),
        coin("coin40_5", 40.5),
        across("k2", 44, phase=1.86, span=2.4, speed=2.5, kind=moving_key, reach=1.0),
        coin("coin49", 49),
        gate("g1", 54, keys=2),
    ])
    # 10: sliding key, and windmill and blocks at double speed started in turn (design 3)
    L.append(([
        *coins("lead", 12, 18, 2.0),
        across("k1", 26, phase=2.76, span=2.0, speed=2.0, kind=moving_key, reach=1.0),
        coin("coin29_5", 29.5),
        windmill("w1", 33, speed=25.0, start=76.5),
        coin("coin36_5", 36.5),
        across("s1", 40, phase=6.42, span=4.5, size=(1.0, 1.4, 0.9), speed=1.5),
        coin("coin43_5", 43.5),
        across("s2", 47, phase=3.4, span=5.5, size=(0.8, 1.2, 0.8), speed=1.5),
        coin("coin51_5", 51.5),
        gate("g1", 56, keys=1),
    ], [patterns(['w1', 's1', 's2'], level3Manager=True, modelA=True, modelB=True)]))
    # 11: saw, trap door, sliding key, block and gate released together and in turn (route order 3)
    L.append(([
        *coins("lead", 12, 18, 2.0),
        saw("w1", 28.0, start="Left", speed=3.0, go="goRight", enabled=False),
        coin("coin31", 31),
        trapdoor("t1", 34, interval=4.0, waited=0.01, enabled=False),
        coin("coin37_5", 37.5),
        across("k1", 41, phase=0.5, span=2.4, speed=2.5, kind=moving_key, reach=1.0, enabled=False),
        coin("coin44", 44),
        across("s1", 47, phase=4.65, span=5.5, size=(0.8, 1.2, 0.8), enabled=False),
        gate("g1", 51, keys=1, enabled=False),
    ], [route(['w1', 't1', 'k1', 's1', 'g1'], 3)]))
    # 12: a sliding switch that must be hit to roll a parked saw off the road, a press and keys
    L.append([
        *coins("lead", 12, 18, 2.0),
        across("w1w", 24, phase=1.18, span=2.0, speed=2.5, kind=switch, target="w1"), saw("w1", 34.0, start="Center", speed=0.0),
        coin("coin31", 31),
        key("k1", 37.5),
        press("p1", 41, pull=1.5, push=0.8, waited=0.5),
        coin("coin44_5", 44.5),
        across("k2", 48, phase=2.96, span=2.0, speed=2.0, kind=moving_key, reach=1.0),
        coin("coin53", 53),
        gate("g1", 58, keys=2),
    ])
    # 13: block, henge (held, design 1) and keys
    L.append(([
        *coins("lead", 12, 18, 2.0),
        across("s1", 26, phase=3.19),
        key("k1", 30),
        coin("coin33", 33),
        henge("e1", 36, on=2.0, off=2.0, dark=True, waited=1.08),
        coin("coin41", 41),
        across("k2", 46, phase=0.89, span=2.0, speed=2.0, kind=moving_key, reach=1.0),
        coin("coin51", 51),
        gate("g1", 56, keys=2),
    ], [patterns(['s1', 'e1', 'k2'], level1Manager=True)]))
    # 14: a saw, a switch that stops the next saw, and keys
    L.append([
        *coins("lead", 12, 18, 2.0),
        saw("w1", 25.5, start="Left", speed=5.0, go="goRight"),
        coin("coin29", 29),
        switch("w2w", 33, "w2"), saw("w2", 39.0, start="Left", speed=5.0, go="goRight"),
        coin("coin37_5", 37.5),
        key("k1", 42),
        across("k2", 46, phase=0.97, span=2.0, speed=2.0, kind=moving_key, reach=1.0),
        coin("coin51", 51),
        gate("g1", 56, keys=2),
    ])
    # 15: two sliding keys, both needed, and a hammer
    L.append([
        *coins("lead", 12, 18, 2.0),
        across("k1", 24, phase=0.73, span=2.0, speed=2.5, kind=moving_key, reach=0.8),
        coin("coin28", 28),
        across("k2", 32, phase=0.93, span=2.4, speed=2.5, kind=moving_key, reach=1.0),
        coin("coin36", 36),
        swing("h1", 40, speed=70.0, start=88.0, falling=True),
        coin("coin45", 45),
        gate("g1", 50, keys=2),
    ])
    # 16: block, chainsaw, sliding key, axe and block, started in three groups (mode 1-2-3 double)
    L.append(([
        *coins("lead", 10, 16, 2.0),
        across("s1", 22, phase=3.28),
        key("k1", 26),
        chainsaw("c1", 30, speed=120.0, height=4.0, start=27.6),
        coin("coin34", 34),
        across("k2", 38, phase=2.79, span=2.0, speed=2.0, kind=moving_key, reach=1.0),
        coin("coin42", 42),
        axe("x1", 46, speed=120.0, start=140.4),
        coin("coin49", 49),
        across("s2", 52, phase=1.78, span=5.5, size=(0.8, 1.2, 0.8)),
        coin("coin55", 55),
        gate("g1", 58, keys=2),
    ], [patterns(['s1', 'c1', 'x1', 's2', 'k2', 'g1'], modeOneAndTwoAndThreeDouble=True)]))
    # 17: block, a saw at double speed (design 5), trap door and keys
    L.append(([
        *coins("lead", 12, 18, 2.0),
        across("s1", 26, phase=2.25, span=5.5, size=(0.8, 1.2, 0.8)),
        coin("coin30", 30),
        saw("w1", 33.5, start="Left", speed=3.0, go="goRight"),
        key("k1", 38),
        trapdoor("t1", 42, interval=4.0, waited=0.36),
        coin("coin46", 46),
        across("k2", 50, phase=2.5, span=2.4, speed=2.5, kind=moving_key, reach=1.0),
        coin("coin55", 55),
        gate("g1", 60, keys=2),
    ], [patterns(['s1', 'w1'], level5Manager=True, modelA=True)]))
    # 18: switch and saw, trap door, keys and a block
    L.append([
        *coins("lead", 10, 16, 2.0),
        switch("w1w", 22, "w1"), saw("w1", 28.0, start="Left", speed=5.0, go="goRight"),
        coin("coin27", 27),
        key("k1", 32),
        trapdoor("t1", 36, interval=3.5, waited=2.99),
        coin("coin40", 40),
        across("k2", 44, phase=1.06, span=2.4, speed=2.5, kind=moving_key, reach=1.0),
        across("s1", 48, phase=5.43, span=4.5, size=(1.0, 1.4, 0.9)),
        coin("coin51", 51),
        gate("g1", 54, keys=2),
    ])
    # 19: the upgraded windmill, a bumper and a block started in turn (mode 1-2-3) and keys
    L.append(([
        *coins("lead", 10, 16, 2.0),
        windmill("w1", 28, speed=60.0, vice=True, upgraded=100.0, name="4-windmill", start=149.0),
        key("k1", 32),
        across("b1", 36, phase=2.91, kind=bumper),
        coin("coin40", 40),
        across("s1", 44, phase=0.27, span=5.5, size=(0.8, 1.2, 0.8)),
        coin("coin47_5", 47.5),
        across("k2", 51, phase=1.83, span=2.0, speed=2.5, kind=moving_key, reach=0.8),
        coin("coin56", 56),
        gate("g1", 61, keys=2),
    ], [patterns(['w1', 'b1', 's1'], modeoneAndTwoAndThree=True)]))
    # 20: the finale: switch and saw, hammer, press and two sliding keys released in turn (route order 5)
    L.append(([
        *coins("lead", 10, 16, 2.0),
        switch("w1w", 18, "w1"), saw("w1", 26.0, start="Left", speed=6.0, go="goRight", enabled=False),
        coin("coin26_5", 26.5),
        swing("h1", 33, speed=70.0, start=43.9, falling=True, enabled=False),
        coin("coin37", 37),
        across("k2", 41, phase=1.51, span=2.4, speed=2.5, kind=moving_key, reach=1.0, enabled=False),
        coin("coin45", 45),
        press("p1", 49, pull=1.5, push=0.8, waited=0.94, enabled=False),
        coin("coin53", 53),
        across("k3", 57, phase=0.93, span=2.0, speed=2.5, kind=moving_key, reach=0.8, enabled=False),
        coin("coin61_5", 61.5),
        gate("g1", 66, keys=2),
    ], [route(['h1', 'p1', 'k3', 'k2', 'w1'], 5)]))
    return L


# The share of winning press moments (per cent, press frames 1-240 after the
# level opens, the lowest over the seeds of a level with random picks) that
# each level is designed for; vantrel-levels --check holds the levels to them.
BANDS = {
    "world1": [(80, 90), (68, 78), (57, 67), (67, 77), (56, 66), (63, 73), (52, 62), (61, 71), (50, 60), (58, 68),
               (47, 57), (55, 65), (44, 54), (52, 62), (40, 50), (49, 59), (37, 47), (45, 55), (33, 43), (42, 52),
               (30, 40), (38, 48), (26, 36), (35, 45), (23, 33), (32, 42), (20, 30), (28, 38), (15, 25), (7, 15)],
    "world2": [(37, 45), (29, 39), (22, 32), (31, 41), (23, 33), (17, 27), (25, 35), (29, 39), (21, 31), (16, 26),
               (13, 23), (15, 25), (12, 22), (10, 20), (9, 19), (8, 18), (7, 17), (5, 15), (5, 14), (5, 10)],
}


# The levels where something new enters alone, easier than the level before;
# elsewhere neighbours of a world lie at most 15 points of share apart, and
# vantrel-levels --check holds them to it.
ENTERS = {
    "world1": {1: "sliding blocks", 4: "windmills", 6: "vertical slabs", 8: "swinging hammers",
               10: "the throwing star", 12: "pressing hammers", 14: "diagonal sliders", 16: "windmills on rails",
               18: "the electric henge", 20: "pendulum hammers", 22: "the trap door", 24: "chainsaws",
               26: "spinning axes", 28: "bumpers"},
    "world2": {1: "keys and the gate", 4: "timber saws", 7: "saws from the middle and going left",
               8: "the switch", 12: "the sliding switch"},
}


def bands():
    assert len(BANDS["world1"]) == 30 and len(BANDS["world2"]) == 20, "a band for every level"
    out = {}
    for world, rows in BANDS.items():
        out[world] = []
        for i, (lo, hi) in enumerate(rows, start=1):
            band = {"level": i, "min": lo, "max": hi}
            if i in ENTERS[world]:
                band["enters"] = ENTERS[world][i]
            out[world].append(band)
    return out


def build():
    files = {}
    for world, designs in (("w1", world1()), ("w2", world2())):
        for i, d in enumerate(designs, start=1):
            obstacles, owners = (d if isinstance(d, tuple) else (d, []))
            tid = f"{world}_level{i:02d}"
            files[tid + ".json"] = {"templates": [level(tid, obstacles, owners)]}
    assert len([f for f in files if f.startswith("w1_")]) == 30, "world 1 has 30 levels"
    assert len([f for f in files if f.startswith("w2_")]) == 20, "world 2 has 20 levels"
    files["bands.json"] = bands()
    return files


def without_defaults(node):
    """A scene object less what the engine gives it unasked: a name that is its
    id, a position or a turn of zero, a scale of one."""
    out = {}
    for k, v in node.items():
        if (k == "name" and v == node.get("id")) or (k in ("position", "rotation") and v == [0, 0, 0]) \
                or (k == "scale" and v == [1, 1, 1]):
            continue
        out[k] = [without_defaults(c) for c in v] if k == "children" else v
    return out


def object_lines(node, depth):
    """An object on one line, its children below it one step in: a level file
    small to read at start-up that a designer can still edit by hand."""
    own = json.dumps({k: v for k, v in node.items() if k != "children"})
    if "children" not in node:
        return [" " * depth + own]
    lines = [" " * depth + own[:-1] + (", " if own != "{}" else "") + '"children": [']
    for i, child in enumerate(node["children"]):
        child_lines = object_lines(child, depth + 1)
        if i + 1 < len(node["children"]):
            child_lines[-1] += ","
        lines += child_lines
    return lines + [" " * depth + "]}"]


def level_text(doc):
    templates = [without_defaults(t) for t in doc["templates"]]
    lines = ['{"templates": [']
    for i, t in enumerate(templates):
        t_lines = object_lines(t, 1)
        if i + 1 < len(templates):
            t_lines[-1] += ","
        lines += t_lines
    return "\n".join(lines + ["]}"]) + "\n"


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--check", action="store_true", help="fail if content/levels/ differs from the designs")
    args = ap.parse_args()
    files = build()
    stale = []
    for name, doc in sorted(files.items()):
        text = level_text(doc) if "templates" in doc else json.dumps(doc, indent=1) + "\n"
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
        print(f"wrote {len(files) - 1} level templates and the bands to {os.path.relpath(OUT, ROOT)}/")
    return 0


if __name__ == "__main__":
    sys.exit(main())
