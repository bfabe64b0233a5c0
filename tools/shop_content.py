"""The shop catalogue, the reward boxes and their screens, for tools/generate_match_content.py:
`resources(out)` writes the item records, their materials and the prefabs (display ball, prize
character, coin pile, shop page, page dot), `scene_objects()` the shop manager, the three box
slots and their manager, `camera_views()` the showcase and box camera poses, `screens()` the
shop and box screens, `main_screen_children()` the box timers and tap areas on the main screen.

Icons are rendered from the models by the game itself (app/IconRenderer): rerun
`towerball --scene Game --render-icons content/sprites/Shop` (SDL_VIDEODRIVER=offscreen works)
after changing the catalogue, and commit the PNGs. The catalogue's prices climb: coin items from 250 to
3600, video items from 2 to 6 videos.
"""

import ui_style as ui
from content_blocks import obj, ref, vec

SCREENS = "UI/Screens"
MAIN_SCREEN = SCREENS + "/MainScreen"
SHOP_SCREEN = SCREENS + "/ShopScreen"
BOX_ADS_SCREEN = SCREENS + "/BoxAdsScreen"
BOX_REWARD_SCREEN = SCREENS + "/BoxRewardScreen"
EMPTY_SCREEN = SCREENS + "/BoxEmptyScreen"

BALL_PREFIX, CHARACTER_PREFIX, AREA_PREFIX = "Ball", "Character", "Area"
ICON_DIR = "sprites/Shop"
BALL_RADIUS = 0.3
# Ten minutes: the first box, won after the first level, opens free a quarter of an hour into
# play, and a steady player keeps one slot turning over every few levels.
COOLDOWN_SECONDS = 600
# A box's coins are worth two or three level wins (a video box more); half the free boxes hold
# coins, so the item prizes do not empty the catalogue long before the shop would.
REWARD_FREE = {"percentGetBall": 25, "percentGetCharacter": 25, "minGetCountMoney": 120, "maxGetCountMoney": 241}
REWARD_ADS = {"percentGetBall": 35, "percentGetCharacter": 35, "minGetCountMoney": 250, "maxGetCountMoney": 451}
# (x, z) on the player's half, inside the floor and clear of every layout's towers and of the
# player's start spot; each timer sits on the side of its box away from the towers behind it.
BOX_SLOTS = [(-3.1, -5.3), (0.0, -2.2), (3.1, -5.3)]
# Where each timer floats, from its box (metres): in front of the side boxes, above the middle one
# (in front of it stands the player). In metres, so it keeps clear on every window shape.
BOX_TIMER_OFFSETS = [(0, 0, -1.25), (0, 1.1, 0), (0, 0, -1.25)]
BOX_SIZE = 0.9
# The ball on show floats at the hip of the player's character (at the start spot, z -5), as deep
# as it stands so it reads at a ball's size beside it, a little larger than the match's ball, and
# above the grid's panel, which covers the character's feet on a phone held upright.
DISPLAY_BALL_RADIUS = BALL_RADIUS * 2.5  # the template's size: a box's prize, seen from the box view
SHOWCASE_BALL_SCALE = 1.6 / 2.5  # the shop shows it at 1.6 times the match's ball
DISPLAY_BALL_AT = (1.05, 1.0, -5.0)
# Where a wide window shows the showcase (normalised device units) and the box view.
SHOWCASE_WIDE_SHIFT, SHOWCASE_WIDE_ZOOM = (-0.5, -0.12), 0.8
ARENA_WIDE_SHIFT, ARENA_WIDE_ZOOM = (-0.5, 0.0), 1.7  # the whole arena on show, under the tabs
BOX_WIDE_SHIFT = (0.0, 0.19)
BOX_WIDE_ZOOM = 1.7
BOX_VIEW_Z = -7.9  # the box z the box camera pose is set for; it follows a box at another z
CHARACTER_PRIZE_DROP = 1.15  # half the prize figure's height: the figure stands centred in the box's frame

# The coin prices climb steeply enough that a steady player still has something to save for
# past level 60.
# (colour, pattern texture or None, price kind, price)
BALLS = [
    ("#FFFFFF", None, "MONEY", 0), ("#FF5A5F", None, "MONEY", 250), ("#3DA5FF", "Stripes", "ADS", 2),
    ("#FFC83D", None, "MONEY", 550), ("#38C172", "Dots", "MONEY", 800), ("#9B5DE5", None, "ADS", 3),
    ("#FF8C42", "Stripes", "MONEY", 1150), ("#1F2A44", "Dots", "MONEY", 1600), ("#00C2C7", "Checks", "ADS", 4),
    ("#F15BB5", "Checks", "MONEY", 2150), ("#B0B7C3", "Stripes", "MONEY", 2900), ("#222222", "Checks", "ADS", 6),
]
# (head mesh, suit colour, price kind, price)
HEADS = [
    {"primitive": "sphere", "radius": 0.16, "segments": 20},
    {"primitive": "box", "size": [0.3, 0.3, 0.3]},
    {"primitive": "capsule", "radius": 0.14, "height": 0.42},
    {"primitive": "sphere", "radius": 0.2, "segments": 20},
    {"primitive": "box", "size": [0.36, 0.24, 0.3]},
    {"primitive": "capsule", "radius": 0.17, "height": 0.36},
]
CHARACTERS = [
    (0, "#3D7BFF", "MONEY", 0), (1, "#FF5A5F", "MONEY", 350), (2, "#38C172", "ADS", 2),
    (3, "#FFC83D", "MONEY", 700), (4, "#9B5DE5", "MONEY", 1100), (5, "#FF8C42", "ADS", 3),
    (1, "#00C2C7", "MONEY", 1550), (2, "#F15BB5", "MONEY", 2000), (3, "#1F2A44", "ADS", 4),
    (4, "#8BC34A", "MONEY", 2700), (5, "#B0B7C3", "MONEY", 3600), (0, "#222222", "ADS", 6),
]
# (floor colour, gate net colour, aim colour, timer colour, price kind, price)
AREAS = [
    ("#7BC96F", "#FFFFFF", "#FFFFFF", "#FFFFFF", "MONEY", 0),
    ("#E9C46A", "#FF5A5F", "#FF5A5F", "#FFE27A", "MONEY", 900),
    ("#8ECAE6", "#1F2A44", "#1F2A44", "#FFFFFF", "ADS", 3),
    ("#B5838D", "#FFC83D", "#FFC83D", "#FFC83D", "MONEY", 2000),
    ("#6D6875", "#38C172", "#38C172", "#B8F2C4", "MONEY", 3250),
    ("#F4A261", "#9B5DE5", "#FFFFFF", "#FFFFFF", "ADS", 5),
]

CELL = (220, 250)
GRID_COLUMNS, GRID_ROWS = 4, 2
CHECK_GREEN = "#38C172"


def icon_path(prefix, index):
    return "%s/%s%d.png" % (ICON_DIR, prefix, index)


def record(kind, fields):
    return {"record": kind, "fields": fields}


def material(color, texture=None):
    settings = {"color": color}
    if texture:
        settings["texture"] = "Textures/Shop/" + texture
    return {"material": settings}


def textures(out):
    """The ball patterns: 64 x 64 tiles, white with a soft grey mark that the colour tints."""
    import os
    from generate_ui_sprites import write_png
    size = 64

    def paint(mark):
        return [[c for x in range(size) for c in ((200, 200, 200, 255) if mark(x, y) else (255, 255, 255, 255))]
                for y in range(size)]

    patterns = {
        "Stripes": paint(lambda x, y: (y // 8) % 2 == 0),
        "Dots": paint(lambda x, y: ((x % 16) - 8) ** 2 + ((y % 16) - 8) ** 2 < 20),
        "Checks": paint(lambda x, y: ((x // 16) + (y // 16)) % 2 == 0),
    }
    folder = os.path.join(out.root, "resources", "Textures", "Shop")
    os.makedirs(folder, exist_ok=True)
    for name, rows in patterns.items():
        write_png(os.path.join(folder, name + ".png"), rows, size, size)


def resources(out):
    textures(out)
    for i, (color, pattern, kind, cost) in enumerate(BALLS):
        out.resource("Materials/Shop/Ball%d" % i, material(color, pattern))
        out.resource("Shop/Balls/Ball%d" % i, record("BallItem", {
            "typeCost": kind, "cost": cost, "icon": icon_path(BALL_PREFIX, i),
            "material": "Materials/Shop/Ball%d" % i}))
    for i, (head, color, kind, cost) in enumerate(CHARACTERS):
        out.resource("Materials/Shop/Character%d" % i, material(color))
        out.resource("Shop/Characters/Character%d" % i, record("CharacterItem", {
            "typeCost": kind, "cost": cost, "icon": icon_path(CHARACTER_PREFIX, i), "head": HEADS[head],
            "material": "Materials/Shop/Character%d" % i}))
    for i, (floor, net, aim, timer, kind, cost) in enumerate(AREAS):
        # The area tints the pitch texture, so its markings and mown bands stay on every floor.
        out.resource("Materials/Shop/Floor%d" % i, {"material": {"color": floor, "texture": "Textures/Floor"}})
        out.resource("Materials/Shop/Gate%d" % i, {"material": {"color": net + "CC", "transparent": True}})
        out.resource("Shop/Areas/Area%d" % i, record("AreaItem", {
            "typeCost": kind, "cost": cost, "icon": icon_path(AREA_PREFIX, i),
            "areaMaterial": "Materials/Shop/Floor%d" % i, "gateMaterial": "Materials/Shop/Gate%d" % i,
            "background": "sprites/BackgroundSky.png", "aimColor": aim, "timerColor": timer}))
    out.resource("Materials/BoxBody", {"material": {"color": "#A0522D"}})
    out.resource("Materials/BoxBand", {"material": {"color": "#FFC83D", "emission": "#2A1E00"}})
    out.resource("Materials/BoxGlow", {"material": {"color": "#FFE27A66", "unlit": True, "transparent": True}})
    out.resource("Materials/Coin", {"material": {"color": "#FFC83D", "emission": "#3A2800"}})

    out.resource("Shop/DisplayBall", obj("DisplayBall", components=[
        {"type": "MeshRenderer", "mesh": {"primitive": "sphere", "radius": DISPLAY_BALL_RADIUS, "segments": 32},
         "materials": ["Materials/Shop/Ball0"]}]),
        comment="The ball on show in the shop and in an opened box.")
    out.resource("Shop/CoinPile", obj("CoinPile", children=[
        obj("Coin%d" % i, position=(x, 0.06 + 0.13 * layer, z), rotation=(0, 20 * i, 0), components=[
            {"type": "MeshRenderer", "mesh": {"primitive": "cylinder", "radius": 0.32, "height": 0.12,
                                              "segments": 24}, "materials": ["Materials/Coin"]}])
        for i, (x, z, layer) in enumerate([(0, 0, 0), (0.5, 0.2, 0), (-0.45, 0.25, 0), (0.1, -0.45, 0),
                                           (0.15, 0.05, 1), (-0.2, 0.1, 2), (0.3, -0.1, 2), (0, 0, 3)])]),
        comment="A box's coins prize.")
    out.resource("Shop/PrizeCharacter", prize_character(), comment="A box's character prize.")
    out.resource("UI/ShopPage", shop_page(), comment="One page of eight shop cells.")
    out.resource("UI/PagePoint", obj("PagePoint", components=[ui.rect(size=(36, 36)), ui.image("#FFFFFF80", 18)],
                                     children=[obj("Mark", active=False, components=[ui.stretch(),
                                                                                     ui.image(ui.WHITE, 18)])]),
                 comment="One page dot; its first child marks the page in view.")


def prize_character():
    """The character model alone (no rig, no control), with the parts a catalogue character
    changes."""
    import match_characters
    model = match_characters.model("PLAYER")
    return obj("PrizeCharacter", children=[model], components=[match_characters.skin()])


def box_model(index, x, z):
    half = BOX_SIZE / 2
    return obj("Box%d" % index, active=False, position=(x, half, z), rotation=(0, 45, 0), components=[{
        "type": "Box", "id": index, "defaultPositionY": half, "effect": ref("Boxes/Box%d/Glow" % index),
        "timerView": ref(MAIN_SCREEN + "/BoxSlots/Slot%d/Timer" % index),
        "buttonTap": ref(MAIN_SCREEN + "/BoxSlots/Slot%d" % index)},
        {"type": "ContactShadow", "radius": BOX_SIZE * 0.9, "strength": 0.45, "fadeHeight": 1.5}], children=[
        obj("Body", components=[{"type": "MeshRenderer", "mesh": {"primitive": "box", "size": [BOX_SIZE] * 3},
                                 "materials": ["Materials/BoxBody"]}]),
        obj("BandX", components=[{"type": "MeshRenderer",
                                  "mesh": {"primitive": "box", "size": [BOX_SIZE + 0.04, BOX_SIZE + 0.04, 0.2]},
                                  "materials": ["Materials/BoxBand"]}]),
        obj("BandZ", components=[{"type": "MeshRenderer",
                                  "mesh": {"primitive": "box", "size": [0.2, BOX_SIZE + 0.04, BOX_SIZE + 0.04]},
                                  "materials": ["Materials/BoxBand"]}]),
        obj("Lid", position=(0, half + 0.06, 0), components=[{
            "type": "MeshRenderer", "mesh": {"primitive": "box", "size": [BOX_SIZE + 0.1, 0.14, BOX_SIZE + 0.1]},
            "materials": ["Materials/BoxBand"]}]),
        obj("Glow", active=False, components=[{
            "type": "MeshRenderer", "mesh": {"primitive": "sphere", "radius": BOX_SIZE, "segments": 20},
            "materials": ["Materials/BoxGlow"], "castShadows": False, "receiveShadows": False}]),
    ])


def camera_views():
    """Showcase poses: the display ball beside the player's character, the player turned to face the
    camera, the arena from high up; and the pose that looks at a box (shifted by its x)."""
    # On a wide window the shop's grid takes the right half: the showcase moves into the left.
    # The box view's offer buttons stand under the box there: the box rises into the space above.
    showcase = [{"type": "ViewLens", "wideShift": vec(*SHOWCASE_WIDE_SHIFT), "wideZoom": SHOWCASE_WIDE_ZOOM}]
    return [
        obj("ShopBall", position=(0, 3.6, -16.0), rotation=(12, 0, 0), components=showcase),
        obj("ShopCharacter", position=(0, 3.0, -15.0), rotation=(14, 0, 0), components=showcase),
        obj("ShopArea", position=(0, 16, -14), rotation=(48, 0, 0),
            components=[{"type": "ViewLens", "wideShift": vec(*ARENA_WIDE_SHIFT), "wideZoom": ARENA_WIDE_ZOOM}]),
        obj("BoxView", position=(0, 23.0, -14.0), rotation=(33, 0, 0),
            components=[{"type": "ViewLens", "wideShift": vec(*BOX_WIDE_SHIFT), "wideZoom": BOX_WIDE_ZOOM}]),
    ]


def scene_objects(player_path, gate_goal_paths):
    boxes = [box_model(i, x, z) for i, (x, z) in enumerate(BOX_SLOTS)]
    return [
        obj("ShopManager", components=[{
            "type": "ShopManager",
            "ballData": {"cameraPosition": ref("CameraViews/ShopBall"), "savePrefix": BALL_PREFIX,
                         "items": ["Shop/Balls/Ball%d" % i for i in range(len(BALLS))]},
            "ballTemplate": "Shop/DisplayBall", "spawnPosition": vec(*DISPLAY_BALL_AT),
            "spawnScale": SHOWCASE_BALL_SCALE,
            "characterData": {"cameraPosition": ref("CameraViews/ShopCharacter"), "savePrefix": CHARACTER_PREFIX,
                              "items": ["Shop/Characters/Character%d" % i for i in range(len(CHARACTERS))]},
            "player": ref(player_path), "playerSkin": ref(player_path),
            "characterTemplate": "Shop/PrizeCharacter", "purchaseEffect": "Effects/PrizeBurst",
            "areaData": {"cameraPosition": ref("CameraViews/ShopArea"), "savePrefix": AREA_PREFIX,
                         "items": ["Shop/Areas/Area%d" % i for i in range(len(AREAS))]},
            "areaMeshes": [ref("Arena/Floor")], "gateMeshes": [ref(p) for p in gate_goal_paths],
            "background": ref("UI/Background"), "aimMaterial": "Materials/AimDot",
            "timersViews": [ref(MAIN_SCREEN + "/BoxSlots/Slot%d/Timer" % i) for i in range(len(BOX_SLOTS))],
            "cameraPosition": ref("CameraRig")}]),
        obj("Boxes", components=[{
            "type": "BoxesManager", "boxes": [ref("Boxes/Box%d" % i) for i in range(len(BOX_SLOTS))],
            "boxAdsScreen": ref(BOX_ADS_SCREEN), "emptyScreen": ref(EMPTY_SCREEN),
            "getBoxRewardScreen": ref(BOX_REWARD_SCREEN), "boxCameraPosition": ref("CameraViews/BoxView"),
            "boxViewZ": BOX_VIEW_Z, "moneyTemplate": "Shop/CoinPile", "prizeEffect": "Effects/PrizeBurst",
            "characterPrizeDrop": CHARACTER_PRIZE_DROP, "cooldownSeconds": COOLDOWN_SECONDS,
            "rewardFree": REWARD_FREE, "rewardAds": REWARD_ADS}], children=boxes),
    ]


def game_manager_fields():
    return {"boxesManager": ref("Boxes")}


# --- UI


def main_screen_children():
    """Over each box: its tap area and, above it, the timer that follows the box on screen."""
    slots = []
    for i in range(len(BOX_SLOTS)):
        path = MAIN_SCREEN + "/BoxSlots/Slot%d" % i
        slots.append(obj("Slot%d" % i, active=False, components=[
            ui.rect(size=(260, 260)), ui.image("#FFFFFF00", raycast=True),
            {"type": "Button", "face": ref(path), "pressedScale": 0.96},
            {"type": "FollowWorldPoint", "target": ref("Boxes/Box%d" % i)}], children=[
            ui.label("Timer", value="00:30:00", size=54, color=ui.WHITE, outline=ui.NAVY,
                     transform=ui.rect(size=(320, 80)), raycastTarget=False,
                     components=[{"type": "FollowWorldPoint", "target": ref("Boxes/Box%d" % i),
                                  "offset": vec(*BOX_TIMER_OFFSETS[i])}]),
        ]))
    return [obj("BoxSlots", components=[ui.stretch()], children=slots)]


def main_screen_shop_button(parent, transform):
    """The square white cart button of the menu's action row (under `parent`, placed by
    `transform`), with its red new-item badge."""
    path = parent + "/ButtonShop"
    badge = obj("IconNew", active=False, components=[
        ui.rect((1, 1), pivot=(0.5, 0.5), position=(-18, -18), size=(64, 64)), ui.image("#FF3B30", 32)], children=[
        ui.label("Mark", value="!", size=46, color=ui.WHITE, transform=ui.stretch())])
    button = ui.square_button(path, "Cart", transform=transform)
    button["children"].append(badge)
    return button, {"buttonShop": ref(path), "shopScreen": ref(SHOP_SCREEN), "iconNew": ref(path + "/IconNew")}


def screen(name, children, components, pop=False):
    look = ui.pop_animation() if pop else [ui.canvas_group(0.0)]
    return obj(name, active=False, components=[ui.stretch()] + look + components, children=children)


def shop_cell(path, index):
    column, row = index % GRID_COLUMNS, index // GRID_COLUMNS
    x = (column - (GRID_COLUMNS - 1) / 2) * (CELL[0] + 24)
    y = ((GRID_ROWS - 1) / 2 - row) * (CELL[1] + 24)
    cell = ("%s/" % path if path else "") + "Cell%d" % index
    return obj("Cell%d" % index, components=[
        ui.rect(position=(x, y), size=CELL), ui.image("#FFFFFF", 32, raycast=True),
        {"type": "Button", "face": ref(cell + "/Icon"), "pressedScale": 0.95},
        {"type": "CheckAds"},
        {"type": "ShopElement", "icon": ref(cell + "/Icon"), "costBackground": ref(cell + "/Cost"),
         "costView": ref(cell + "/Cost/Value"), "moneyIcon": ref(cell + "/Cost/Coin"),
         "adsIcon": ref(cell + "/Cost/Video"), "selected": ref(cell + "/Selected"),
         "adsNotReady": ref(cell + "/Cost/NotReady")}], children=[
        obj("Icon", components=[ui.rect(position=(0, 12), size=(196, 196)), ui.image("#FFFFFF")]),
        obj("Cost", components=[ui.rect((0.5, 0), pivot=(0.5, 0), position=(0, 8), size=(196, 64)),
                                ui.image("#1F2A44D9", 30)], children=[
            ui.icon("Coin", "Coin", 48, ui.WHITE, ui.rect((0, 0.5), pivot=(0, 0.5), position=(12, 0), size=(48, 48))),
            ui.icon("Video", "Video", 48, ui.WHITE,
                    ui.rect((0, 0.5), pivot=(0, 0.5), position=(12, 0), size=(48, 48))),
            ui.label("Value", value="0", size=44, color=ui.WHITE, align="RIGHT",
                     transform=ui.rect((0, 0), (1, 1), pivot=(1, 0.5), position=(-16, 0), size=(-80, 0))),
            # A video-priced item's plate while no video is ready: the greyed look of a video control.
            obj("NotReady", active=False, components=[ui.stretch(), ui.image("#9AA3B3D9", 30)])]),
        obj("Selected", active=False, components=[
            ui.rect((1, 1), pivot=(0.5, 0.5), position=(-16, -16), size=(72, 72)), ui.image(CHECK_GREEN, 36)],
            children=[ui.icon("Check", "Check", 48, ui.WHITE)]),
    ])


def shop_page():
    """A page as wide as the screen (the shop sets the width), the 4 x 2 grid in its middle,
    shrunk as one when the page is narrower (a tall phone) or lower (landscape) than the grid."""
    path = "ShopPage"
    grid = (GRID_COLUMNS * CELL[0] + (GRID_COLUMNS - 1) * 24, GRID_ROWS * CELL[1] + (GRID_ROWS - 1) * 24)
    return obj(path, components=[ui.rect((0, 0), (0, 1), pivot=(0, 0.5), size=(1080, 0)),
                                 {"type": "ShopGroup", "elements": [ref("Grid/Cell%d" % i) for i in range(8)]}],
               children=[obj("Grid", components=[ui.rect(size=grid), {"type": "FitInParent", "margin": vec(24, 24)}],
                             children=[shop_cell("Grid", i) for i in range(8)])])


def landscape_rect(anchor_min, anchor_max, pivot, position, size):
    """An element's second placement, taken while the window is wider than tall."""
    return {"type": "LandscapeRect", "anchorMin": vec(*anchor_min), "anchorMax": vec(*anchor_max),
            "pivot": vec(*pivot), "anchoredPosition": vec(*position), "sizeDelta": vec(*size)}


def shop_screen():
    path = SHOP_SCREEN
    tabs = []
    tab_buttons = []
    for i, sprite in enumerate(["TabBall", "Person", "TabArena"]):
        tab = "%s/Tabs/Tab%d" % (path, i)
        x = (i - 1) * 240
        tab_buttons.append(obj("Tab%d" % i, components=[
            ui.rect(position=(x, 0), size=(200, 200)), ui.image("#FFFFFF00", 48, raycast=True),
            {"type": "Button", "face": ref(tab + "/Icon"), "pressedScale": 0.95}], children=[
            ui.icon("Icon", sprite, 130, ui.WHITE)]))
        # A closed tab keeps a pale plate, so its icon reads over the sky and the dark back wall.
        tabs.append({"button": ref(tab), "icon": ref(tab + "/Icon"), "colorOn": ui.NAVY, "colorOff": "#1F2A44B3",
                     "plateOn": ui.WHITE, "plateOff": "#FFFFFF80"})
    panel = path + "/Panel"
    return screen("ShopScreen", [
        # In landscape the row moves up beside the home button, over the showcase's half.
        obj("Tabs", components=[ui.rect((0.5, 1), pivot=(0.5, 1), position=(0, -300), size=(720, 200)),
                                landscape_rect((0, 1), (0, 1), (0, 1), (210, -125), (720, 200))],
            children=tab_buttons),
        # In landscape the grid takes the right half from under the coin pill down, the showcase
        # the left half (its camera views' lens); the pages there are the column's width.
        obj("Panel", components=[ui.rect((0, 0), (1, 0.44), pivot=(0.5, 0), position=(0, 0), size=(0, 0)),
                                 landscape_rect((0.5, 0), (1, 1), (0.5, 0), (0, 0), (0, -300)),
                                 ui.image("#1F2A44B3")], children=[
            obj("Scroll", components=[ui.rect((0, 0), (1, 1), position=(0, 40), size=(0, -200)),
                                      landscape_rect((0, 0), (1, 1), (0.5, 0.5), (0, 30), (0, -60)),
                                      ui.image("#FFFFFF00", raycast=True),
                                      {"type": "ScrollRect", "content": ref(panel + "/Scroll/Content")},
                                      {"type": "ScrollViewAlign"}], children=[
                obj("Content", components=[ui.rect((0, 0), (0, 1), pivot=(0, 0.5), size=(1080, 0))])]),
            obj("Points", components=[ui.rect((0.5, 0), pivot=(0.5, 0), position=(0, 170), size=(400, 40)),
                                      landscape_rect((0.5, 0), (0.5, 0), (0.5, 0), (0, 12), (400, 40)),
                                      {"type": "PagePoints", "pointTemplate": "UI/PagePoint",
                                       "content": ref(panel + "/Scroll/Content"), "spacing": 60}]),
        ]),
        ui.square_button(path + "/ButtonBack", "Home",
                         transform=ui.rect((0, 1), pivot=(0, 1), position=(40, -150), size=(150, 150)),
                         size=(150, 150)),
    ], [{"type": "ShopScreen", "buttonBack": ref(path + "/ButtonBack"), "tabs": tabs,
         "contentParent": ref(panel + "/Scroll/Content"), "shopGroupTemplate": "UI/ShopPage",
         "countElementsInGroup": 8, "scrollViewAlign": ref(panel + "/Scroll"), "pagePoints": ref(panel + "/Points")}])


def box_ads_screen():
    path = BOX_ADS_SCREEN
    button = path + "/ButtonOpen"
    open_button = ui.button(button, transform=ui.offer_rect(),
                            style="video", key="Box.OpenForVideo", icon_sprite="Video",
                            components=[{"type": "CheckAds", "availableObjects": [ref(button + "/Edge"), ref(button + "/Face")],
                                         "notAvailableObjects": [ref(button + "/NotReady")]}])
    # Grey in the violet one's place while no video is ready, as the lose screen's offer is.
    grey = ui.button(button + "/NotReady", transform=ui.stretch(), style="unavailable", key="Box.OpenForVideo",
                     icon_sprite="Video")
    open_button["children"].append(obj("NotReady", active=False, components=[ui.stretch()], children=grey["children"]))
    return screen("BoxAdsScreen", [
        obj("Banner", components=[ui.rect((0.5, 0.76), size=(980, 230)), ui.image("#FFFFFFE6", 60), ui.fit_width()],
            children=[
            ui.label("Title", key="Box.Locked", size=80, color=ui.NAVY, transform=ui.stretch(40))]),
        open_button,
        ui.text_button(path + "/ButtonNoThanks", key="Box.NoThanks", transform=ui.way_out_rect()),
    ], [{"type": "BoxAdsScreen", "buttonOpen": ref(path + "/ButtonOpen"),
         "buttonNoThanks": ref(path + "/ButtonNoThanks"), "checkAds": ref(path + "/ButtonOpen")}], pop=True)


def box_reward_screen():
    path = BOX_REWARD_SCREEN
    # The title and the prize's own line above the prize, which stands in the middle of the screen.
    return screen("BoxRewardScreen", [
        obj("Banner", components=[ui.rect((0.5, 0.8), size=(980, 300)), ui.image("#FFFFFFE6", 60), ui.fit_width()],
            children=[
            ui.label("Title", key="Box.Reward", size=72, color=ui.NAVY,
                     transform=ui.rect((0, 1), (1, 1), pivot=(0.5, 1), position=(0, -30), size=(-80, 110))),
            ui.label("Prize", value="", size=80, color="#FFC83D", outline="#B8770F",
                     transform=ui.rect((0, 0), (1, 0), pivot=(0.5, 0), position=(0, 40), size=(-80, 120)))]),
        ui.button(path + "/ButtonGet", transform=ui.rect((0.5, 0.17), size=ui.MAIN_BUTTON), style="primary",
                  key="Box.Get"),
    ], [{"type": "BoxRewardScreen", "buttonGet": ref(path + "/ButtonGet"), "prizeView": ref(path + "/Banner/Prize")}],
        pop=True)


def screens():
    return [shop_screen(), box_ads_screen(), box_reward_screen(), screen("BoxEmptyScreen", [], [])]
