/*
 * Keeps the current screen, the window stack and the notification banner, and turns each request
 * into show and hide transitions. The static calls find the running manager and forward to the
 * Local methods, which update the state and pass elements to ShowByAnimation or HideByAnimation.
 * These pick the element's own animation, then the shared fader, then an immediate switch. Screen
 * and window changes end by writing a trace and raising ChangeView, after the state is updated, so
 * listeners that query the manager see the new situation.
 */
#include "game/ui/UIManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/tween/SequenceHandle.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "game/core/GameTrace.h"
#include "game/ui/Notification.h"
#include "game/ui/ScreenBackground.h"
#include "game/ui/UIDefaultAnimation.h"
#include "game/ui/UIOverrideAnimation.h"

void UIManager::Describe(engine::Schema<UIManager>& s) {
    s.Field("mainScreen", &UIManager::mainScreen);
    s.Field("background", &UIManager::background);
    s.Field("blackoutWindows", &UIManager::blackoutWindows);
    s.Field("notification", &UIManager::notification);
    s.Field("timeNotification", &UIManager::timeNotification);
    s.Field("timeAnimationScreen", &UIManager::timeAnimationScreen);
    s.Field("timeAnimationWindow", &UIManager::timeAnimationWindow);
    s.Field("timeAnimationNotification", &UIManager::timeAnimationNotification);
}

void UIManager::Awake() {
    // The fader is looked up on this same object. If there is none the handle stays empty, and
    // elements without their own animation are switched at once.
    defaultAnimation.Reset(GetComponent<UIDefaultAnimation>());
}

void UIManager::Start() {
    ShowMainScreen();
}

bool UIManager::IsSelectedMainScreen() const {
    // The first test keeps two empty handles from counting as a match before a screen has been
    // shown.
    return currentScreen && currentScreen == mainScreen;
}

engine::GameObject* UIManager::TopWindow() const {
    return windows.empty() ? nullptr : windows.back().Get();
}

engine::CanvasGroup* UIManager::MainCanvasGroup() const {
    return GetComponent<engine::CanvasGroup>();
}

float UIManager::Duration(EnTypeUI type) const {
    switch (type) {
        case EnTypeUI::NOTIFICATION:
            return timeAnimationNotification;
        case EnTypeUI::WINDOW:
            return timeAnimationWindow;
        case EnTypeUI::SCREEN:
            break;
    }
    // SCREEN leaves the switch to arrive here, so a value outside the enum would get the screen
    // time too.
    return timeAnimationScreen;
}

// --- static operations

void UIManager::ShowScreen(engine::GameObject* screen, const Request& viewBack, const Request& viewMoney,
                           const Request& viewSettings, std::function<void()> func) {
    // Without a manager the request is dropped together with func, which is then not called.
    if (UIManager* manager = Find()) {
        manager->ShowScreenLocal(screen, viewBack, viewMoney, viewSettings, std::move(func));
    }
}

void UIManager::BackToMainScreen() {
    if (UIManager* manager = Find()) {
        manager->BackToMainScreenLocal();
    }
}

void UIManager::ShowWindow(engine::GameObject* window) {
    if (UIManager* manager = Find()) {
        manager->ShowWindowLocal(window);
    }
}

void UIManager::HideWindow() {
    if (UIManager* manager = Find()) {
        manager->HideWindowLocal();
    }
}

void UIManager::HideAllWindows() {
    if (UIManager* manager = Find()) {
        manager->HideAllWindowsLocal();
    }
}

void UIManager::ShowNotification(const std::string& text) {
    if (UIManager* manager = Find()) {
        manager->ShowNotificationLocal(text);
    }
}

void UIManager::HideNotification() {
    if (UIManager* manager = Find()) {
        manager->HideNotificationLocal();
    }
}

// --- element animation

void UIManager::ShowByAnimation(engine::GameObject& element, EnTypeUI type, std::function<void()> func) {
    // The element's own animation wins over the shared fader. In both cases func is handed on to
    // run when the show completes; only the immediate switch calls it before returning.
    if (auto* own = element.GetComponent<UIOverrideAnimation>()) {
        own->PlayAnimationShow(Duration(type), std::move(func));
    } else if (UIDefaultAnimation* fader = defaultAnimation.Get()) {
        fader->AddProcess(element, true, type, std::move(func));
    } else {
        // A manager made on the spot has no fader: the change is immediate.
        element.SetActive(true);
        if (func) {
            func();
        }
    }
}

void UIManager::HideByAnimation(engine::GameObject& element, EnTypeUI type) {
    if (auto* own = element.GetComponent<UIOverrideAnimation>()) {
        own->PlayAnimationHide(Duration(type));
    } else if (UIDefaultAnimation* fader = defaultAnimation.Get()) {
        fader->AddProcess(element, false, type, {});
    } else {
        element.SetActive(false);
    }
}

// --- screens

bool UIManager::IsInPlace(const engine::GameObject& element) const {
    if (!element.ActiveSelf()) {
        return false;
    }
    if (const auto* own = element.GetComponent<UIOverrideAnimation>()) {
        // IsShow turns false as soon as a hide begins, so an element that is still active while
        // its hide clip plays does not count as in place.
        return own->IsShow;
    }
    const auto* group = element.GetComponent<engine::CanvasGroup>();
    const UIDefaultAnimation* fader = defaultAnimation.Get();
    // Opacity alone is not enough: a fade-out starts at 1, so an element about to disappear would
    // look fully shown without the IsFading test. An element with no group has no opacity to
    // check.
    return (!group || group->alpha == 1.0f) && !(fader && fader->IsFading(element));
}

void UIManager::ShowMainScreen() {
    // The main screen asks for the back element hidden, the money element custom and the settings
    // element shown.
    ShowScreenLocal(mainScreen.Get(), ElementState().SetShow(ElementState::EnTypeShow::HIDE),
                    ElementState().SetShow(ElementState::EnTypeShow::CUSTOM),
                    ElementState().SetShow(ElementState::EnTypeShow::SHOW));
}

void UIManager::ShowScreenLocal(engine::GameObject* screen, const Request& viewBack, const Request& viewMoney,
                                const Request& viewSettings, std::function<void()> func) {
    if (!screen) {
        return;
    }
    // A screen carrying a ScreenBackground puts its picture on the one shared background object; a
    // screen without one has that object hidden.
    const ScreenBackground* picture = screen->GetComponent<ScreenBackground>();
    if (engine::GameObject* shared = background.Get()) {
        if (picture) {
            picture->SetBackground(*shared);
        }
        if (UIDefaultAnimation* fader = defaultAnimation.Get()) {
            // Fading only from the opposite end keeps the background steady between two screens
            // that both have a picture: its opacity is already 1, so no new fade-in starts.
            fader->AddProcessOfNecessity(*shared, picture != nullptr, EnTypeUI::SCREEN);
        } else {
            shared->SetActive(picture != nullptr);
        }
    }
    const bool again = currentScreen == screen;
    if (engine::GameObject* previous = currentScreen.Get(); previous && !again) {
        HideByAnimation(*previous, EnTypeUI::SCREEN);
    }
    // Set before the show, because func can run inside ShowByAnimation and should already find the
    // new screen as the current one.
    currentScreen.Reset(screen);
    if (again && IsInPlace(*screen)) {
        // Asked for the screen already shown: it stays, rather than fading out under its own show.
        if (func) {
            func();
        }
    } else {
        ShowByAnimation(*screen, EnTypeUI::SCREEN, std::move(func));
    }
    GameTrace("screen", {{"name", screen->name}});
    // The three element requests go out before the general ChangeView, so its listeners run once
    // the top bar's requests have been raised.
    ChangeViewBack.Raise(viewBack);
    ChangeViewSettings.Raise(viewSettings);
    ChangeViewMoney.Raise(viewMoney);
    ChangeView.Raise();
}

void UIManager::BackToMainScreenLocal() {
    // Only the banner and the screen change here; the window stack is left as it is.
    HideNotificationLocal();
    ShowMainScreen();
}

// --- windows

void UIManager::ShowWindowLocal(engine::GameObject* window) {
    if (!window) {
        return;
    }
    if (engine::GameObject* dim = blackoutWindows.Get()) {
        if (UIDefaultAnimation* fader = defaultAnimation.Get()) {
            fader->AddProcess(*dim, true, EnTypeUI::WINDOW, {});
        } else {
            dim->SetActive(true);
        }
    }
    // The covered window is hidden but keeps its place in the stack, so that HideWindowLocal can
    // reveal it again. TopWindow has to be read before the new window is appended, or the new
    // window would be the one hidden.
    if (engine::GameObject* covered = TopWindow()) {
        HideByAnimation(*covered, EnTypeUI::WINDOW);
    }
    ShowByAnimation(*window, EnTypeUI::WINDOW, {});
    windows.emplace_back(window);
    TraceWindows("show");
    ChangeView.Raise();
}

void UIManager::HideWindowLocal() {
    if (windows.empty()) {
        return;
    }
    // The handle is copied, since a reference to the last element would dangle after pop_back.
    engine::Handle<engine::GameObject> top = windows.back();
    windows.pop_back();
    if (engine::GameObject* closing = top.Get()) {
        HideByAnimation(*closing, EnTypeUI::WINDOW);
    }
    // The dim layer goes only with the last window. With A below B, closing B brings A back and
    // keeps the dim; closing A then empties the stack and hides the dim.
    if (windows.empty()) {
        if (engine::GameObject* dim = blackoutWindows.Get()) {
            HideByAnimation(*dim, EnTypeUI::WINDOW);
        }
    } else if (engine::GameObject* revealed = TopWindow()) {
        if (auto* own = revealed->GetComponent<UIOverrideAnimation>()) {
            own->PlayAnimationShow(timeAnimationWindow, {});
        } else if (UIDefaultAnimation* fader = defaultAnimation.Get()) {
            fader->AddProcessOfNecessity(*revealed, true, EnTypeUI::WINDOW);
        } else {
            revealed->SetActive(true);
        }
    }
    TraceWindows("hide");
    ChangeView.Raise();
}

void UIManager::HideAllWindowsLocal() {
    if (windows.empty()) {
        return;
    }
    // The windows below the top were already hidden when they were covered, so only the top one
    // needs a transition.
    if (engine::GameObject* closing = TopWindow()) {
        HideByAnimation(*closing, EnTypeUI::WINDOW);
    }
    if (engine::GameObject* dim = blackoutWindows.Get()) {
        HideByAnimation(*dim, EnTypeUI::WINDOW);
    }
    windows.clear();
    TraceWindows("hideAll");
    ChangeView.Raise();
}

void UIManager::TraceWindows(std::string_view change) const {
    nlohmann::json open = nlohmann::json::array();
    for (const auto& window : windows) {
        // Names are listed from bottom to top. A handle whose object is gone is skipped, so the
        // list can be shorter than the stack.
        if (const engine::GameObject* w = window.Get()) {
            open.push_back(w->name);
        }
    }
    GameTrace("windows", {{"change", change}, {"open", open}});
}

// --- notification

void UIManager::ShowNotificationLocal(const std::string& text) {
    Notification* banner = notification.Get();
    if (!banner) {
        return;
    }
    banner->SetText(text);
    ShowByAnimation(banner->GetGameObject(), EnTypeUI::NOTIFICATION, {});
    // Earlier timers stay: an older one may hide a newer message early, as designed.
    engine::SequenceHandle timer = GetWorld().Tweens().NewSequence();
    // The interval counts from the request, so the banner's show transition is part of it. With
    // the default of 1 second, messages at 0 and 0.6 seconds share the first timer's hide at 1.0,
    // which leaves the second message about 0.4 seconds.
    timer.AppendInterval(timeNotification);
    timer.SetTarget(*this).SetUpdate(true).OnComplete([this] { HideNotificationLocal(); });
}

void UIManager::HideNotificationLocal() {
    if (Notification* banner = notification.Get()) {
        HideByAnimation(banner->GetGameObject(), EnTypeUI::NOTIFICATION);
    }
}
