"""The reward windows of the game scene, for tools/ui_windows.py: the daily roulette, the
coins-for-a-video window of the top bar's "+" and the five-star rating window; plus the start
reward and the rating manager objects.

The wheel's sectors live here only: `SECTORS` gives the roulette its prizes, and
tools/generate_ui_sprites.py draws the wheel (content/sprites/Wheel.png) from the same list, so the
picture and the prizes cannot drift apart. The code pays sector k while the wheel's turn about z
(counter-clockwise, degrees) lies in [k * 360 / n, (k + 1) * 360 / n); the pointer sits at the top,
so on the unturned wheel sector k spans the angles k * 360 / n .. (k + 1) * 360 / n measured
clockwise from the top. Its prize label is placed at the middle of that span, upright when it is
under the pointer.
"""

import math

import ui_style as ui
from content_blocks import obj, ref

WINDOWS = "UI/Windows"
ROULETTE_WINDOW = WINDOWS + "/RouletteWindow"
GET_MONEY_WINDOW = WINDOWS + "/GetMoneyWindow"
RATE_WINDOW = WINDOWS + "/AndroidRateWindow"
# The roulette's coins, over the windows (so they fly in front of the wheel) and outside the window
# (so that closing it mid-flight still lands and credits them).
ROULETTE_COINS = "UI/RouletteCoins"

# Coins per sector, in the wheel's angular order. The day's free spin pays 1 in 8 of each; the
# top prize is a few levels' wins.
SECTORS = [50, 100, 25, 200, 50, 150, 25, 500]
# Sector faces, repeating round the wheel: gold, sky, green, violet.
SECTOR_COLORS = ["#FFC83D", "#4FB3FF", "#3CCB5A", "#8E5CF7"]

WHEEL_DIAMETER = 700
# Prize labels at this fraction of the radius from the hub.
LABEL_RADIUS = 0.66
GOLD, GOLD_EDGE = "#FFC83D", "#E09A1B"
GET_MONEY_REWARD = 300
# The rating prompt: after these levels, and after every level divisible by the divider.
RATE_LEVELS = [2, 5]
RATE_DIVIDER = 10


def sector_label_angle(k):
    """Clockwise degrees from the top of sector k's middle on the unturned wheel."""
    return (k + 0.5) * 360.0 / len(SECTORS)


def coin_pill():
    """A window's own coin counter over the dim layer, where the top bar's pill is and of its size:
    coin icon and balance on white, with its "+N" sliding out under it."""
    pill_size = (400, 116)
    return obj("MoneyView", components=[ui.rect((1, 1), pivot=(1, 1), position=(-40, -167), size=pill_size)],
               children=[
                   obj("Added", active=False, components=[
                       ui.rect((0.5, 1), pivot=(0.5, 0.5), position=(0, -58), size=(300, 90)),
                       ui.text_component("+0", 60, GOLD, outline=GOLD_EDGE)]),
                   obj("PillShadow", components=[ui.rect((0, 0), (1, 1), position=(0, -8), size=(0, 0)),
                                                 ui.image("#C9D6E8", pill_size[1] / 2)]),
                   obj("Pill", components=[ui.stretch(), ui.image(ui.WHITE, pill_size[1] / 2)], children=[
                       ui.icon("Coin", "Coin", 100, ui.WHITE, ui.rect((0, 0.5), position=(62, 0), size=(100, 100))),
                       ui.label("Balance", value="100", size=64, color=ui.NAVY,
                                transform=ui.rect((0, 0), (1, 1), position=(-2, 0), size=(-240, 0))),
                   ]),
               ])


def wheel(path):
    """The wheel (turned by the roulette) with its prize labels, the hub and the pointer."""
    radius = WHEEL_DIAMETER / 2
    labels = []
    for k, coins in enumerate(SECTORS):
        angle = math.radians(sector_label_angle(k))
        x, y = radius * LABEL_RADIUS * math.sin(angle), radius * LABEL_RADIUS * math.cos(angle)
        labels.append(obj("Prize%d" % k, rotation=(0, 0, -sector_label_angle(k)), components=[
            ui.rect(position=(round(x, 2), round(y, 2)), size=(200, 90)),
            ui.text_component(str(coins), 64, ui.WHITE, outline=ui.NAVY)]))
    return [
        obj("WheelShadow", components=[ui.rect(position=(0, -12), size=(WHEEL_DIAMETER, WHEEL_DIAMETER)),
                                       ui.image("#1F2A4433", WHEEL_DIAMETER / 2)]),
        obj("Wheel", components=[ui.rect(size=(WHEEL_DIAMETER, WHEEL_DIAMETER)),
                                 ui.image(ui.WHITE, sprite="sprites/Wheel.png")], children=labels),
        obj("Hub", components=[ui.rect(size=(150, 150)), ui.image(GOLD_EDGE, 75)], children=[
            obj("Face", components=[ui.rect(size=(124, 124)), ui.image(GOLD, 62)], children=[
                ui.icon("Coin", "Coin", 96, ui.WHITE, ui.rect(size=(96, 96)))])]),
        obj("Pointer", components=[ui.rect((0.5, 0.5), pivot=(0.5, 1), position=(0, radius + 40), size=(110, 120)),
                                   ui.image(ui.WHITE, sprite="sprites/Pointer.png")]),
    ]


def spin_button(path, transform):
    """One touch target with two looks: green while the spin is free, violet with the video icon
    for a video spin (grey while no video is ready)."""
    free = ui.button(path + "/Looks/Free", style="primary", key="Roulette.Spin", icon_sprite="Play")
    video = ui.button(path + "/Looks/Ads", style="video", key="Roulette.Spin", icon_sprite="Video")
    grey = ui.button(path + "/Looks/Ads/NotReady", style="unavailable", key="Roulette.Spin", icon_sprite="Video")
    name = path.rsplit("/", 1)[-1]
    return obj(name, components=[
        transform, ui.image("#FFFFFF00", raycast=True),
        {"type": "Button", "face": ref(path + "/Looks"), "pressedScale": ui.PRESSED_SCALE,
         "pressedOffset": [0, -8], "pressedTint": "#E4E4E4"}], children=[
        obj("Looks", components=[ui.stretch()], children=[
            obj("Free", components=[ui.stretch()], children=free["children"]),
            obj("Ads", active=False, components=[ui.stretch()], children=video["children"] + [
                obj("NotReady", active=False, components=[ui.stretch()], children=grey["children"])]),
        ]),
    ])


def roulette_window():
    path = ROULETTE_WINDOW
    panel = path + "/Body/Panel"
    height = 1150
    spin = panel + "/ButtonSpin"
    spin_y = -height / 2 + 150
    content = [
        obj("WheelPlace", components=[ui.rect(position=(0, 90), size=(WHEEL_DIAMETER, WHEEL_DIAMETER))],
            children=wheel(panel + "/WheelPlace")),
        spin_button(spin, ui.rect(position=(0, spin_y), size=ui.MAIN_BUTTON)),
        # Shown while the spin is free: a gold "free" tag, tilted, on the spin button's corner.
        obj("FreeTag", rotation=(0, 0, -8), components=[
            ui.rect(position=(ui.MAIN_BUTTON[0] / 2 - 40, spin_y + ui.MAIN_BUTTON[1] / 2 + 10), size=(250, 84)),
            ui.image(GOLD_EDGE, 42)], children=[
            obj("Face", components=[ui.rect((0, 0), (1, 1), pivot=(0.5, 1), size=(0, -10)), ui.image(GOLD, 42)],
                children=[ui.label("Label", key="Roulette.Free", size=ui.SMALL_SIZE + 4, color=ui.WHITE,
                                   outline="#B8770F", transform=ui.stretch(14))])]),
    ]
    # A little low, leaving room for the coin gain under the counter above the title.
    window = ui.window(path, height, "Roulette.Title", content, offset_y=-50, components=[
        {"type": "CheckAds", "availableObjects": [ref(spin + "/Looks/Ads/Edge"), ref(spin + "/Looks/Ads/Face")],
         "notAvailableObjects": [ref(spin + "/Looks/Ads/NotReady")]},
        {"type": "RouletteUI", "sections": [{"typeReward": "MONEY", "reward": coins} for coins in SECTORS],
         "circle": ref(panel + "/WheelPlace/Wheel"), "viewButtonSpinFree": ref(spin + "/Looks/Free"),
         "viewButtonSpinAds": ref(spin + "/Looks/Ads"), "cornerBackground": ref(panel + "/FreeTag"),
         "viewButtonClose": ref(panel + "/ButtonClose"), "buttonSpin": ref(spin)},
        {"type": "RouletteWindow", "moneyView": ref(path + "/MoneyView"),
         "textMoney": ref(path + "/MoneyView/Pill/Balance"), "textCountAddMoney": ref(path + "/MoneyView/Added"),
         "upPositionAddMoneyView": -58.0, "downPositionAddMoneyView": -172.0},
    ])
    window["children"].append(coin_pill())
    return window


def roulette_coins():
    """The prize's coins burst round the wheel's hub and fly into the window's coin counter, where
    the top bar's pill is, as every other coin reward flies into the top bar."""
    coin = ROULETTE_WINDOW + "/MoneyView/Pill/Coin"
    return obj(ROULETTE_COINS.rsplit("/", 1)[-1], components=[ui.stretch(), {
        "type": "MoneyAnimation", "defaultStartTransform": ref(ROULETTE_WINDOW + "/Body/Panel/WheelPlace/Hub"),
        "finishTransform": ref(coin), "iconTemplate": "UI/CoinIcon", "finishIcon": ref(coin),
        "finishScale": 1.3, "circleRadius": 260}])


def get_money_window():
    path = GET_MONEY_WINDOW
    panel = path + "/Body/Panel"
    height = 760
    accept = panel + "/ButtonAccept"
    button = ui.button(accept, transform=ui.rect(position=(0, -200), size=ui.MAIN_BUTTON), style="video",
                       key="GetMoney.Accept", icon_sprite="Video")
    grey = ui.button(accept + "/NotReady", transform=ui.stretch(), style="unavailable", key="GetMoney.Accept",
                     icon_sprite="Video")
    button["children"].append(obj("NotReady", active=False, components=[ui.stretch()], children=grey["children"]))
    content = [
        ui.label("Hint", key="GetMoney.Hint", size=ui.BODY_SIZE, color=ui.NAVY_SOFT,
                 transform=ui.rect(position=(0, 170), size=(780, 80))),
        obj("Reward", components=[ui.rect(position=(0, 30), size=(460, 170)), ui.image("#FFF3D1", 85)], children=[
            ui.icon("Coin", "Coin", 130, ui.WHITE, ui.rect((0, 0.5), position=(100, 0), size=(130, 130))),
            ui.label("Amount", value=str(GET_MONEY_REWARD), size=100, color=GOLD, outline=GOLD_EDGE, align="LEFT",
                     transform=ui.rect((0, 0), (1, 1), pivot=(0, 0.5), position=(185, 0), size=(-210, 0))),
        ]),
        button,
    ]
    return ui.window(path, height, "GetMoney.Title", content, ribbon_style="coin", components=[
        {"type": "CheckAds", "availableObjects": [ref(accept + "/Edge"), ref(accept + "/Face")],
         "notAvailableObjects": [ref(accept + "/NotReady")]},
        {"type": "GetMoneyWindow", "rewardMoney": GET_MONEY_REWARD, "buttonAccept": ref(accept)}])


def star(path, x):
    """A star button: grey star, its lit gold twin as the first child."""
    name = path.rsplit("/", 1)[-1]
    return obj(name, components=[
        ui.rect(position=(x, 40), size=(150, 150)),
        ui.image("#C9D6E8", sprite="sprites/Star.png", raycast=True),
        {"type": "Button", "pressedScale": 0.9, "pressedTint": "#E4E4E4"}], children=[
        obj("Lit", active=False, components=[ui.stretch(), ui.image(GOLD, sprite="sprites/Star.png")])])


def rate_window(application_id):
    path = RATE_WINDOW
    panel = path + "/Body/Panel"
    height = 720
    stars = [star(panel + "/Star%d" % i, (i - 2) * 160) for i in range(5)]
    content = [
        ui.label("Hint", key="Rate.Hint", size=ui.BODY_SIZE, color=ui.NAVY_SOFT,
                 transform=ui.rect(position=(0, 200), size=(780, 80))),
    ] + stars + [
        # Where the rate button comes once a star is chosen (the button covers it then).
        ui.label("Choose", key="Rate.Choose", size=ui.BODY_SIZE, color=ui.NAVY_SOFT,
                 transform=ui.rect(position=(0, -200), size=(640, 120))),
        ui.button(panel + "/ButtonRate", transform=ui.rect(position=(0, -200), size=ui.MAIN_BUTTON),
                  style="primary", key="Rate.Rate", icon_sprite="Star", active=False),
    ]
    return ui.window(path, height, "Rate.Title", content, components=[{
        "type": "AndroidRateWindow", "stars": [ref(panel + "/Star%d" % i) for i in range(5)],
        "buttonRate": ref(panel + "/ButtonRate"), "buttonClose": ref(panel + "/ButtonClose"),
        "applicationIdentifier": application_id, "minCountStars": 5}])


def windows(application_id):
    """`application_id` names the game's store page, where a high rating leads."""
    return [roulette_window(), get_money_window(), rate_window(application_id)]


def scene_objects():
    """The start reward (after the UI, so that the main screen is up when the roulette opens) and
    the rating manager."""
    return [
        obj("StartReward", components=[{"type": "StartReward", "rouletteWindow": ref(ROULETTE_WINDOW)}]),
        obj("RateManager", components=[{"type": "RateManager", "androidRateWindow": ref(RATE_WINDOW),
                                        "specificLevels": RATE_LEVELS, "dividerLevel": RATE_DIVIDER}]),
    ]
