#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/Color.h"
#include "engine/content/EnumNames.h"
#include "engine/content/Schema.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "game/core/Singleton.h"

namespace engine {
class CanvasGroup;
class GameObject;
}  // namespace engine

class Notification;
class UIDefaultAnimation;

// The one road by which screens, windows and the notification banner are shown and hidden.
// Exactly one screen is current; windows stack over a shared dim layer with only the top one
// visible; the banner hides itself after a while. Every change is animated (an element's own
// UIOverrideAnimation, else the shared fade) and, while a transition runs, the UI root's canvas
// group takes no input. Showing a screen publishes what the top bar should show.
class UIManager : public Singleton<UIManager> {
public:
    // What a screen asks of one top-bar element. A request that is absent (nullopt) means hidden.
    class ElementState {
    public:
        enum class EnTypeShow { SHOW = 0, HIDE = 1, CUSTOM = 2 };

        EnTypeShow ShowType = EnTypeShow::SHOW;
        engine::Color ColorElement{1.0f};
        std::string SpriteElement;

        ElementState& SetShow(EnTypeShow value) {
            ShowType = value;
            return *this;
        }
        ElementState& SetColor(const engine::Color& value) {
            ColorElement = value;
            return *this;
        }
        ElementState& SetSprite(std::string value) {
            SpriteElement = std::move(value);
            return *this;
        }
    };
    using Request = std::optional<ElementState>;
    using ElementStateEvent = engine::Event<const Request&>;

    enum class EnTypeUI { SCREEN = 0, WINDOW = 1, NOTIFICATION = 2 };

    static void Describe(engine::Schema<UIManager>& s);

    engine::Handle<engine::GameObject> mainScreen;
    engine::Handle<engine::GameObject> background;
    engine::Handle<engine::GameObject> blackoutWindows;
    ElementStateEvent ChangeViewBack;
    ElementStateEvent ChangeViewMoney;
    ElementStateEvent ChangeViewSettings;
    engine::Event<> ChangeView;
    std::vector<engine::Handle<engine::GameObject>> windows;  // bottom first, top last
    engine::Handle<Notification> notification;
    float timeNotification = 1.0f;
    float timeAnimationScreen = 0.2f;
    float timeAnimationWindow = 0.2f;
    float timeAnimationNotification = 0.2f;
    engine::Handle<UIDefaultAnimation> defaultAnimation;

    engine::GameObject* CurrentScreen() const { return currentScreen.Get(); }
    bool IsSelectedMainScreen() const;
    int GetCountWindowInStack() const { return static_cast<int>(windows.size()); }
    // The window on top of the stack; null when none is open.
    engine::GameObject* TopWindow() const;
    // The UI root's group, whose interactable flag blocks all UI input during transitions.
    engine::CanvasGroup* MainCanvasGroup() const;
    float Duration(EnTypeUI type) const;

    // On the running scene's manager; each does nothing without one (none is made on the spot).
    static void ShowScreen(engine::GameObject* screen, const Request& viewBack, const Request& viewMoney,
                           const Request& viewSettings, std::function<void()> func = {});
    static void BackToMainScreen();
    static void ShowWindow(engine::GameObject* window);
    static void HideWindow();
    static void HideAllWindows();
    static void ShowNotification(const std::string& text);
    static void HideNotification();

    void ShowScreenLocal(engine::GameObject* screen, const Request& viewBack, const Request& viewMoney,
                         const Request& viewSettings, std::function<void()> func = {});
    void BackToMainScreenLocal();
    void ShowWindowLocal(engine::GameObject* window);
    void HideWindowLocal();
    void HideAllWindowsLocal();
    void ShowNotificationLocal(const std::string& text);
    void HideNotificationLocal();

    void Awake() override;
    void Start() override;

private:
    void ShowByAnimation(engine::GameObject& element, EnTypeUI type, std::function<void()> func);
    void HideByAnimation(engine::GameObject& element, EnTypeUI type);
    void ShowMainScreen();
    // Shown, fully, with no transition running on it.
    bool IsInPlace(const engine::GameObject& element) const;
    void TraceWindows(std::string_view change) const;

    engine::Handle<engine::GameObject> currentScreen;
};

template <>
struct engine::EnumNames<UIManager::EnTypeUI> {
    static constexpr std::array<std::string_view, 3> names{"SCREEN", "WINDOW", "NOTIFICATION"};
};
