"""The characters of the match for tools/generate_match_content.py: the player's character in the
game scene, the bot template and the bots of every enemy layout, the goalkeepers, and the small
resources they use (aim dot, kick puff, super-mode bar materials).

Every character is one rig: a dynamic body locked to the floor plane, a capsule, the movement, the
animation pair, the nested visual model in its team's colour and a pickup trigger in front. Only
the controller (player input, bot, goalkeeper) and the catch judge differ.
The reasons behind the numbers are in content/README.md.
"""

import json
import math
import os

from content_blocks import instance, obj, ref, renderer, vec

# --- the rig
MASS = 60.0
CAPSULE_RADIUS = 0.35
CAPSULE_HEIGHT = 1.6
CONTACT_SHADOW_RADIUS = 0.6  # metres: a little past the feet of the larger characters
# Rigidbody locks: FREEZE_POSITION_Y | FREEZE_ROTATION_X | FREEZE_ROTATION_Z (engine/physics/Rigidbody.h).
FLOOR_LOCKS = 4 | 16 | 64

# The pickup trigger sits a little ahead of the body at the ball's height; its sphere reaches from
# the body's front to well past the carried ball, which rides one unit ahead of the trigger.
TRIGGER_AHEAD = 0.3
TRIGGER_RADIUS = 0.9
TRIGGER_CENTRE_AHEAD = 0.9
# Bots and goalkeepers reach less far than the player: with the player's reach they stood in the
# path of nearly every throw and the rallies never ended.
NPC_TRIGGER_RADIUS = 0.75
NPC_TRIGGER_CENTRE_AHEAD = 0.75
CARRY_DISTANCE = 1.0

# The player keeps the movement's own gain and ceiling: it follows the finger's displacement, so
# the ceiling only limits how fast a quick swipe is caught up with.
PLAYER_SPEED = 10.0
PLAYER_MAX_SPEED = 30.0

# Aim line: one dot per 1.2 units of the longest line, which reaches past the centre line into
# the enemy half from anywhere in the player's half.
AIM_DOTS = 10
AIM_LENGTH = 12.0
AIM_STOP_LAYERS = ["Wall", "Tower", "Obstacle", "Gate"]

# Super-mode bar on the floor behind the character, where the camera sees it past the body.
BAR_LENGTH = 1.0
BAR_DEPTH = 0.14
BAR_BEHIND = 0.55  # behind the root

MODEL_PREFAB = "Characters/CharacterModel"
MODEL_BODY_MATERIAL = "Materials/CharacterBody"  # replaced by the team's; the skin and eyes stay
ANIMATIONS = "Animations/Character"
PUSH_EFFECT = "Effects/PushBall"
AIM_DOT = "Characters/AimDot"
AIM_END = "Characters/AimEnd"
TEAM_MATERIAL = {"PLAYER": "Materials/TowerPlayer", "ENEMY": "Materials/TowerEnemy"}

# --- bots (enemy field players): they attack the player's half
BOT_STUN = 2.0
BOT_RANDOM_THROW_Z = -5.5  # the random throw lands in front of the player's gate
BOT_RANDOM_THROW_X = 3.5
BOT_MARGIN_X = 4.1  # floor half width minus the capsule radius and a little air
BOT_MIN_Z = 0.8  # off the centre line, so a bot never stands in the player's half
BOT_MAX_Z = 6.3  # off the gate line and out of the goalkeepers' patrol
# Easiest (layout 0) and hardest (layout 29) bot; the values in between follow the layout index,
# as its fraction of the last raised to SKILL_CURVE.
SKILL_CURVE = 0.7
BOT_EASY = {"errorChance": 70, "aimError": (2.5, 1.5), "speed": 4.0, "maxSpeed": 8.0,
            "percentRandomDirection": 20, "minAimTime": 0.3, "maxAimTime": 1.0, "stunDuration": 2.0}
BOT_HARD = {"errorChance": 5, "aimError": (0.25, 0.15), "speed": 9.0, "maxSpeed": 24.0,
            "percentRandomDirection": 0, "minAimTime": 0.12, "maxAimTime": 0.3, "stunDuration": 1.0}

# --- goalkeepers: (z of the patrol line, yaw, tag, reach, speed, max speed)
GOALKEEPERS = {
    "PLAYER": [(-7.1, 0.0, "Player", 2.6, 4.0, 5.0)],
    "ENEMY": [(7.1, 180.0, "Enemy", 2.6, 4.0, 5.0), (6.6, 180.0, "Enemy", 3.4, 5.0, 7.0)],
}
KEEPER_STUN = 2.5
# A knocked-out bot or keeper lies on its back from its feet (a little ahead of the root) to the
# top of its head about 1.9 m behind it: the lying capsule covers that, on a layer the ball
# passes through, and must not lie through the walls, gates or towers (it slides forwards instead).
FALLEN_LAYER = "Fallen"
FALLEN_CENTRE_BEHIND = 0.8
FALLEN_LENGTH = 2.2
FALLEN_CLEAR_LAYERS = ["Wall", "Gate", "Tower"]
KEEPER_AIM_ERROR = (1.2, 0.8)
KEEPER_LOOP_DEPTH = 0.5  # the loop bulges this far towards the field between the two ends


def layer_bits(project_file, names):
    with open(project_file, encoding="utf-8") as f:
        layers = json.load(f)["layers"]
    return sum(1 << layers.index(name) for name in names)


def lerp(a, b, t):
    return a + (b - a) * t


# ----------------------------------------------------------------------------------------------
# Small resources.


def resources(out, material):
    material("AimDot", "#FFFFFF", unlit=True)
    material("AimOutline", "#1F2A3C", unlit=True)
    material("AimEnd", "#FFD23F", unlit=True)
    material("BarBack", "#1F2A3C", unlit=True)
    material("BarFill", "#FFD23F", unlit=True)
    # A white dot on a dark rim reads on the light floor and on the coloured markings alike.
    disc = lambda radius, height, material: renderer(
        {"primitive": "cylinder", "radius": radius, "height": height, "segments": 16}, [material],
        cast_shadows=False, receive_shadows=False)
    out.resource(AIM_DOT, obj("AimDot", children=[
        obj("Rim", position=(0, 0.02, 0), components=[disc(0.17, 0.02, "Materials/AimOutline")]),
        obj("Dot", position=(0, 0.035, 0), components=[disc(0.12, 0.02, "Materials/AimDot")])]),
        comment="One dot of the aim line; the line puts it at floor height.")
    out.resource(AIM_END, obj("AimEnd", children=[
        obj("Rim", position=(0, 0.02, 0), components=[disc(0.36, 0.02, "Materials/AimOutline")]),
        obj("Ring", position=(0, 0.03, 0), components=[disc(0.3, 0.02, "Materials/AimEnd")]),
        obj("Hole", position=(0, 0.04, 0), components=[disc(0.18, 0.02, "Materials/AimOutline")]),
        obj("Centre", position=(0, 0.05, 0), components=[disc(0.09, 0.02, "Materials/AimDot")])]),
        comment="Where the aim line ends: the point the ball will reach first.")
    # The kick: a short burst along the kick (the trigger spawns it tilted by -90 about x, so the
    # cone's axis leans forward and up); the trigger paints it in the kicker's colour.
    out.resource(PUSH_EFFECT, obj("PushBall", components=[{
        "type": "ParticleSystem", "duration": 0.3, "looping": False, "rateOverTime": 0,
        "bursts": [{"time": 0, "count": 12}], "startLifetime": [0.2, 0.4], "startSpeed": [2.0, 3.5],
        "startSize": [0.12, 0.22], "shape": "CONE", "shapeAngle": 35, "shapeRadius": 0.15,
        "sizeOverLifetimeEnd": 0.4, "colorOverLifetimeEnd": "#FFFFFF00", "material": "Materials/Dust"}]))


# ----------------------------------------------------------------------------------------------
# The rig.


def side_ring(side, own=False):
    """The ring on the floor in the side's live tower colour: a suit from the shop may be any
    colour, the ring always tells the side. The player's own is wider, rimmed in white and
    filled, so it stands apart from a goalkeeper of its side; the others have a dark rim that
    keeps them readable on a floor of their colour."""
    if own:
        return {"type": "SideRing", "material": TEAM_MATERIAL[side], "radius": 0.78, "width": 0.18,
                "rimColor": "#FFFFFF", "rimWidth": 0.06, "fill": 0.35}
    return {"type": "SideRing", "material": TEAM_MATERIAL[side], "radius": 0.7, "width": 0.13,
            "rimColor": "#1F2A44A0", "rimWidth": 0.035, "fill": 0}


def rig_components(move, ring):
    return [
        {"type": "Rigidbody", "mass": MASS, "drag": 0, "angularDrag": 0.05, "useGravity": False,
         "constraints": FLOOR_LOCKS},
        {"type": "CapsuleCollider", "center": vec(0, CAPSULE_HEIGHT / 2, 0), "radius": CAPSULE_RADIUS,
         "height": CAPSULE_HEIGHT},
        move,
        {"type": "Animator", "controller": ANIMATIONS, "speed": 1},
        # Grounds the feet; it fades as the character is thrown up.
        {"type": "ContactShadow", "radius": CONTACT_SHADOW_RADIUS, "strength": 0.55, "fadeHeight": 1.2},
        ring,
    ]


def body_parts(content_root):
    """Paths (below the model's root) of the model's renderers that wear the body material, read
    from the model prefab so that a reworked rig keeps its team colours."""
    path = os.path.join(content_root, "resources", MODEL_PREFAB + ".json")
    with open(path, encoding="utf-8") as f:
        text = "".join(line for line in f if not line.lstrip().startswith("//"))
    found = []

    def walk(node, prefix):
        for c in node.get("components", []):
            if c.get("type") == "MeshRenderer" and MODEL_BODY_MATERIAL in c.get("materials", []):
                found.append((prefix, [m for m in c["materials"]]))
        for child in node.get("children", []):
            walk(child, (prefix + "/" if prefix else "") + child["name"])

    walk(json.loads(text), "")
    if not found:
        raise SystemExit("generate_match_content: %s has no part in %s" % (MODEL_PREFAB, MODEL_BODY_MATERIAL))
    return found


BODY_PARTS = []  # (path, materials) of the model's body renderers; set by use_model()


def use_model(content_root):
    BODY_PARTS[:] = body_parts(content_root)


MODEL_SCALE = 1.3  # drawn bigger than its capsule so a player finds it at a glance on a phone


def model(side):
    o = instance(MODEL_PREFAB, "Model", overrides={
        path + ":MeshRenderer": {"materials": [TEAM_MATERIAL[side] if m == MODEL_BODY_MATERIAL else m
                                               for m in materials]}
        for path, materials in BODY_PARTS})
    o["scale"] = vec(MODEL_SCALE, MODEL_SCALE, MODEL_SCALE)
    return o


def skin(root=""):
    """The parts a catalogue character changes: the face takes its head mesh, the suit its
    material. `root` is the character's path in a scene, empty in its own prefab."""
    model = (root + "/" if root else "") + "Model/"
    return {"type": "CharacterSkin", "head": ref(model + "Hips/Head/Face"),
            "body": [ref(model + path) for path, _ in BODY_PARTS]}


def trigger(ball_radius, take_ball, judge, children=None, tag=None, radius=TRIGGER_RADIUS,
            centre=TRIGGER_CENTRE_AHEAD):
    """The pickup trigger: a sphere ahead of the body that holds the carried ball's spot. The
    player's carries the tag "Player": a ball tied to it turns to the player's side."""
    carried = CARRY_DISTANCE - centre
    assert abs(carried) < radius - ball_radius, "the carried ball must sit inside the trigger"
    assert TRIGGER_AHEAD + centre - radius <= CAPSULE_RADIUS, "gap in front of the body"
    return obj("TakeBall", tag=tag, layer="Trigger", position=(0, ball_radius, TRIGGER_AHEAD), components=[
        {"type": "SphereCollider", "isTrigger": True, "center": vec(0, 0, centre), "radius": radius},
        dict({"type": "TakeBall"}, **take_ball, pushBallEffect=PUSH_EFFECT),
        judge], children=children)


def super_bar(root_path):
    """The super-mode bar: `Bar` is the pivot at the left end, its fill mesh to the right, so the
    fill grows with Bar's x scale; its parent is kept on the floor under the trigger."""
    z = -(TRIGGER_AHEAD + BAR_BEHIND)
    # A rounded track with a rim and the fill in the player's colour, lying on the floor.
    return obj("SuperBar", children=[
        obj("Back", position=(0, 0.02, z), components=[
            renderer({"primitive": "capsule", "radius": BAR_DEPTH / 2 + 0.04, "height": BAR_LENGTH + 0.08 + BAR_DEPTH,
                      "axis": "X", "segments": 12}, ["Materials/BarBack"], cast_shadows=False,
                     receive_shadows=False)], scale=(1, 0.25, 1)),
        # Full: a flame burns at the gauge's end, the ball's next throw will burn.
        obj("Flame", active=False, position=(BAR_LENGTH / 2 + 0.12, 0.05, z), components=[
            renderer({"primitive": "sphere", "radius": 0.13, "segments": 12}, ["Materials/FireGlow"],
                     cast_shadows=False, receive_shadows=False),
            {"type": "ParticleSystem", "looping": True, "rateOverTime": 30, "startLifetime": [0.25, 0.45],
             "startSpeed": [0.4, 0.9], "startSize": [0.16, 0.28], "gravityModifier": -0.8, "shape": "SPHERE",
             "shapeRadius": 0.06, "colorOverLifetimeStart": "#FFF0A0", "colorOverLifetimeEnd": "#FF2A0000",
             "sizeOverLifetimeEnd": 0.2, "material": "Materials/Fire"}]),
        obj("Bar", position=(-BAR_LENGTH / 2, 0.05, z), children=[
            obj("Fill", position=(BAR_LENGTH / 2, 0, 0), scale=(1, 0.35, 1), components=[
                renderer({"primitive": "capsule", "radius": BAR_DEPTH / 2, "height": BAR_LENGTH, "axis": "X",
                          "segments": 12}, ["Materials/TowerPlayer"], cast_shadows=False,
                         receive_shadows=False)])]),
    ]), root_path + "/TakeBall/SuperBar/Bar"


def player_character(start, ball_radius, input_panel, project_file):
    """The player's character for the game scene, standing on its half's start spot."""
    root = "PlayerCharacter"
    bar, bar_path = super_bar(root)
    return obj(root, tag="Player", layer="Character", position=(start[0], 0, start[1]), components=rig_components(
        {"type": "CharacterMove", "speed": PLAYER_SPEED, "maxSpeed": PLAYER_MAX_SPEED,
         "animationController": ref(root)}, side_ring("PLAYER", own=True)) + [
        {"type": "AnimationController", "isPlayAudio": True},
        {"type": "ViewTargetLine", "sphereTemplate": AIM_DOT, "countSpawnSpheres": AIM_DOTS, "length": AIM_LENGTH,
         "fade": 0.45, "endTemplate": AIM_END,
         "mask": layer_bits(project_file, AIM_STOP_LAYERS)}, skin(root)], children=[
        model("PLAYER"),
        trigger(ball_radius, {"control": ref(input_panel), "ballController": ref(root + "/TakeBall"),
                              "animationController": ref(root)},
                {"type": "PlayerBallController", "bar": ref(bar_path),
                 "fullMark": ref(bar_path.rsplit("/", 1)[0] + "/Flame")}, children=[bar], tag="Player"),
    ])


def fallen_body():
    project = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "content", "project.json")
    with open(project, encoding="utf-8") as f:
        layers = json.load(f)["layers"]
    return {"fallenLayer": layers.index(FALLEN_LAYER), "fallenCenter": vec(0, 0, -FALLEN_CENTRE_BEHIND),
            "fallenHeight": FALLEN_LENGTH, "fallenClearMask": layer_bits(project, FALLEN_CLEAR_LAYERS)}


def npc(name, side, tag, move, controller, ball_radius, position=None, rotation=None):
    """A computer-driven character (bot or goalkeeper): the controller on the root is the
    trigger's aiming handler, the bots' catch judge sits on the trigger."""
    controller = dict(controller, **fallen_body())
    return obj(name, tag=tag, layer="Character", position=position, rotation=rotation,
               components=rig_components(dict({"type": "CharacterMove"}, **move, animationController=ref("")),
                                         side_ring(side)) + [
                   {"type": "AnimationController", "isPlayAudio": False}, controller, skin()],
               children=[model(side), trigger(ball_radius, {"control": ref(""), "ballController": ref("TakeBall"),
                                                            "animationController": ref("")},
                                              {"type": "BotBallController"}, radius=NPC_TRIGGER_RADIUS,
                                              centre=NPC_TRIGGER_CENTRE_AHEAD)])


# ----------------------------------------------------------------------------------------------
# Bots.


def bot_throw():
    return {"randomPositionY": BOT_RANDOM_THROW_Z, "minRandomPositionX": -BOT_RANDOM_THROW_X,
            "maxRandomPositionX": BOT_RANDOM_THROW_X}


def bot_prefab(out, ball_radius):
    easy = BOT_EASY
    out.resource("Characters/Bot", npc("Bot", "ENEMY", "Enemy", {"speed": easy["speed"], "maxSpeed": easy["maxSpeed"]},
                                       dict({"type": "BotInput", "stunDuration": BOT_STUN,
                                             "leftBorder": -2.0, "rightBorder": 2.0, "downBorder": 2.0,
                                             "upBorder": 5.0, "errorChance": easy["errorChance"],
                                             "aimError": vec(*easy["aimError"])}, **bot_throw(),
                                            botTakeBall=ref("TakeBall"), animationController=ref("")),
                                       ball_radius, rotation=(0, 180, 0)),
                 comment="An enemy field player; each layout places its bots with their own rectangle and skill.")


def bot_rectangles(index, count):
    """(left, right, down, up) per bot. One bot guards the middle, wider as the levels grow; two
    split the half into left and right; a third takes the front strip in front of the other two."""
    t = index / 29.0
    if count == 1:
        half = min(2.4 + 1.6 * t, BOT_MARGIN_X)
        return [(-half, half, 1.4, min(5.2 + 1.0 * t, BOT_MAX_Z))]
    if count == 2:
        return [(-BOT_MARGIN_X, -0.3, 1.0, BOT_MAX_Z), (0.3, BOT_MARGIN_X, 1.0, BOT_MAX_Z)]
    return [(-BOT_MARGIN_X, -0.3, 3.2, BOT_MAX_Z), (0.3, BOT_MARGIN_X, 3.2, BOT_MAX_Z), (-2.6, 2.6, BOT_MIN_Z, 3.0)]


def bot_count(index):
    level, sublevel = divmod(index, 3)
    if level <= 2:
        return 1
    return 3 if level >= 7 else 2


def bot_skill(index):
    # Skill grows faster than the layout index: the last levels' bots are near their best.
    return skill_at((index / 29.0) ** SKILL_CURVE)


def skill_at(t):
    """The bot settings at t between the easy (0) and the hard (1) bot; past 1 the hard bot's
    settings are pushed further, within floors that keep it a bot a person can beat."""
    e, h = BOT_EASY, BOT_HARD

    def at(key, low, i=None):
        a, b = (e[key], h[key]) if i is None else (e[key][i], h[key][i])
        return max(low, lerp(a, b, t))

    return {"errorChance": int(round(at("errorChance", 0.0))),
            "aimError": (round(at("aimError", 0.1, 0), 2), round(at("aimError", 0.05, 1), 2)),
            "speed": round(lerp(e["speed"], h["speed"], t), 2),
            "maxSpeed": round(lerp(e["maxSpeed"], h["maxSpeed"], t), 1),
            "percentRandomDirection": int(round(at("percentRandomDirection", 0.0))),
            "minAimTime": round(at("minAimTime", 0.08), 2),
            "maxAimTime": round(at("maxAimTime", 0.2), 2),
            "stunDuration": round(at("stunDuration", 0.7), 2)}


def spawn_point(box, blocked):
    """The free point of the rectangle nearest its centre: clear of every blocked box by the body's
    radius and a little air."""
    left, right, down, up = box
    cx, cz = (left + right) / 2, (down + up) / 2
    clearance = CAPSULE_RADIUS + 0.25
    candidates = []
    steps = 24
    for i in range(steps + 1):
        for j in range(steps + 1):
            x = left + (right - left) * i / steps
            z = down + (up - down) * j / steps
            candidates.append((math.hypot(x - cx, z - cz), x, z))
    for _, x, z in sorted(candidates):
        if all(x < b[0] - clearance or x > b[1] + clearance or z < b[2] - clearance or z > b[3] + clearance
               for b in blocked):
            return round(x, 2), round(z, 2)
    return None


def check_bots(name, boxes, half_width, half_length):
    problems = []
    for n, (left, right, down, up) in enumerate(boxes):
        if not (-half_width + CAPSULE_RADIUS <= left < right <= half_width - CAPSULE_RADIUS):
            problems.append("%s: bot %d's rectangle leaves the floor across" % (name, n))
        if not (0.0 < down < up <= half_length - 1.5):
            problems.append("%s: bot %d's rectangle is not inside the enemy half, off the gate line" % (name, n))
    if len(boxes) > 1 and all(boxes[0] == b for b in boxes[1:]):
        problems.append("%s: the bots share one rectangle" % name)
    return problems


def bot_templates(index, blocked, half_width, half_length, count=None, skill_scale=None):
    """Layout templates (resource name, document) of the bots of enemy layout `index`, and the
    problems found with them. `count` and `skill_scale` (0 = the easy bot, 1 = the hard one) come
    from the difficulty model for its layouts; the opening's follow from the index."""
    count = bot_count(index) if count is None else count
    boxes = bot_rectangles(index, count)
    name = "ENEMY %d" % index
    problems = check_bots(name, boxes, half_width, half_length)
    skill = bot_skill(index) if skill_scale is None else skill_at(skill_scale)
    documents = []
    for n, box in enumerate(boxes):
        point = spawn_point(box, blocked)
        if point is None:
            problems.append("%s: no free spawn spot in bot %d's rectangle" % (name, n))
            continue
        left, right, down, up = box
        documents.append(("Bot%d" % n, instance("Characters/Bot", "Bot%d" % n, position=(point[0], 0, point[1]),
                                                rotation=(0, 180, 0), overrides={
            "CharacterMove": {"speed": skill["speed"], "maxSpeed": skill["maxSpeed"]},
            "BotInput": dict({"leftBorder": round(left, 2), "rightBorder": round(right, 2),
                              "downBorder": round(down, 2), "upBorder": round(up, 2),
                              "errorChance": skill["errorChance"], "aimError": vec(*skill["aimError"]),
                              "percentRandomDirection": skill["percentRandomDirection"],
                              "minAimTime": skill["minAimTime"], "maxAimTime": skill["maxAimTime"],
                              "stunDuration": skill["stunDuration"]},
                             **bot_throw())})))
    return documents, problems, skill


# ----------------------------------------------------------------------------------------------
# Goalkeepers.


def goalkeepers(out, ball_radius):
    for side, entries in GOALKEEPERS.items():
        towards_field = -1.0 if side == "ENEMY" else 1.0
        throw_z = -BOT_RANDOM_THROW_Z if side == "PLAYER" else BOT_RANDOM_THROW_Z
        for index, (z, yaw, tag, reach, speed, max_speed) in enumerate(entries):
            bulge = z + towards_field * KEEPER_LOOP_DEPTH
            points = [vec(-reach, z), vec(0, bulge), vec(reach, z), vec(0, bulge)]
            out.resource("Goalkeepers/%s/Goalkeeper%d" % (side, index), npc(
                "Goalkeeper%s%d" % (side.capitalize(), index), side, tag, {"speed": speed, "maxSpeed": max_speed},
                {"type": "GoalkeeperInput", "points": points, "stunDuration": KEEPER_STUN,
                 "aimError": vec(*KEEPER_AIM_ERROR), "randomPositionY": throw_z,
                 "minRandomPositionX": -BOT_RANDOM_THROW_X, "maxRandomPositionX": BOT_RANDOM_THROW_X,
                 "botTakeBall": ref("TakeBall")},
                ball_radius, position=(0, 0, z), rotation=(0, yaw, 0)),
                comment="Patrols the gate mouth in a loop, left, centre, right, centre; placed where it stands.")


def project_file(root):
    return os.path.join(root, "content", "project.json")
