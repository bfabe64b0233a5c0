"""The missions of the game scene, for tools/generate_match_content.py: the definitions
(`resources(out)` writes them with the row template and the chest's animations), the mission
screen with its list, the strip of claimed missions and the chest (`mission_screen()`, under the
UI root's screens) and the manager (`scene_objects()`, right after the save manager so that it
reads its keys with the project prefix in force).

Canvas units on the 1080 x 1920 portrait reference, y up, measured from the screen's centre
inside a body that shrinks to fit a short (landscape) screen. Titles are in
content/texts/missions.json as "Mission_" + id.
"""

import ui_style as ui
from content_blocks import obj, ref, vec
from ui_windows import SCREENS

MISSION_SCREEN = SCREENS + "/MissionScreen"
BODY = MISSION_SCREEN + "/Body"
STRIP = BODY + "/Strip"
CHEST = BODY + "/Chest"
LIST = BODY + "/List"

GOLD, GOLD_EDGE = "#FFC83D", "#E09A1B"
GREEN, GREEN_EDGE = "#3CCB5A", "#249A3E"
PALE = "#E6ECF5"

# id, picture, target, coins. Goals and wins come a few per level (three rounds each), towers
# three to six per round, catches five to ten, so the first of each family takes about two
# levels and the last a few dozen. The coins stay below the level wins they take: missions and
# the chest once paid two thirds of all coins and the level win felt like small change.
MISSIONS = [
    ("Score5Goals", "MissionBall", 5, 60),
    ("Score10Goals", "MissionBall", 10, 110),
    ("Score20Goals", "MissionBall", 20, 220),
    ("Crush25Towers", "MissionTower", 25, 80),
    ("Crush50Towers", "MissionTower", 50, 160),
    ("Crush100Towers", "MissionTower", 100, 320),
    ("CatchTheBall50", "MissionCatch", 50, 80),
    ("CatchTheBall80", "MissionCatch", 80, 130),
    ("CatchTheBall100", "MissionCatch", 100, 180),
    ("WinWithOpenedGate", "MissionGate", 3, 130),
    ("WinFor60Sec", "MissionTimer", 5, 110),
    ("ClearWin", "MissionClean", 2, 160),
]
# The chest's coin prize (the upper bound is exclusive).
CHEST_COINS = (250, 451)

THRESHOLD = 5  # claims per chest: one point of the strip each
ROW_SIZE = (980, 250)
ROW_SPACING = 275
LIST_TOP = 185
STRIP_Y = 330
POINT_X0, POINT_STEP, POINT_SIZE = -420, 150, 110
CHEST_AT = (360, STRIP_Y)
CHEST_SIZE = 240
REWARD_OFFSET = (0, 330)  # the won item rises above the opened chest


def sprite(name):
    return "sprites/%s.png" % name


def definitions(out):
    for mission_id, picture, target, coins in MISSIONS:
        out.resource("Missions/" + mission_id, {"record": "MissionSystem.MissionData", "fields": {
            "id": mission_id, "icon": sprite(picture),
            "iconReward": sprite("Coin"), "iconActiveReward": sprite("Coin"),
            "iconBackgroundReward": sprite("RewardPlate"), "iconBackgroundActiveReward": sprite("RewardPlateActive"),
            "typeReward": "MONEY", "rewardCash": {"targetValue": float(target), "reward": coins}}},
            comment="A mission: its id is what the match reports; its title is Mission_%s." % mission_id)


def row_template(out):
    """One card: picture on a pale disc, the title with its progress, the bar, and on the right
    the reward plate (grey until claimable, then green with a tick) with the coins it pays."""
    card = "Card"
    reward = card + "/Reward"
    out.resource("UI/MissionRow", obj("MissionRow", components=[
        ui.rect((0.5, 1), pivot=(0.5, 1), size=ROW_SIZE), ui.canvas_group(1.0),
        ui.image("#FFFFFF00", raycast=True),
        {"type": "Button", "face": ref(card), "pressedScale": ui.PRESSED_SCALE,
         "pressedOffset": vec(*ui.PRESSED_OFFSET), "pressedTint": "#E4E4E4"},
        {"type": "MissionSystem.MissionViewUI", "header": ref(card + "/Header"), "icon": ref(card + "/Disc/Icon"),
         "bar": ref(card + "/BarBack/Bar"), "canPickUpChecks": [ref(reward + "/Check")],
         "backgroundReward": ref(reward), "iconReward": ref(reward + "/Coin"),
         "textReward": ref(reward + "/Amount")}], children=[
        obj("Shadow", components=[ui.rect((0, 0), (1, 1), position=(0, -10), size=(0, 0)), ui.image("#C9D6E8", 44)]),
        obj("Card", components=[ui.stretch(), ui.image(ui.WHITE, 44)], children=[
            obj("Disc", components=[ui.rect((0, 0.5), pivot=(0, 0.5), position=(30, 0), size=(170, 170)),
                                    ui.image(PALE, 85)], children=[
                obj("Icon", components=[ui.rect(size=(120, 120)), ui.image(ui.NAVY, sprite=sprite("MissionBall"))])]),
            # Up to two lines between the card's top and the bar, ending short of the reward plate:
            # the longer titles wrap (and shrink) rather than run under it with their count.
            ui.label("Header", value="Score 5 goals 0/5", size=50, color=ui.NAVY, align="LEFT", wrap=True,
                     lineSpacing=0.9, transform=ui.rect((0, 0.5), pivot=(0, 0.5), position=(225, 46), size=(500, 116))),
            obj("BarBack", components=[ui.rect((0, 0.5), pivot=(0, 0.5), position=(225, -48), size=(500, 40)),
                                       ui.image(PALE, 20)], children=[
                obj("Bar", components=[ui.stretch(), ui.image(GREEN, 20, fillMethod="HORIZONTAL", fillAmount=0.0)])]),
            obj("Reward", components=[ui.rect((1, 0.5), pivot=(1, 0.5), position=(-26, 0), size=(210, 200)),
                                      ui.image(ui.WHITE, 36, sprite=sprite("RewardPlate"))], children=[
                obj("Coin", components=[ui.rect((0.5, 0.5), position=(0, 30), size=(96, 96)),
                                        ui.image(ui.WHITE, sprite=sprite("Coin"))]),
                ui.label("Amount", value="100", size=52, color=ui.WHITE, outline=GOLD_EDGE,
                         transform=ui.rect((0, 0), (1, 0), pivot=(0.5, 0), position=(0, 10), size=(-20, 70))),
                obj("Check", active=False, components=[
                    ui.rect((1, 1), pivot=(0.5, 0.5), position=(-14, -14), size=(80, 80)),
                    ui.image(GREEN_EDGE, 40)], children=[
                    obj("Tick", components=[ui.rect(size=(56, 56)), ui.image(ui.WHITE, sprite=sprite("Check"))])]),
            ]),
        ]),
    ]), comment="One mission card of the mission screen's list.")


def chest_animator(out):
    """The chest's four states: at rest the lid breathes, selected it rattles, opened it stands
    up on its hinge, reset it drops shut."""
    lid = "Lid"

    def clip(length, keys, prop="rotation"):
        return {"length": length, "curves": [{"path": lid, "property": prop, "interpolation": "smooth",
                                              "keys": keys}]}
    out.resource("UI/MissionChest", {"animatorController": {
        "parameters": {"idle": {"type": "trigger"}, "select": {"type": "trigger"}, "open": {"type": "trigger"},
                       "reset": {"type": "trigger"}},
        "defaultState": "Idle",
        "states": [{"name": "Idle", "clip": "Idle"}, {"name": "Select", "clip": "Select"},
                   {"name": "Open", "clip": "Open", "loop": False}, {"name": "Reset", "clip": "Reset", "loop": False}],
        "transitions": [{"from": "*", "to": "Idle", "conditions": [{"trigger": "idle"}], "duration": 0.1},
                        {"from": "*", "to": "Select", "conditions": [{"trigger": "select"}], "duration": 0.05},
                        {"from": "*", "to": "Open", "conditions": [{"trigger": "open"}], "duration": 0.05},
                        {"from": "*", "to": "Reset", "conditions": [{"trigger": "reset"}], "duration": 0.05},
                        {"from": "Reset", "to": "Idle", "conditions": [], "duration": 0.1}],
        "clips": {
            "Idle": clip(2.0, [[0.0, 0, 0, 0], [1.0, 0, 0, 4], [2.0, 0, 0, 0]]),
            "Select": clip(0.3, [[0.0, 0, 0, 0], [0.1, 0, 0, 8], [0.2, 0, 0, -3], [0.3, 0, 0, 0]]),
            "Open": clip(0.35, [[0.0, 0, 0, 0], [0.25, 0, 0, 40], [0.35, 0, 0, 34]]),
            "Reset": clip(0.3, [[0.0, 0, 0, 34], [0.3, 0, 0, 0]]),
        }}}, comment="The mission chest's animations, driven by its triggers.")


def resources(out):
    definitions(out)
    row_template(out)
    chest_animator(out)


def strip():
    """Five numbered points on a white pill joined by a line, the chest's place at its end."""
    points = []
    for i in range(THRESHOLD):
        path = STRIP + "/Points/Point%d" % i
        points.append(obj("Point%d" % i, components=[
            ui.rect(position=(POINT_X0 + i * POINT_STEP, 0), size=(POINT_SIZE, POINT_SIZE)),
            ui.image(PALE, POINT_SIZE / 2),
            {"type": "MissionSystem.MissionProgressViewUI", "indexView": ref(path + "/Number"),
             "background": ref(path), "iconBackgroundOn": sprite("PointOn"), "iconBackgroundOff": sprite("PointOff"),
             "activeChecks": [ref(path + "/Tick")]}], children=[
            ui.label("Number", value=str(i + 1), size=56, color=ui.NAVY_SOFT, transform=ui.stretch()),
            # A green badge on the point's corner, clear of its number.
            obj("Tick", active=False, components=[ui.rect((1, 1), position=(-12, -12), size=(56, 56)),
                                                  ui.image(GREEN_EDGE, 28)], children=[
                obj("Mark", components=[ui.rect(size=(40, 40)), ui.image(ui.WHITE, sprite=sprite("Check"))])]),
        ]))
    line_from, line_to = POINT_X0, CHEST_AT[0]
    return obj("Strip", components=[ui.rect(position=(0, STRIP_Y), size=(1000, 200)), ui.canvas_group(1.0)], children=[
        obj("Pill", components=[ui.rect(position=(-70, 0), size=(860, 170)), ui.image("#FFFFFFE6", 85)]),
        obj("Line", components=[ui.rect(position=((line_from + line_to) / 2, 0), size=(line_to - line_from, 16)),
                                ui.image(PALE, 8)]),
        obj("Points", components=[ui.stretch()], children=points),
        obj("FinishLine", components=[ui.rect(position=(CHEST_AT[0], 0), size=(CHEST_SIZE + 20, CHEST_SIZE + 20)),
                                      ui.image("#FFE9A8", (CHEST_SIZE + 20) / 2), ui.canvas_group(1.0)]),
    ])


def chest():
    """The dim layer, the won item's panel and the chest itself, over everything else of the
    screen. The chest's body fills its lower part; the lid turns about its left hinge."""
    size = CHEST_SIZE
    return [
        obj("ChestBackground", components=[ui.rect((0, 0), (1, 1), size=(4000, 4000)), ui.image(ui.DIM, raycast=True),
                                           ui.canvas_group(0.0, blocksRaycasts=False)]),
        obj("RewardPanel", components=[ui.rect(size=(300, 300)), ui.canvas_group(0.0, blocksRaycasts=False)], children=[
            obj("Glow", components=[ui.stretch(), ui.image(ui.WHITE, 150)]),
            obj("Icon", components=[ui.rect(size=(220, 220)), ui.image(ui.WHITE, sprite=sprite("Gift"))]),
        ]),
        obj("Chest", components=[ui.rect(position=CHEST_AT, size=(size, size)),
                                 {"type": "Animator", "controller": "UI/MissionChest"},
                                 {"type": "MissionSystem.MissionChestAnimation",
                                  "background": ref(BODY + "/ChestBackground"), "rewardBackground": ref(BODY + "/RewardPanel"),
                                  "finishLine": ref(STRIP + "/FinishLine"), "iconReward": ref(BODY + "/RewardPanel/Icon"),
                                  "rewardSpawnOffset": vec(*REWARD_OFFSET),
                                  "shopScreen": ref(SCREENS + "/ShopScreen")}], children=[
            obj("Body", components=[ui.rect((0, 0), (1, 0), pivot=(0.5, 0), size=(0, size * 0.62)),
                                    ui.image(ui.WHITE, sprite=sprite("ChestBody"))]),
            obj("Lid", components=[ui.rect((0, 0), (1, 0), pivot=(0.06, 0.0), position=(0, size * 0.36), size=(0, size * 0.46)),
                                   ui.image(ui.WHITE, sprite=sprite("ChestLid"))]),
        ]),
    ]


def mission_screen():
    return obj("MissionScreen", active=False, components=[
        ui.stretch(), ui.canvas_group(0.0), {"type": "ScreenBackground", "sprite": "sprites/BackgroundSky.png"},
        {"type": "MissionScreen", "buttonBack": ref(BODY + "/ButtonBack")}], children=[
        obj("Body", components=[ui.rect(size=(1080, 1720)), {"type": "FitInParent", "margin": vec(0, 0)}], children=[
            obj("Banner", components=[ui.rect(position=(0, 560), size=(760, 160)), ui.image("#FFFFFFE6", 60)], children=[
                ui.label("Title", key="Missions.Title", size=90, color=ui.NAVY, transform=ui.stretch(30))]),
            obj("List", components=[ui.rect(position=(0, LIST_TOP), size=(ROW_SIZE[0], 0)),
                                    {"type": "MissionSystem.MissionViewManager", "viewTemplate": "UI/MissionRow",
                                     "rowSpacing": ROW_SPACING}]),
            strip(),
            ui.button(BODY + "/ButtonBack", size=(480, 150), transform=ui.rect(position=(0, -700), size=(480, 150)),
                      style="secondary", key="Missions.Back", icon_sprite="Home"),
            *chest(),
        ]),
        obj("Progress", components=[{"type": "MissionSystem.MissionProgressViewManager",
                                     "points": [ref(STRIP + "/Points/Point%d" % i) for i in range(THRESHOLD)],
                                     "parentPoints": ref(STRIP + "/Points"), "chestAnimation": ref(CHEST),
                                     "minRewardMoney": CHEST_COINS[0], "maxRewardMoney": CHEST_COINS[1]}]),
    ])


def main_screen_button(parent, transform):
    """The square white missions button with the checklist, in the menu's action row."""
    return ui.square_button(parent + "/ButtonMission", "Checklist", transform=transform)


def main_screen_fields(parent):
    return {"buttonMission": ref(parent + "/ButtonMission"), "missionScreen": ref(MISSION_SCREEN)}


def scene_objects():
    return [obj("MissionsManager", components=[{
        "type": "MissionSystem.MissionsManager", "missionsData": ["Missions/" + m[0] for m in MISSIONS],
        "countSameTimeMissions": 3, "countCompleteMissionsForReward": THRESHOLD}])]
