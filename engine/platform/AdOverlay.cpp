/*
 * Draws and times one full-screen ad and one banner, each from an object tree built on first need
 * and then shown or hidden. Open records the ad and its start time; Update then drops an ad whose
 * owner is gone, grants the reward, handles a close request and last matches the objects to that
 * state. The ad's callbacks run only from Update, never inside the button's click. Layout needs an
 * ad showing and its tree built. The banner has no timer: it stays up while its owner lives and
 * has not hidden it.
 */
#include "engine/platform/AdOverlay.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/platform/AdNetwork.h"
#include "engine/platform/AdNetworkSettings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FitInParent.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

Color Hex(const char* text) {
    return ParseHexColor(text).value_or(Color(1.0f));
}

// With equal anchors `size` is the size itself. With anchors apart it is added to the span between
// them: the caption's -60 across a 960 wide picture gives 900.
RectTransform* Place(GameObject& object, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pivot,
                     glm::vec2 position, glm::vec2 size) {
    auto* rect = object.AddComponent<RectTransform>();
    rect->anchorMin = anchorMin;
    rect->anchorMax = anchorMax;
    rect->pivot = pivot;
    rect->anchoredPosition = position;
    rect->sizeDelta = size;
    return rect;
}

RectTransform* PlaceAt(GameObject& object, glm::vec2 anchor, glm::vec2 size) {
    return Place(object, anchor, anchor, glm::vec2(0.5f), glm::vec2(0.0f), size);
}

// Lets touches through unless asked: only the ad's background, its close button and the banner
// strip take them.
Image* Fill(GameObject& object, const char* color, float corner = 0.0f, bool raycast = false) {
    auto* image = object.AddComponent<Image>();
    image->color = Hex(color);
    image->cornerRadius = corner;
    image->raycastTarget = raycast;
    return image;
}

Text* Write(GameObject& object, std::string value, float size, const char* color) {
    auto* text = object.AddComponent<Text>();
    text->text = std::move(value);
    text->fontSize = size;
    text->bold = true;
    text->color = Hex(color);
    text->wrap = false;
    text->shrinkToFit = true;
    // The floor never exceeds the starting size: 76 may shrink to 24, while 14 stays 14.
    text->minFontSize = std::min(size, 24.0f);
    return text;
}

GameObject* Stretched(World& world, const char* name, GameObject* parent) {
    GameObject* object = world.CreateObject(name, parent);
    object->AddComponent<RectTransform>()->Stretch();
    return object;
}

}  // namespace

AdOverlay::AdOverlay(World& world) : world(world) {}

// Refuses while another ad is up, dropping the new one without calling its callbacks. A negative
// wait becomes 0, which makes an interstitial closable at once.
bool AdOverlay::Open(FullScreenAd ad, double now, float seconds) {
    if (showing) {
        return false;
    }
    showing = Showing{std::move(ad), now, std::max(0.0f, seconds), false, false};
    BuildFullScreen();
    full.root->SetActive(true);
    full.kind->text = showing->ad.format == AdFormat::REWARDED ? "Rewarded video" : "Interstitial";
    Layout(now);
    return true;
}

std::optional<AdFormat> AdOverlay::ShowingFormat() const {
    return showing ? std::optional<AdFormat>(showing->ad.format) : std::nullopt;
}

int AdOverlay::SecondsLeft(double now) const {
    if (!showing) {
        return 0;
    }
    const double left = showing->openedAt + showing->seconds - now;
    // Rounds up, so 2.5 seconds left reads 3 and 0 means the time is over. The small subtraction
    // keeps rounding noise just above 2.0 from reading as 3.
    return left > 0.0 ? static_cast<int>(std::ceil(left - 1e-9)) : 0;
}

bool AdOverlay::CanClose(double now) const {
    // A rewarded video may be left at any time (without its reward); an interstitial only once
    // its wait is over.
    return showing && (showing->ad.format == AdFormat::REWARDED || SecondsLeft(now) == 0);
}

void AdOverlay::RequestClose() {
    if (showing) {
        showing->closeRequested = true;
    }
}

void AdOverlay::ShowBanner(std::weak_ptr<void> owner, glm::vec2 sizeUnits) {
    bannerOwner = std::move(owner);
    bannerUnits = sizeUnits;
    BuildBanner();
}

void AdOverlay::HideBanner(const std::shared_ptr<void>& owner) {
    // Only the current owner can take the banner down, so an ad already replaced by a later
    // ShowBanner leaves the new one up. The object itself is hidden at the next Update.
    if (bannerOwner.lock() == owner) {
        bannerOwner.reset();
    }
}

bool AdOverlay::BannerVisible() const {
    return !bannerOwner.expired() && banner.root && banner.root->ActiveInHierarchy();
}

// Gives texts such as "rewarded 4", "rewarded earned" or "interstitial closable".
std::string AdOverlay::Describe(double now) const {
    if (!showing) {
        return "none";
    }
    const int left = SecondsLeft(now);
    return fmt::format("{} {}", AdFormatName(showing->ad.format),
                       left > 0 ? std::to_string(left) : (showing->earned ? "earned" : "closable"));
}

GameObject* AdOverlay::FullScreenRoot() const {
    return full.root.Get();
}

GameObject* AdOverlay::BannerRoot() const {
    return banner.root.Get();
}

void AdOverlay::Update(double now, glm::vec2 windowPixels, float density,
                       const AdNetworkSettings& /*settings*/) {
    // Dropped before the reward and close steps, so no callback of an ad without an owner runs.
    if (showing && showing->ad.owner.expired()) {
        showing.reset();
    }
    if (showing) {
        if (showing->ad.format == AdFormat::REWARDED && !showing->earned && SecondsLeft(now) == 0) {
            // Set before the callback so that the reward is given once. This step comes ahead of
            // closing: a close asked for in the frame the time runs out still earns.
            showing->earned = true;
            if (showing->ad.onEarned) {
                showing->ad.onEarned();
            }
        }
        if (showing && showing->closeRequested) {
            if (CanClose(now)) {
                // Moved out first, as the reset destroys the ad that holds it. The reset comes
                // before the call so that the callback can Open the next ad, which would otherwise
                // be refused.
                std::function<void()> closed = std::move(showing->ad.onClosed);
                showing.reset();
                if (closed) {
                    closed();
                }
            } else {
                // An early request is forgotten, or it would close the interstitial by itself when
                // the wait ends.
                showing->closeRequested = false;
            }
        }
    }
    if (full.root) {
        // Read after the callbacks, so an ad opened by onClosed is shown and laid out in this same
        // pass.
        full.root->SetActive(showing.has_value());
        if (showing) {
            Layout(now);
        }
    }

    const bool bannerUp = !bannerOwner.expired();
    if (bannerUp) {
        BuildBanner();
    }
    if (banner.root) {
        banner.root->SetActive(bannerUp);
        if (bannerUp) {
            // One canvas unit is one pixel: the banner's size is the SDK's, in pixels.
            banner.canvas->referenceResolution = glm::max(windowPixels, glm::vec2(1.0f));
            banner.canvas->matchWidthOrHeight = 0.0f;
            const glm::vec2 pixels = AdNetwork::BannerPixels(bannerUnits, windowPixels, density);
            banner.strip->sizeDelta = pixels;
            // The label is written again only when the sizes change: formatting it every frame
            // cost an allocation or two a frame for the same text.
            const glm::ivec4 sizes{glm::ivec2(bannerUnits), glm::ivec2(pixels)};
            // A rebuilt banner starts with an empty label while the remembered sizes may still
            // match, hence the second test.
            if (sizes != bannerLabelSizes || banner.label->text.empty()) {
                bannerLabelSizes = sizes;
                banner.label->text =
                    fmt::format("Test banner {}x{} \xC2\xB7 {}x{} px", sizes.x, sizes.y, sizes.z, sizes.w);
            }
            // Text follows the strip's height: 150 pixels give 45 here and 42 for the badge, and a
            // very low strip stops at 10.
            banner.label->fontSize = std::max(10.0f, pixels.y * 0.30f);
            banner.label->minFontSize = std::min(banner.label->fontSize, 10.0f);
            banner.badge->fontSize = std::max(10.0f, pixels.y * 0.28f);
            banner.badge->minFontSize = std::min(banner.badge->fontSize, 10.0f);
        }
    }
}

void AdOverlay::Layout(double now) {
    const double elapsed = now - showing->openedAt;
    // The lower limit avoids dividing by zero for an ad with no wait. After 1.5 of 6 seconds the
    // bar stands at 0.25.
    const float length = std::max(showing->seconds, 0.001f);
    const float done = std::clamp(static_cast<float>(elapsed / length), 0.0f, 1.0f);
    full.progress->SetFillAmount(done);
    const int left = SecondsLeft(now);
    if (showing->ad.format == AdFormat::REWARDED) {
        full.countdown->text =
            left > 0 ? fmt::format("Reward in {} s", left) : std::string("Reward earned: close to collect");
        full.close->SetActive(true);
    } else {
        full.countdown->text =
            left > 0 ? fmt::format("You can close in {} s", left) : std::string("You can close now");
        full.close->SetActive(left == 0);
    }
    // The "video": a ball that swings across the picture and changes colour as it plays.
    const float swing = static_cast<float>(std::sin(elapsed * 2.4));
    // The cosine runs at twice the sine's rate, so the ball follows one arc there and back. Its
    // reach of 330 plus a radius of 90 stays inside the picture's half width of 480.
    full.picture->anchoredPosition =
        glm::vec2(swing * 330.0f, static_cast<float>(std::cos(elapsed * 4.8)) * 60.0f);
    const float hue = static_cast<float>(std::fmod(elapsed * 0.25, 1.0));
    full.pictureImage->color =
        Color(0.55f + 0.45f * std::sin(6.2832f * hue), 0.55f + 0.45f * std::sin(6.2832f * (hue + 0.33f)),
              0.55f + 0.45f * std::sin(6.2832f * (hue + 0.66f)), 1.0f);
}

void AdOverlay::BuildFullScreen() {
    if (full.root) {
        return;
    }
    GameObject* root = world.CreateObject("AdFullScreen");
    world.DontDestroyOnLoad(root);
    auto* canvas = root->AddComponent<Canvas>();
    canvas->referenceResolution = glm::vec2(1080.0f, 1920.0f);
    canvas->matchWidthOrHeight = 0.5f;
    canvas->sortOrder = kFullScreenSortOrder;
    canvas->coversScreen = true;
    root->AddComponent<RectTransform>()->Stretch();
    // Opaque and catching every touch: nothing of the game answers under an ad.
    Fill(*root, "#12151CFF", 0.0f, true);
    full.root.Reset(root);

    GameObject* badge = world.CreateObject("Badge", root);
    Place(*badge, {0.0f, 1.0f}, {0.0f, 1.0f}, {0.0f, 1.0f}, {40.0f, -150.0f}, {300.0f, 100.0f});
    Fill(*badge, "#FFC83D", 24.0f);
    GameObject* badgeText = Stretched(world, "Text", badge);
    Write(*badgeText, "TEST AD", 56.0f, "#1F2A44");

    // The middle column is laid out for an upright phone and shrinks as a whole to fit a shorter
    // window (landscape), so that its parts keep their order and never cover one another.
    GameObject* body = world.CreateObject("Body", root);
    PlaceAt(*body, {0.5f, 0.5f}, {960.0f, 1280.0f});
    body->AddComponent<FitInParent>()->margin = {0.0f, 40.0f};
    const auto column = [this, body](const char* name, float y, glm::vec2 size) {
        GameObject* object = world.CreateObject(name, body);
        Place(*object, {0.5f, 0.5f}, {0.5f, 0.5f}, glm::vec2(0.5f), {0.0f, y}, size);
        return object;
    };

    GameObject* title = column("Title", 576.0f, {960.0f, 120.0f});
    Write(*title, "Test advertisement", 84.0f, "#FFFFFF");
    GameObject* kind = column("Kind", 470.0f, {960.0f, 80.0f});
    full.kind.Reset(Write(*kind, "", 56.0f, "#B7C2D9"));

    GameObject* screen = column("Picture", 115.0f, {960.0f, 560.0f});
    Fill(*screen, "#2B3A67", 36.0f);
    GameObject* ball = world.CreateObject("Ball", screen);
    full.picture.Reset(PlaceAt(*ball, {0.5f, 0.5f}, {180.0f, 180.0f}));
    full.pictureImage.Reset(Fill(*ball, "#FFFFFF", 90.0f));
    GameObject* caption = world.CreateObject("Caption", screen);
    Place(*caption, {0.0f, 0.0f}, {1.0f, 0.0f}, {0.5f, 0.0f}, {0.0f, 24.0f}, {-60.0f, 70.0f});
    Write(*caption, "Your product here", 48.0f, "#DDE4F2");

    GameObject* bar = column("Progress", -221.0f, {900.0f, 32.0f});
    Fill(*bar, "#3A4150", 16.0f);
    GameObject* fill = Stretched(world, "Fill", bar);
    full.progress.Reset(Fill(*fill, "#8E5CF7", 16.0f));
    full.progress->fillMethod = HORIZONTAL;

    GameObject* countdown = column("Countdown", -346.0f, {960.0f, 100.0f});
    full.countdown.Reset(Write(*countdown, "", 64.0f, "#FFFFFF"));

    GameObject* note = column("Note", -576.0f, {960.0f, 70.0f});
    Write(*note, "Local test network: nothing leaves this machine", 38.0f, "#8D97AB");

    // A child of the root, not of the body, so it keeps its corner and is not shrunk with the
    // column. A corner radius of half its size makes it round.
    GameObject* close = world.CreateObject(kCloseButtonName, root);
    Place(*close, {1.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 1.0f}, {-40.0f, -140.0f}, {150.0f, 150.0f});
    Fill(*close, "#FFFFFF", 75.0f, true);
    auto* button = close->AddComponent<Button>();
    button->onClick.Subscribe([this] { RequestClose(); });
    GameObject* cross = Stretched(world, "Text", close);
    Write(*cross, "X", 76.0f, "#1F2A44");
    full.close.Reset(close);
}

void AdOverlay::BuildBanner() {
    if (banner.root) {
        return;
    }
    GameObject* root = world.CreateObject("AdBanner");
    world.DontDestroyOnLoad(root);
    auto* canvas = root->AddComponent<Canvas>();
    canvas->sortOrder = kBannerSortOrder;
    root->AddComponent<RectTransform>()->Stretch();
    banner.root.Reset(root);
    banner.canvas.Reset(canvas);

    GameObject* strip = world.CreateObject("Strip", root);
    // Anchor and pivot are both at the bottom centre, so the strip grows upwards from the window's
    // edge. This size only lasts until Update sets the real one.
    banner.strip.Reset(
        Place(*strip, {0.5f, 0.0f}, {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 0.0f}, {320.0f, 50.0f}));
    // The strip takes the taps that land on it: nothing under the banner answers them.
    Fill(*strip, "#F4F6FA", 0.0f, true);
    GameObject* badge = world.CreateObject("Badge", strip);
    // The badge takes the left 22% of the strip and the label the rest: in a 960 pixel strip about
    // 211 and 749, less 16 for the label's margins.
    Place(*badge, {0.0f, 0.0f}, {0.22f, 1.0f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {0.0f, 0.0f});
    Fill(*badge, "#FFC83D");
    GameObject* badgeText = Stretched(world, "Text", badge);
    banner.badge.Reset(Write(*badgeText, "TEST AD", 14.0f, "#1F2A44"));
    GameObject* label = world.CreateObject("Label", strip);
    Place(*label, {0.22f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {-16.0f, 0.0f});
    banner.label.Reset(Write(*label, "", 16.0f, "#1F2A44"));
}

}  // namespace engine
