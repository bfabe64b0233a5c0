#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Handle.h"
#include "engine/platform/AdFormat.h"

namespace engine {

class Button;
class GameObject;
class Image;
class Text;
class Canvas;
class RectTransform;
class World;
struct AdNetworkSettings;

// A full-screen ad as the overlay shows it, with the ad's own answers to what the person does.
struct FullScreenAd {
    AdFormat format = AdFormat::INTERSTITIAL;
    std::string unitId;
    std::weak_ptr<void> owner;       // the ad; its answers are dropped once it is gone
    std::function<void()> onEarned;  // rewarded: the video ran to its end
    std::function<void()> onClosed;  // the person closed it
};

// What the network draws over the game: a full-screen test advertisement (a dark page marked
// "TEST AD", an animated picture, a progress bar and a countdown; a rewarded video earns its
// reward at the end and can be closed at any time, an interstitial can be closed after a few
// seconds) and the banner strip at the bottom of the window, its size in pixels written on it.
// Both are UI objects of their own canvases above every other, kept across scene loads, so
// the pointer (a person's or the autopilot's) works them like any other UI.
class AdOverlay {
public:
    static constexpr int kFullScreenSortOrder = 1000;
    static constexpr int kBannerSortOrder = 999;
    static constexpr const char* kCloseButtonName = "AdClose";

    explicit AdOverlay(World& world);

    // Opens a full-screen ad; false (and nothing shown) while another one is up.
    // `seconds`: the video's length, or how long an interstitial keeps its close button back.
    bool Open(FullScreenAd ad, double now, float seconds);
    bool IsShowing() const { return showing.has_value(); }
    std::optional<AdFormat> ShowingFormat() const;
    // Whole seconds left on the countdown (0 once done).
    int SecondsLeft(double now) const;
    bool CanClose(double now) const;
    bool RewardEarned() const { return showing && showing->earned; }
    // The person's close; ignored while the ad may not be closed yet.
    void RequestClose();

    // The banner strip; the latest shown banner owns it until it hides.
    void ShowBanner(std::weak_ptr<void> owner, glm::vec2 sizeUnits);
    void HideBanner(const std::shared_ptr<void>& owner);
    bool BannerVisible() const;

    // "none", or the ad and its countdown ("rewarded 4", "interstitial closable"): what a
    // watcher needs to tell a running ad from a stuck one.
    std::string Describe(double now) const;

    // Each frame, on the main loop: countdown, reward, close, layout.
    void Update(double now, glm::vec2 windowPixels, float density, const AdNetworkSettings& settings);

    GameObject* FullScreenRoot() const;
    GameObject* BannerRoot() const;

private:
    struct Showing {
        FullScreenAd ad;
        double openedAt = 0.0;
        float seconds = 0.0f;
        bool earned = false;
        bool closeRequested = false;
    };
    struct FullScreenView {
        Handle<GameObject> root;
        Handle<Text> kind;
        Handle<Text> countdown;
        Handle<Image> progress;
        Handle<RectTransform> picture;
        Handle<Image> pictureImage;
        Handle<GameObject> close;
    };
    struct BannerViewObjects {
        Handle<GameObject> root;
        Handle<Canvas> canvas;
        Handle<RectTransform> strip;
        Handle<Text> label;
        Handle<Text> badge;
    };

    void BuildFullScreen();
    void BuildBanner();
    void Layout(double now);

    World& world;
    std::optional<Showing> showing;
    FullScreenView full;
    BannerViewObjects banner;
    std::weak_ptr<void> bannerOwner;
    glm::vec2 bannerUnits{0.0f};
    glm::ivec4 bannerLabelSizes{-1};  // units and pixels the label was last written for
};

}  // namespace engine
