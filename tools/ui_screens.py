"""The match screens, the top bar and the flying coins of the game scene, for
tools/generate_match_content.py: `screens(level_strip)` go under the UI root's screens, `top_bar()` between
the screens and the windows, `game_manager_fields()` into the game manager, `resources(out)` writes
the coin icon.

Canvas units on the 1080 x 1920 portrait reference, y up; nothing important sits in the top 120
or the bottom 160 units (notches, the banner, thumbs). Texts come from content/texts/screens.json
in Russian and English; labels are sized for the Russian ones and shrink to fit their button.
"""

import shop_content
import ui_missions
import ui_style as ui
from content_blocks import obj, ref, vec
from ui_rewards import GET_MONEY_WINDOW, ROULETTE_COINS
from ui_windows import PAUSE_WINDOW, SCREENS, SETTINGS_WINDOW

ROOT = SCREENS.split("/")[0]
TOP_BAR = ROOT + "/TopBar"
MAIN_SCREEN = SCREENS + "/MainScreen"
GAME_SCREEN = SCREENS + "/GameScreen"
WIN_SCREEN = SCREENS + "/WinScreen"
LOSE_SCREEN = SCREENS + "/LoseScreen"
AFTER_LEVEL_SCREEN = SCREENS + "/RewardAfterLevelScreen"

GOLD, GOLD_EDGE = "#FFC83D", "#E09A1B"
RED = "#FF5A5F"
PANEL = "#FFFFFFE6"

# The top bar's row: the gear and the coin pill, clear of the top 120 units.
BAR_TOP = -150
# Coins for a won level (upper bound exclusive): the steady income the rest of the economy is
# measured against, so it stays a visible share (a quarter or more) of what a player earns.
LEVEL_WIN_COINS = (60, 101)
PILL_SIZE = (400, 116)
PLUS_SIZE = (92, 92)
# "+N" waits behind the pill and slides out to just under it.
ADD_LABEL_UP = -58.0
ADD_LABEL_DOWN = -172.0
# Heights as fractions of the screen, so that a landscape window keeps title, content and button
# apart: the title band, the middle content, the big action button low in the middle.
TITLE_AT = 0.76
LEVEL_AT = 0.70
REWARD_AT = 0.53
ACTION_AT = 0.17
NO_THANKS_DELAY = 1.5  # real seconds after the screen before "no thanks" shows
# The menu's shop / PLAY / missions row: the gap between buttons and the room kept at the sides.
ACTION_ROW_GAP = 24
ACTION_ROW_MARGIN = 24
# The pause button's corner, and the room the level strip keeps from each side so it stays clear
# of the button on a narrow window (it shrinks instead).
PAUSE_INSET = 40
PAUSE_SIZE = 150


def at(height_fraction, size):
    """A rect of `size` centred across, at that fraction of the screen's height."""
    return ui.rect((0.5, height_fraction), size=size)


def screen(name, children, component, active=False, pop=False):
    """A full-screen page; only the main one starts shown, the UI manager shows the others (with
    `pop`, it pops in with a small overshoot instead of fading). `component` is the screen's
    component, or a list of its components."""
    look = ui.pop_animation() if pop else [ui.canvas_group(1.0 if active else 0.0)]
    components = component if isinstance(component, list) else [component]
    return obj(name, active=active, components=[ui.stretch()] + look + components, children=children)


def banner(title_key, color=ui.NAVY, height=250):
    """The screen's title on a white ribbon across the upper part of the screen, shrunk to fit
    a narrow window rather than cut at its sides."""
    # The fitting scale sits on the outer rect, so a screen may still scale the ribbon itself
    # (the win screen pops it in).
    return obj("Banner", components=[at(TITLE_AT, (980, height)), ui.fit_width()],
               children=[obj("Ribbon", components=[ui.stretch(), ui.image(PANEL, 60)], children=[
                   ui.label("Title", key=title_key, size=96, color=color, transform=ui.stretch(40), wrap=False)])])


def main_action_row():
    """Shop, PLAY and missions side by side in one row centred across the screen, shrunk as one
    to fit a narrow window, so on no screen shape do they overlap, leave the screen or drift apart.
    Returns the row and the main screen's fields for the two side buttons."""
    row = MAIN_SCREEN + "/Actions"
    side = ui.SQUARE_BUTTON
    shop_button, shop_fields = shop_content.main_screen_shop_button(
        row, ui.rect((0, 0.5), pivot=(0, 0.5), size=side))
    start = ui.button(row + "/ButtonStart", transform=ui.rect(size=ui.MAIN_BUTTON), style="primary",
                      key="Main.Start", icon_sprite="Play")
    missions = ui_missions.main_screen_button(row, ui.rect((1, 0.5), pivot=(1, 0.5), size=side))
    width = ui.MAIN_BUTTON[0] + 2 * (side[0] + ACTION_ROW_GAP)
    height = max(ui.MAIN_BUTTON[1], side[1])
    fields = dict({"buttonStart": ref(row + "/ButtonStart")}, **shop_fields, **ui_missions.main_screen_fields(row))
    return obj("Actions", components=[at(ACTION_AT, (width, height)),
                                      {"type": "FitInParent", "margin": vec(ACTION_ROW_MARGIN, 0)}],
               children=[shop_button, start, missions]), fields


def main_screen():
    level = MAIN_SCREEN + "/Level"
    actions, action_fields = main_action_row()
    return screen("MainScreen", [
        obj("Level", components=[at(LEVEL_AT, (620, 300)), ui.image(PANEL, 70)], children=[
            ui.label("Caption", key="Main.Level", size=60, color=ui.NAVY_SOFT,
                     transform=ui.rect((0, 1), (1, 1), pivot=(0.5, 1), position=(0, -24), size=(-60, 80))),
            ui.label("Number", value="1", size=150, color=ui.NAVY,
                     transform=ui.rect((0, 0), (1, 0), pivot=(0.5, 0), position=(0, 24), size=(-60, 170))),
        ]),
        *shop_content.main_screen_children(),
        actions,
    ], dict({"type": "MainScreen", "levelNumberView": ref(level + "/Number")}, **action_fields), active=True)


def game_screen(level_strip):
    return screen("GameScreen", [
        level_strip(GAME_SCREEN + "/ProgressLevel"),
        ui.square_button(GAME_SCREEN + "/ButtonPause", "Pause",
                         transform=ui.rect((0, 1), pivot=(0, 1), position=(PAUSE_INSET, BAR_TOP),
                                           size=(PAUSE_SIZE, PAUSE_SIZE)),
                         size=(PAUSE_SIZE, PAUSE_SIZE)),
    ], {"type": "GameScreen", "buttonPause": ref(GAME_SCREEN + "/ButtonPause"), "pauseWindow": ref(PAUSE_WINDOW)})


def win_screen():
    reward = WIN_SCREEN + "/Reward"
    return screen("WinScreen", [
        banner("Win.Title"),
        obj("Reward", components=[at(REWARD_AT, (500, 180)), ui.image("#1F2A44B3", 90)], children=[
            ui.icon("Coin", "Coin", 130, ui.WHITE, ui.rect((0, 0.5), position=(110, 0), size=(130, 130))),
            ui.label("Amount", value="+0", size=100, color=GOLD, outline=GOLD_EDGE, align="LEFT",
                     transform=ui.rect((0, 0), (1, 1), pivot=(0, 0.5), position=(200, 0), size=(-230, 0))),
        ]),
    ], {"type": "WinScreen", "rewardAfterLevelScreen": ref(AFTER_LEVEL_SCREEN), "cameraPosition": ref("CameraRig"),
        "rewardView": ref(reward + "/Amount"), "title": ref(WIN_SCREEN + "/Banner/Ribbon"), "reward": ref(reward),
        # "GOAL!" has the screen to itself first (its pop, hold and shrink take 1.23 s), then the
        # title, then the coins.
        "revealDelay": 1.3, "coinsDelay": 0.5, "animationTime": 1.6,
        "minRewardMoney": LEVEL_WIN_COINS[0], "maxRewardMoney": LEVEL_WIN_COINS[1]}, pop=True)


def lose_screen():
    """The violet second chance for a video (greyed, its play icon crossed, while no video is
    ready) and under it the plain "no thanks" that the screen shows a moment later."""
    chance = LOSE_SCREEN + "/ButtonSecondChance"
    button = ui.button(chance, transform=ui.offer_rect(), style="video",
                       key="Lose.SecondChance", icon_sprite="Play")
    # The not-ready look: the same button drawn grey over the violet one's place.
    grey = ui.button(chance + "/NotReady", transform=ui.stretch(), style="unavailable",
                     key="Lose.SecondChance", icon_sprite="PlayOff")
    not_ready = obj("NotReady", active=False, components=[ui.stretch()], children=grey["children"])
    button["children"].append(not_ready)
    return screen("LoseScreen", [
        banner("Lose.Title", RED),
        button,
        ui.text_button(LOSE_SCREEN + "/ButtonNoThanks", key="Lose.NoThanks",
                       transform=ui.way_out_rect()),
    ], [{"type": "LoseScreen", "buttonSecondChance": ref(chance), "buttonNoThanks": ref(LOSE_SCREEN + "/ButtonNoThanks"),
         "rewardAfterLevelScreen": ref(AFTER_LEVEL_SCREEN), "noThanksDelay": NO_THANKS_DELAY},
        {"type": "CheckAds", "availableObjects": [ref(chance + "/Edge"), ref(chance + "/Face")],
         "notAvailableObjects": [ref(chance + "/NotReady")]}], pop=True)


def after_level_screen():
    """Its title, set by the screen for the level's outcome, starts as the win's English one."""
    title = banner("AfterLevel.TitleWin")
    title_label = title["children"][0]["children"][0]
    title_label["components"] = [c for c in title_label["components"] if c.get("type") != "Localizations"]
    return screen("RewardAfterLevelScreen", [
        title,
        ui.button(AFTER_LEVEL_SCREEN + "/ButtonContinue",
                  transform=at(ACTION_AT, ui.MAIN_BUTTON), style="primary",
                  key="AfterLevel.Continue", icon_sprite="Play"),
    ], {"type": "RewardAfterLevelScreen", "buttonContinue": ref(AFTER_LEVEL_SCREEN + "/ButtonContinue"),
        "titleView": ref(AFTER_LEVEL_SCREEN + "/Banner/Ribbon/Title"), "winTitleKey": "AfterLevel.TitleWin",
        "loseTitleKey": "AfterLevel.TitleLose"})


def screens(level_strip):
    """`level_strip(path)` builds the level progress strip that the game screen shows at the top."""
    return [main_screen(), game_screen(level_strip), win_screen(), lose_screen(), after_level_screen(),
            ui_missions.mission_screen()]


def money_animation():
    """Over the bar: ten coins burst around the win screen's reward coin and fly to the pill's."""
    coin = TOP_BAR + "/Money/Pill/Coin"
    return obj("MoneyAnimation", components=[ui.stretch(), {
        "type": "MoneyAnimation", "defaultStartTransform": ref(WIN_SCREEN + "/Reward/Coin"),
        "finishTransform": ref(coin), "iconTemplate": "UI/CoinIcon", "finishIcon": ref(coin),
        "finishScale": 1.3, "circleRadius": 260}])


def top_bar():
    """The settings gear at the top left, the white coin pill at the top right with the green "+"
    that opens the coins-for-a-video window."""
    money = TOP_BAR + "/Money"
    # The corner buttons keep out of a phone's notch and home bar where the device reports them.
    return obj("TopBar", components=[ui.stretch(), {"type": "NotchController"}, {
        "type": "UpBarManager", "buttonSettings": ref(TOP_BAR + "/ButtonSettings"),
        "settingsWindow": ref(SETTINGS_WINDOW), "moneyParent": ref(money),
        "textCountMoney": ref(money + "/Pill/Balance"), "textCountAddMoney": ref(money + "/Added"),
        "backgroundMoney": ref(money + "/Pill"), "notEnoughMoneyColor": RED,
        "buttonGetMoney": ref(money + "/Pill/ButtonGetMoney"), "getMoneyWindow": ref(GET_MONEY_WINDOW),
        "upPositionAddMoneyView": ADD_LABEL_UP, "downPositionAddMoneyView": ADD_LABEL_DOWN}], children=[
        ui.square_button(TOP_BAR + "/ButtonSettings", "Gear",
                         transform=ui.rect((0, 1), pivot=(0, 1), position=(PAUSE_INSET, BAR_TOP),
                                           size=(PAUSE_SIZE, PAUSE_SIZE)),
                         size=(PAUSE_SIZE, PAUSE_SIZE)),
        obj("Money", components=[ui.rect((1, 1), pivot=(1, 1), position=(-40, BAR_TOP - 17), size=PILL_SIZE)],
            children=[
                # Before the pill, so that the pill covers it while it waits above.
                obj("Added", active=False, components=[
                    ui.rect((0.5, 1), pivot=(0.5, 0.5), position=(0, ADD_LABEL_UP), size=(300, 90)),
                    ui.text_component("+0", 60, GOLD, outline=GOLD_EDGE)]),
                obj("PillShadow", components=[ui.rect((0, 0), (1, 1), position=(0, -8), size=(0, 0)),
                                              ui.image("#C9D6E8", PILL_SIZE[1] / 2)]),
                obj("Pill", components=[ui.stretch(), ui.image(ui.WHITE, PILL_SIZE[1] / 2)], children=[
                    ui.icon("Coin", "Coin", 100, ui.WHITE, ui.rect((0, 0.5), position=(62, 0), size=(100, 100))),
                    ui.label("Balance", value="100", size=64, color=ui.NAVY,
                             transform=ui.rect((0, 0), (1, 1), position=(-2, 0), size=(-240, 0))),
                    # More coins for a video, on the screens that ask for it (the main one).
                    ui.button(money + "/Pill/ButtonGetMoney", size=PLUS_SIZE, style="primary", icon_sprite="Plus",
                              icon_size=56, radius=PLUS_SIZE[0] / 2,
                              transform=ui.rect((1, 0.5), position=(-12 - PLUS_SIZE[0] / 2, 0), size=PLUS_SIZE)),
                ]),
            ]),
        money_animation(),
    ])


def game_manager_fields():
    return {"mainScreen": ref(MAIN_SCREEN), "gameScreen": ref(GAME_SCREEN), "winScreen": ref(WIN_SCREEN),
            "loseScreen": ref(LOSE_SCREEN), "rewardAfterLevelScreen": ref(AFTER_LEVEL_SCREEN)}


def money_manager():
    return obj("MoneyManager", components=[{"type": "MoneyManager", "moneyAnimation": ref(TOP_BAR + "/MoneyAnimation"),
                                            "moneyAnimationAdditional": ref(ROULETTE_COINS)}])


def resources(out):
    out.resource("UI/CoinIcon", obj("CoinIcon", components=[
        ui.rect(size=(96, 96)), ui.image(ui.WHITE, sprite="sprites/Coin.png")]),
        comment="One coin of the flying coins.")
