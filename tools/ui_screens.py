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
from content_blocks import obj, ref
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
    """The screen's title on a white ribbon across the upper part of the screen."""
    return obj("Banner", components=[at(TITLE_AT, (980, height)), ui.image(PANEL, 60), ui.fit_width()], children=[
        ui.label("Title", key=title_key, size=96, color=color, transform=ui.stretch(40), wrap=False)])


def main_screen():
    level = MAIN_SCREEN + "/Level"
    shop_button, shop_fields = shop_content.main_screen_shop_button(ACTION_AT)
    return screen("MainScreen", [
        obj("Level", components=[at(LEVEL_AT, (620, 300)), ui.image(PANEL, 70)], children=[
            ui.label("Caption", key="Main.Level", size=60, color=ui.NAVY_SOFT,
                     transform=ui.rect((0, 1), (1, 1), pivot=(0.5, 1), position=(0, -24), size=(-60, 80))),
            ui.label("Number", value="1", size=150, color=ui.NAVY,
                     transform=ui.rect((0, 0), (1, 0), pivot=(0.5, 0), position=(0, 24), size=(-60, 170))),
        ]),
        *shop_content.main_screen_children(),
        ui.button(MAIN_SCREEN + "/ButtonStart", transform=at(ACTION_AT, ui.MAIN_BUTTON),
                  style="primary", key="Main.Start", icon_sprite="Play"),
        shop_button,
        ui_missions.main_screen_button(MAIN_SCREEN),
    ], dict({"type": "MainScreen", "buttonStart": ref(MAIN_SCREEN + "/ButtonStart"),
             "levelNumberView": ref(level + "/Number")}, **shop_fields, **ui_missions.main_screen_fields(MAIN_SCREEN)),
        active=True)


def game_screen(level_strip):
    return screen("GameScreen", [
        level_strip(GAME_SCREEN + "/ProgressLevel"),
        ui.square_button(GAME_SCREEN + "/ButtonPause", "Pause",
                         transform=ui.rect((0, 1), pivot=(0, 1), position=(40, BAR_TOP), size=(150, 150)),
                         size=(150, 150)),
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
        "rewardView": ref(reward + "/Amount")}, pop=True)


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
    return screen("RewardAfterLevelScreen", [
        banner("AfterLevel.Title"),
        ui.button(AFTER_LEVEL_SCREEN + "/ButtonContinue",
                  transform=at(ACTION_AT, ui.MAIN_BUTTON), style="primary",
                  key="AfterLevel.Continue", icon_sprite="Play"),
    ], {"type": "RewardAfterLevelScreen", "buttonContinue": ref(AFTER_LEVEL_SCREEN + "/ButtonContinue")})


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
    return obj("TopBar", components=[ui.stretch(), {
        "type": "UpBarManager", "buttonSettings": ref(TOP_BAR + "/ButtonSettings"),
        "settingsWindow": ref(SETTINGS_WINDOW), "moneyParent": ref(money),
        "textCountMoney": ref(money + "/Pill/Balance"), "textCountAddMoney": ref(money + "/Added"),
        "backgroundMoney": ref(money + "/Pill"), "notEnoughMoneyColor": RED,
        "buttonGetMoney": ref(money + "/Pill/ButtonGetMoney"), "getMoneyWindow": ref(GET_MONEY_WINDOW),
        "upPositionAddMoneyView": ADD_LABEL_UP, "downPositionAddMoneyView": ADD_LABEL_DOWN}], children=[
        ui.square_button(TOP_BAR + "/ButtonSettings", "Gear",
                         transform=ui.rect((0, 1), pivot=(0, 1), position=(40, BAR_TOP), size=(150, 150)),
                         size=(150, 150)),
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
