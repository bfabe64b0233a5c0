"""The UI shell of the game scene: the UI root canvas with the UI manager and its shared fader,
the shared screen background, the place for the screens and the top bar, the dim layer, the pause,
settings and name windows, and the notification banner; plus the language managers and the
object that applies the stored shadow choice.

generate_match_content.py puts `scene_objects(...)` into the game scene. The screens come from
their own module and are passed in: they go under UI/Screens (SCREENS), the top bar between the
screens and the dim layer, so that windows and their dim layer cover both.
"""

import ui_rewards
import ui_style as ui
from content_blocks import obj, ref

ROOT = "UI"
SCREENS = ROOT + "/Screens"
BANNER_AREA = ROOT + "/BannerArea"
BANNER_FREE_BAND = 0.085
WINDOWS = ROOT + "/Windows"
PAUSE_WINDOW = WINDOWS + "/PauseWindow"
SETTINGS_WINDOW = WINDOWS + "/SettingsWindow"
LOGIN_WINDOW = WINDOWS + "/LoginWindow"
# Above the game canvas (touch panel, level strip, tutorial), which stays under every screen.
SORT_ORDER = 10

# Where the rate, more-games and privacy buttons lead.
APPLICATION_ID = "com.tolvar.towerball"
LINK_MORE_GAMES = "https://play.google.com/store/apps/developer?id=Tolvar+Games"
LINK_PRIVACY_POLICY = "https://tolvar.games/towerball/privacy"

# Transition times (seconds, real time).
TIME_SCREEN = 0.2
TIME_WINDOW = 0.25
TIME_NOTIFICATION = 0.2
TIME_NOTIFICATION_SHOWN = 1.5


def pause_window():
    path = PAUSE_WINDOW
    height = 680
    content = [
        ui.button(path + "/Body/Panel/ButtonContinue", transform=ui.rect(position=(0, 75), size=ui.MAIN_BUTTON),
                  style="primary", key="Pause.Continue", icon_sprite="Play"),
        ui.button(path + "/Body/Panel/ButtonMenu", transform=ui.rect(position=(0, -165), size=ui.MAIN_BUTTON),
                  style="secondary", key="Pause.Menu", icon_sprite="Home"),
    ]
    # No close button: leaving the pause any other way than continue or menu would keep time stopped.
    return ui.window(path, height, "Pause.Title", content, close=False, components=[{
        "type": "PauseWindow", "buttonContinue": ref(path + "/Body/Panel/ButtonContinue"),
        "buttonMenu": ref(path + "/Body/Panel/ButtonMenu")}])


SWITCHES = [
    # field prefix, label key, sprite when on, sprite when off
    ("Sound", "Settings.Sound", "Speaker", "SpeakerOff"),
    ("Music", "Settings.Music", "Note", "NoteOff"),
    ("Vibrate", "Settings.Vibration", "Vibration", "VibrationOff"),
    ("Shadow", "Settings.Shadows", "Sun", "SunOff"),
]

LINKS = [
    # object name, label key, icon
    ("ButtonMoreGames", "Settings.MoreGames", "Gamepad"),
    ("ButtonPrivacyPolicy", "Settings.Privacy", "Shield"),
    ("ButtonName", "Settings.Name", "Person"),
]


def icon_row(panel, items, y, spacing, label_width):
    """Square icon buttons side by side at height `y`, each over its name."""
    content = []
    for i, (name, key, sprite) in enumerate(items):
        x = (i - (len(items) - 1) / 2) * spacing
        content.append(ui.square_button(panel + "/" + name, sprite, transform=ui.rect(position=(x, y), size=(176, 176))))
        content.append(ui.label(name.replace("Button", "", 1) + "Label", key=key, size=ui.SMALL_SIZE, color=ui.NAVY_SOFT,
                                transform=ui.rect(position=(x, y - 126), size=(label_width, 60))))
    return content


def settings_window():
    """Four switches in a row, the rating button, then the more-games, privacy and name buttons."""
    path = SETTINGS_WINDOW
    panel = path + "/Body/Panel"
    height = 940
    top = height / 2
    fields = {"type": "SettingsWindow", "mainLight": ref("Sun"), "applicationIdentifier": APPLICATION_ID,
              "linkMoreGamesAndroid": LINK_MORE_GAMES, "linkPrivacyPolicy": LINK_PRIVACY_POLICY,
              "loginWindow": ref(LOGIN_WINDOW)}
    content = icon_row(panel, [("Button" + field, key, on) for field, key, on, _ in SWITCHES], top - 235, 205, 200)
    for field, _, on, off in SWITCHES:
        name = "Button" + field
        fields["button" + field] = ref(panel + "/" + name)
        fields["icon" + field] = ref(panel + "/" + name + "/Face/Icon")
        fields[field[0].lower() + field[1:] + "On"] = "sprites/%s.png" % on
        fields[field[0].lower() + field[1:] + "Off"] = "sprites/%s.png" % off
    content.append(ui.button(panel + "/ButtonRate", transform=ui.rect(position=(0, top - 500), size=(640, 150)),
                             style="primary", key="Settings.Rate", icon_sprite="Star", icon_size=72, text_size=56))
    content += icon_row(panel, LINKS, top - 705, 272, 264)
    fields["buttonRate"] = ref(panel + "/ButtonRate")
    fields["buttonMoreGames"] = ref(panel + "/ButtonMoreGames")
    fields["buttonPrivacyPolicy"] = ref(panel + "/ButtonPrivacyPolicy")
    fields["buttonName"] = ref(panel + "/ButtonName")
    return ui.window(path, height, "Settings.Title", content, components=[fields])


def login_window():
    path = LOGIN_WINDOW
    panel = path + "/Body/Panel"
    height = 700
    content = [
        ui.label("Hint", key="Login.Hint", size=ui.BODY_SIZE, color=ui.NAVY_SOFT,
                 transform=ui.rect(position=(0, 150), size=(760, 80))),
        ui.input_field(panel + "/Field", ui.rect(position=(0, 20), size=(720, 140)), "Login.Placeholder"),
        ui.button(panel + "/ButtonAccept", transform=ui.rect(position=(0, -190), size=ui.MAIN_BUTTON), style="primary",
                  key="Login.Accept"),
    ]
    return ui.window(path, height, "Login.Title", content, components=[{
        "type": "LoginWindow", "field": ref(panel + "/Field"), "buttonAccept": ref(panel + "/ButtonAccept"),
        "defaultNick": "Player27"}])


def notification():
    """The banner under the top bar's band: a navy pill with a white message."""
    return obj("Notification", active=False, components=[
        ui.rect((0.5, 1), pivot=(0.5, 1), position=(0, -300), size=(900, 130)),
        ui.image("#1F2A44E6", 65), ui.canvas_group(0.0),
        {"type": "Notification", "view": ref(ROOT + "/Notification/Text")}], children=[
        ui.label("Text", value="", size=ui.BODY_SIZE, color=ui.WHITE, transform=ui.stretch(30)),
    ])


def ui_root(screens=(), main_screen=None, top_bar=None):
    children = [
        # Shown behind the screens that carry a ScreenBackground; faded out for the others.
        obj("Background", active=False, components=[
            ui.stretch(), ui.image("#FFFFFF", sprite="sprites/BackgroundSky.png"), ui.canvas_group(0.0)]),
        # Every screen is laid out above the ad banner, however tall it is on this window: upright,
        # the screens keep the bottom 8.5 % free (the lowest control, "no thanks", starts above it).
        obj("Screens", components=[ui.stretch(), {"type": "NotchController"},
                                   {"type": "BannerClearance", "freeBand": BANNER_FREE_BAND}],
            children=list(screens)),
        # The banner's place, for the camera's framing of the field to keep out of.
        obj(BANNER_AREA.rsplit("/", 1)[-1], components=[ui.rect((0, 0), (1, 0), pivot=(0.5, 0), size=(0, 0)),
                                                    {"type": "BannerClearance", "standIn": True}]),
    ]
    if top_bar is not None:
        children.append(top_bar)
    children += [
        ui.dim_layer(),
        # The windows shrink to fit what is left above the banner, by the same rule as the screens.
        obj("Windows", components=[ui.stretch(), {"type": "BannerClearance", "freeBand": BANNER_FREE_BAND}],
            children=[pause_window(), settings_window(), login_window()]
            + ui_rewards.windows(APPLICATION_ID)),
        ui_rewards.roulette_coins(),
        notification(),
    ]
    manager = {"type": "UIManager", "background": ref(ROOT + "/Background"),
               "blackoutWindows": ref(ROOT + "/Blackout"), "notification": ref(ROOT + "/Notification"),
               "timeNotification": TIME_NOTIFICATION_SHOWN, "timeAnimationScreen": TIME_SCREEN,
               "timeAnimationWindow": TIME_WINDOW, "timeAnimationNotification": TIME_NOTIFICATION}
    if main_screen:
        manager["mainScreen"] = ref(main_screen)
    return obj(ROOT, components=[
        {"type": "Canvas", "referenceResolution": [1080, 1920], "matchWidthOrHeight": 0.5, "sortOrder": SORT_ORDER},
        ui.stretch(), ui.canvas_group(1.0), {"type": "UIDefaultAnimation"}, manager], children=children)


def scene_objects(screens=(), main_screen=None, top_bar=None):
    """Everything the UI shell adds to the game scene; the language managers come first so that
    they exist before any text starts."""
    return [
        obj("Localization", components=[{"type": "LocalizationManager", "typeLocalization": "AUTOMATICALLY"},
                                        ui.localization_base()]),
        obj("ShadowSetting", components=[{"type": "ShadowSetting", "mainLight": ref("Sun")}]),
        ui_root(screens, main_screen, top_bar),
    ] + ui_rewards.scene_objects()
