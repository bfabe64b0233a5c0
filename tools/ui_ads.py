"""The ads of the scenes, for tools/generate_match_content.py: `persistent_objects()` (the ads
façade and the panel behind the banner) go into the loading scene and the game scene; they live on
from the loading scene, and the game scene's copies stand in when it is loaded directly (tests).
Loaded before the game scene, the façade sees that scene's load, which starts its interstitial cap.
`scene_objects()` adds those and the game scene's own: the rewarded-video availability poll and the
debug aids (screen kept on, screenshots). `resources(out)` writes the local ad network's record.

The unit and application identifiers are the game's own names on the local network: nothing is
sent anywhere.
"""

import ui_style as ui
from content_blocks import obj, ref

APP_ID = "towerball-local-app"
BANNER_UNIT = "towerball/banner-bottom"
INTERSTITIAL_UNIT = "towerball/interstitial-between-levels"
REWARDED_UNIT = "towerball/rewarded-video"
# Interstitials at a humane pace: never two within three minutes of real time (a rewarded video
# also restarts the wait), and at most one every second level.
TIME_BETWEEN_INTERSTITIALS = 180
LEVELS_BETWEEN_INTERSTITIALS = 2
RETRY_SECONDS = 20
# Above the screens and windows (sort order 10), under the network's banner strip.
BANNER_PANEL_SORT_ORDER = 900

# The network a player meets: a video ready a few seconds after start and after each one, now and
# then no fill; a video runs six seconds, an interstitial can be closed after three.
NETWORK = {
    "loadSecondsMin": 1.5, "loadSecondsMax": 4.0, "fillPercent": 85, "noFillMessage": "No fill",
    "rewardedSeconds": 6.0, "interstitialCloseSeconds": 3.0,
    "bannerSize": [320, 50], "leaderboardSize": [728, 90], "shortSideUnits": 360,
}


def ads_manager():
    return obj("AdsManager", components=[{
        "type": "AdsManager", "useLogging": False, "dntDestroyOnLoad": True, "isTesting": False,
        "reloadBannersIfNotLoaded": True, "useNormalBanner": True, "useInterstitialBanner": True,
        "useRewardBasedVideo": True, "timeBetweenIntBanner": TIME_BETWEEN_INTERSTITIALS,
        "levelsBetweenIntBanner": LEVELS_BETWEEN_INTERSTITIALS,
        "bannersCheckTime": RETRY_SECONDS, "scenesToShowIntBanner": [], "scenesToShowNormalBanner": [],
        "normalBannerID": BANNER_UNIT, "interstitialBannerID": INTERSTITIAL_UNIT, "admobVideoID": REWARDED_UNIT,
        "appID": APP_ID}])


def banner_panel():
    """A canvas of its own whose units are pixels of the window's height; the panel along its
    bottom is sized once the banner has loaded."""
    return obj("BannerCanvas", components=[
        {"type": "Canvas", "referenceResolution": [1080, 1920], "matchWidthOrHeight": 1.0,
         "sortOrder": BANNER_PANEL_SORT_ORDER},
        ui.stretch(),
        {"type": "BannerResizer", "banner": ref("BannerCanvas/Panel"), "bannerDefaultColor": "#1F2A44",
         "heightOffset": 5}], children=[
        obj("Panel", active=False, components=[
            ui.rect((0, 0), (1, 0), pivot=(0.5, 0), size=(0, 160)), ui.image("#1F2A44")]),
    ])


def persistent_objects():
    return [ads_manager(), banner_panel()]


def scene_objects():
    return persistent_objects() + [
        obj("CheckAdsController", components=[{"type": "CheckAdsController", "checkTime": 1.5}]),
        # The frame-time label is off; switch it on here to see it in the top-left corner.
        obj("DebugTools", components=[{"type": "DontSleepMode"}, {"type": "ScreenShot", "multiply": 1},
                                      {"type": "FPSDisplay", "enabled": False}]),
    ]


def resources(out):
    out.resource("Ads/Network", {"record": "AdNetworkSettings", "fields": NETWORK},
                 comment="The local ad network: load latency, fill rate, the no-fill message, the test "
                         "video's length, the interstitial's close delay and the banner sizes.")
