"""Builders of styled UI objects for the scene generators: rounded buttons with a darker bottom
edge and a pressed look, the white window panel with its title ribbon and round close button,
texts with an outline, icons, the dim layer, and the texts of both languages.

Everything is in canvas units of the 1080 x 1920 portrait reference, y up. A builder that refers
to its own children takes the object's full path in the scene (`path`), as references are paths
from the scene root. Colours and sizes follow the UI style guide; change them here so that every
screen and window stays consistent.
"""

import json
import os

from content_blocks import obj, ref, vec

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
TEXTS = os.path.join(ROOT, "content", "texts")

# --- palette

SKY_TOP = "#8FD3FF"
SKY_BOTTOM = "#E8F6FF"
NAVY = "#1F2A44"
NAVY_SOFT = "#5B6B85"
WHITE = "#FFFFFF"
DIM = "#0000008C"  # black at 55 %
FIELD = "#EEF3FA"
SELECTION = "#9CCBFF"  # behind selected text in a field

# face, bottom edge, label colour, label outline (None: no outline)
STYLES = {
    "primary": ("#3CCB5A", "#249A3E", WHITE, "#1E7A33"),
    "video": ("#8E5CF7", "#6638C9", WHITE, "#4F2A9E"),
    "secondary": (WHITE, "#C9D6E8", NAVY, None),
    "danger": ("#FF5A5F", "#C8383D", WHITE, "#A52A2F"),
    "coin": ("#FFC83D", "#E09A1B", WHITE, "#B8770F"),
    # A video action while no video is ready.
    "unavailable": ("#9AA3B3", "#7C8596", WHITE, "#6B7384"),
}

# --- measures

BUTTON_RADIUS = 40
BUTTON_EDGE = 12
PRESSED_OFFSET = (0, -8)
PRESSED_SCALE = 0.96
MAIN_BUTTON = (640, 190)
SQUARE_BUTTON = (180, 180)
WINDOW_WIDTH = 900
WINDOW_RADIUS = 56
RIBBON_HEIGHT = 150
CLOSE_DIAMETER = 130
TITLE_SIZE = 80
LABEL_SIZE = 68
BODY_SIZE = 48
SMALL_SIZE = 38


# --- layout primitives


def rect(anchor_min=(0.5, 0.5), anchor_max=None, pivot=(0.5, 0.5), position=(0, 0), size=(100, 100)):
    return {"type": "RectTransform", "anchorMin": vec(*anchor_min),
            "anchorMax": vec(*(anchor_max if anchor_max is not None else anchor_min)),
            "pivot": vec(*pivot), "anchoredPosition": vec(*position), "sizeDelta": vec(*size)}


def stretch(inset=0):
    """Covers the parent, `inset` units in from every edge."""
    return rect((0, 0), (1, 1), size=(-2 * inset, -2 * inset))


def image(color, corner=0, sprite=None, raycast=False, **fields):
    c = {"type": "Image", "color": color, "raycastTarget": raycast}
    if corner:
        c["cornerRadius"] = float(corner)
    if sprite:
        c["sprite"] = sprite
    c.update(fields)
    return c


def canvas_group(alpha=1.0, **fields):
    c = {"type": "CanvasGroup", "alpha": float(alpha)}
    c.update(fields)
    return c


# --- texts of both languages


_texts = None


def texts():
    """Every key of content/texts/*.json with its "en" and "ru" texts; a key twice, or a text
    missing, stops the run."""
    global _texts
    if _texts is None:
        table = {}
        for name in sorted(os.listdir(TEXTS)):
            if not name.endswith(".json"):
                continue
            path = os.path.join(TEXTS, name)
            with open(path, encoding="utf-8") as f:
                document = json.load(f)
            for key, value in document.items():
                if key in table:
                    raise SystemExit("%s: key %s is also in another texts file" % (path, key))
                if not isinstance(value, dict) or not value.get("en") or not value.get("ru"):
                    raise SystemExit("%s: %s needs non-empty \"en\" and \"ru\" texts" % (path, key))
                table[key] = value
        _texts = table
    return _texts


def translation(key):
    try:
        return texts()[key]
    except KeyError:
        raise SystemExit("no text %s in content/texts/" % key) from None


def localized(key):
    """The component that puts the current language's text on its element when it starts."""
    t = translation(key)
    return {"type": "Localizations", "typeContent": "TEXT", "rusText": t["ru"], "engText": t["en"]}


def localization_base():
    """The table code looks texts up in, with every key of content/texts/."""
    return {"type": "LocalizationBase", "elements": [
        {"key": key, "rusText": value["ru"], "engText": value["en"]} for key, value in sorted(texts().items())]}


def text_component(value, size, color=NAVY, bold=True, outline=None, shadow=None, shrink=True, wrap=False,
                   align="CENTER", valign="MIDDLE", **fields):
    c = {"type": "Text", "text": value, "fontSize": float(size), "bold": bold, "color": color,
         "horizontalAlign": align, "verticalAlign": valign, "wrap": wrap, "raycastTarget": False}
    if outline:
        c["outlineColor"] = outline
        c["outlineWidth"] = 4.0
    if shadow:
        c["shadowColor"] = shadow
        c["shadowOffset"] = vec(0, -5)
    if shrink:
        c["shrinkToFit"] = True
        c["minFontSize"] = float(min(SMALL_SIZE - 2, size))
    c.update(fields)
    return c


def label(name, key=None, value=None, size=BODY_SIZE, color=NAVY, transform=None, outline=None, shadow=None,
          shrink=True, wrap=False, align="CENTER", valign="MIDDLE", components=None, **fields):
    """A text object: `key` names a translated text (its English one is shown until the element
    starts), `value` a text that code sets or that needs no translation (numbers)."""
    shown = translation(key)["en"].replace("/n", "\n") if key else (value or "")
    parts = [transform or stretch(),
             text_component(shown, size, color, outline=outline, shadow=shadow, shrink=shrink, wrap=wrap,
                            align=align, valign=valign, **fields)]
    if key:
        parts.append(localized(key))
    return obj(name, components=parts + (components or []))


def icon(name, sprite, size=96, color=WHITE, transform=None, active=None):
    """One of the sprite tool's pictograms (content/sprites/<sprite>.png), tinted by `color`."""
    return obj(name, active=active, components=[
        transform or rect(size=(size, size)), image(color, sprite="sprites/%s.png" % sprite)])


# --- buttons


def button(path, size=MAIN_BUTTON, transform=None, style="primary", key=None, value=None, icon_sprite=None,
           icon_size=None, text_size=LABEL_SIZE, radius=BUTTON_RADIUS, components=None, children=None, active=None):
    """A rounded button: a darker edge under a face that moves down onto it and shrinks a little
    while pressed. The label (a translated `key` or a plain `value`) shrinks to fit the face; an
    icon sits left of the label, or alone in the middle. `children` go on the face."""
    face, edge, ink, outline = STYLES[style]
    name = path.rsplit("/", 1)[-1]
    width, height = size
    face_height = height - BUTTON_EDGE
    content = []
    has_label = key is not None or value is not None
    if icon_sprite:
        side = icon_size or int(min(face_height * 0.5, 96))
        if has_label:
            content.append(icon("Icon", icon_sprite, side, ink,
                                rect((0, 0.5), pivot=(0, 0.5), position=(radius * 0.9, 0), size=(side, side))))
        else:
            content.append(icon("Icon", icon_sprite, side, ink))
    if has_label:
        # Right of the icon, with room to breathe before the far edge.
        left = radius * 0.9 + (icon_size or int(min(face_height * 0.5, 96))) + 16 if icon_sprite else radius
        right = radius * 1.2
        content.append(label("Label", key=key, value=value, size=text_size, color=ink,
                             transform=rect((0, 0), (1, 1), pivot=(0, 0.5), position=(left, 0),
                                            size=(-(left + right), -24)),
                             outline=outline, shadow=edge if outline else None))
    return obj(name, active=active, components=[
        transform or rect(size=size),
        # The whole button catches the finger, also where the face has moved away from.
        image("#FFFFFF00", raycast=True),
        {"type": "Button", "face": ref(path + "/Face"), "pressedScale": PRESSED_SCALE,
         "pressedOffset": vec(*PRESSED_OFFSET), "pressedTint": "#E4E4E4"},
    ] + (components or []), children=[
        obj("Edge", components=[stretch(), image(edge, radius)]),
        obj("Face", components=[rect((0, 0), (1, 1), pivot=(0.5, 1), size=(0, -BUTTON_EDGE)), image(face, radius)],
            children=content + (children or [])),
    ])


def fit_width(margin=30):
    """Shrinks a wide element, keeping its shape, where the window is narrower than it (9:21)."""
    return {"type": "FitInParent", "margin": vec(margin, 0)}


# A video offer with its quiet way out under it ("no thanks", "later"): the way out sits at a
# fraction of the screen's height and the offer a fixed step above it, so the two never meet
# however short the screen is (a landscape window above its banner is half a phone's height).
# The way out is 240 units up on the portrait reference and comes down faster than the screen
# shrinks, so that in landscape the pair stays low, under what the middle of the screen shows.
WAY_OUT_AT = 0.15
WAY_OUT_LIFT = -48
WAY_OUT_SIZE = (520, 140)
OFFER_GAP = 17


def way_out_rect():
    return rect((0.5, WAY_OUT_AT), position=(0, WAY_OUT_LIFT), size=WAY_OUT_SIZE)


def offer_rect(size=MAIN_BUTTON):
    """The offer's place, `OFFER_GAP` units above the way out's."""
    step = (WAY_OUT_SIZE[1] + size[1]) / 2 + OFFER_GAP
    return rect((0.5, WAY_OUT_AT), position=(0, WAY_OUT_LIFT + step), size=size)


def text_button(path, key, transform, size=BODY_SIZE + 4, color=WHITE, outline=NAVY):
    """A plain text button (a quiet way out): only its label, outlined so that it reads over the
    arena, with the whole rect as the touch target."""
    name = path.rsplit("/", 1)[-1]
    return obj(name, components=[
        transform, image("#FFFFFF00", raycast=True),
        {"type": "Button", "face": ref(path + "/Face"), "pressedScale": PRESSED_SCALE,
         "pressedOffset": vec(*PRESSED_OFFSET), "pressedTint": "#E4E4E4"}], children=[
        obj("Face", components=[stretch()], children=[
            label("Label", key=key, size=size, color=color, outline=outline, transform=stretch(10))]),
    ])


def square_button(path, sprite, transform=None, style="secondary", size=SQUARE_BUTTON, components=None,
                  children=None):
    """A secondary square button with only an icon (navy on white by default)."""
    return button(path, size=size, transform=transform, style=style, icon_sprite=sprite,
                  icon_size=int(size[1] * 0.55), components=components, children=children)


def close_button(path, transform):
    """The round red close button with a white cross."""
    return button(path, size=(CLOSE_DIAMETER, CLOSE_DIAMETER), transform=transform, style="danger",
                  icon_sprite="Close", icon_size=int(CLOSE_DIAMETER * 0.5), radius=CLOSE_DIAMETER / 2)


# --- windows


def pop_animation():
    """Components of an element that pops in (0.8 -> 1.05 -> 1 with opacity 0 -> 1) and shrinks
    away, each clip one second long at speed 1 so the UI manager's time sets its length."""
    return [
        canvas_group(0.0),
        {"type": "UiStateAnimator", "speedParameter": "speed", "states": [
            {"name": "Show", "trigger": "show", "length": 1.0, "endEvent": "AnimationComplete", "keys": [
                {"time": 0.0, "scale": 0.8, "alpha": 0.0},
                {"time": 0.6, "scale": 1.05, "alpha": 1.0},
                {"time": 1.0, "scale": 1.0, "alpha": 1.0}]},
            {"name": "Hide", "trigger": "hide", "length": 1.0, "endEvent": "AnimationComplete", "keys": [
                {"time": 0.0, "scale": 1.0, "alpha": 1.0},
                {"time": 1.0, "scale": 0.85, "alpha": 0.0}]}]},
        {"type": "UIOverrideAnimation"},
    ]


def ribbon(title_key, width, style="primary"):
    """The coloured title ribbon across a panel's top edge."""
    face, edge, ink, outline = STYLES[style]
    return obj("Ribbon", components=[
        rect((0.5, 1), pivot=(0.5, 0.5), position=(0, -8), size=(width, RIBBON_HEIGHT))], children=[
        obj("Edge", components=[stretch(), image(edge, 44)]),
        obj("Face", components=[rect((0, 0), (1, 1), pivot=(0.5, 1), size=(0, -BUTTON_EDGE)), image(face, 44)],
            children=[label("Title", key=title_key, size=TITLE_SIZE, color=ink, outline=outline, shadow=edge,
                            transform=stretch(24))]),
    ])


def window(path, height, title_key, content, components=None, close=True, width=WINDOW_WIDTH, ribbon_style="primary",
           offset_y=0):
    """A modal window: the white rounded panel (with a soft shadow) centred on screen, its title
    ribbon and, with `close`, the round close button at the top-right corner, half outside the
    panel (a `UtilitCloseWindow` closes the top window). `content` goes on the panel; the window
    starts hidden and pops in and out."""
    name = path.rsplit("/", 1)[-1]
    panel_path = path + "/Body/Panel"
    # Narrower than the panel, leaving the corner to the close button.
    panel_children = [ribbon(title_key, width - 240, ribbon_style)] + content
    extra = []
    if close:
        panel_children.append(close_button(panel_path + "/ButtonClose", rect((1, 1), position=(-14, -14),
                                                                       size=(CLOSE_DIAMETER, CLOSE_DIAMETER))))
        extra.append({"type": "UtilitCloseWindow", "buttonCloseWindow": ref(panel_path + "/ButtonClose")})
    # The body holds the panel with what sticks out of it (ribbon, close button) and shrinks to
    # fit short windows, as in landscape, and narrow ones, as at 9:21.
    body_height = height + RIBBON_HEIGHT
    body_width = width + 2 * (CLOSE_DIAMETER / 2 - 14)
    return obj(name, active=False, components=[stretch()] + pop_animation() + (components or []) + extra, children=[
        obj("Body", components=[rect(position=(0, offset_y + RIBBON_HEIGHT / 2 - 30), size=(body_width, body_height)),
                                {"type": "FitInParent", "margin": vec(16, 16)}], children=[
            obj("PanelShadow", components=[rect(position=(0, -RIBBON_HEIGHT / 2 - 14), size=(width, height)),
                                           image("#1F2A4433", WINDOW_RADIUS)]),
            # Catches stray touches on the panel so they never reach the dim layer.
            obj("Panel", components=[rect(position=(0, -RIBBON_HEIGHT / 2), size=(width, height)),
                                     image(WHITE, WINDOW_RADIUS, raycast=True)], children=panel_children),
        ]),
    ])


def dim_layer(name="Blackout"):
    """Black at 55 % over everything below the windows; it takes the touches meant for them."""
    return obj(name, active=False, components=[stretch(), image(DIM, raycast=True), canvas_group(0.0)])


def input_field(path, transform, placeholder_key, size=56, limit=16):
    """A single-line text box: a pale rounded field with the typed text, a placeholder, the
    highlight behind the text while all of it is selected (as it is once focused) and a blinking
    caret after the text while it is being edited."""
    name = path.rsplit("/", 1)[-1]
    typed = label("Text", value="", size=size, color=NAVY, transform=stretch(30), shrink=True)
    typed["children"] = [obj("Caret", active=False, components=[rect(size=(6, size * 1.15)), image(NAVY, 3)])]
    return obj(name, components=[transform, image(FIELD, 36, raycast=True), {
        "type": "InputField", "characterLimit": limit, "textComponent": ref(path + "/Text"),
        "placeholder": ref(path + "/Placeholder"), "caret": ref(path + "/Text/Caret"),
        "selection": ref(path + "/Selection")}], children=[
        label("Placeholder", key=placeholder_key, size=size * 0.85, color="#9AA7BD", transform=stretch(30)),
        obj("Selection", active=False, components=[rect(size=(0, size * 1.3)), image(SELECTION, 10)]),
        typed,
    ])
