/*
 * Brings up the world's analytics service and forwards events to it. Awake settles which component
 * is the instance, Start asks for the dependency check, and the answer leads through
 * OnDependenciesChecked to InitializeAnalytics, which configures the service and raises the init
 * event. The instance handle and that event live in a session object stored among the world's
 * services, so they don't depend on one component's life.
 */
#include "game/services/Analytics.h"

#include <spdlog/spdlog.h>

#include <memory>

#include "engine/core/Handle.h"
#include "engine/core/World.h"

namespace Tolvar {

namespace {

// What the analytics classes share for the life of a world.
struct AnalyticsSession {
    engine::Handle<Analytics> instance;
    engine::Event<> onAnalyticsInit;
};

// Created by whoever asks first, so a listener can subscribe through OnAnalyticsInit before an
// Analytics component has awoken.
AnalyticsSession& Session(engine::World& world) {
    AnalyticsSession* session = world.services.Get<AnalyticsSession>();
    return session ? *session : *world.services.Set(std::make_unique<AnalyticsSession>());
}

void LogDependencyFailure(Analytics::EnDependencyStatus status) {
    spdlog::error("Could not resolve all analytics dependencies: {}", engine::EnumToName(status));
}

}  // namespace

void Analytics::Describe(engine::Schema<Analytics>& s) {
    s.Field("dntDestroyOnLoad", &Analytics::dntDestroyOnLoad);
    s.Field("destroyOnIOS", &Analytics::destroyOnIOS);
    s.Field("isDebug", &Analytics::isDebug);
    s.Field("isThrowTestException", &Analytics::isThrowTestException);
}

Analytics* Analytics::Instance() {
    engine::World* world = engine::World::Current();
    return world ? Session(*world).instance.Get() : nullptr;
}

engine::Event<>& Analytics::OnAnalyticsInit(engine::World& world) {
    return Session(world).onAnalyticsInit;
}

void Analytics::Awake() {
    AnalyticsSession& session = Session(GetWorld());
    // Without the persistent setting the newest component takes over as the instance and the
    // earlier one is left in place.
    if (!dntDestroyOnLoad) {
        session.instance.Reset(this);
        return;
    }
    // The first persistent instance wins. The latecomer removes its whole game object, along with
    // any other components on it, and returns before it can replace the handle.
    if (session.instance && session.instance.Get() != this) {
        GetWorld().Destroy(&GetGameObject());
        return;
    }
    session.instance.Reset(this);
    GetWorld().DontDestroyOnLoad(&GetGameObject());
}

void Analytics::Start() {
    engine::AnalyticsService* service = Service();
    if (!service) {
        // No check has run at this point, so the status logged is the field's initial value,
        // UNAVAILABLE_OTHER by default.
        LogDependencyFailure(dependencyStatus);
        return;
    }
    // The answer may come after this component has been destroyed. The callback therefore holds a
    // handle and tests it, where a captured this could dangle.
    const engine::Handle<Analytics> self(this);
    service->CheckAndFixDependencies([self](EnDependencyStatus status) {
        if (Analytics* analytics = self.Get()) {
            analytics->OnDependenciesChecked(status);
        }
    });
}

void Analytics::Update() {
    // Must not wait for analyticsInitialized: the dependency answer that leads to that flag being
    // set arrives through this polling.
    if (engine::AnalyticsService* service = Service()) {
        service->Poll(GetWorld().time.frameCount);
    }
}

void Analytics::OnDependenciesChecked(EnDependencyStatus status) {
    dependencyStatus = status;
    if (status == EnDependencyStatus::AVAILABLE) {
        InitializeAnalytics();
    } else {
        LogDependencyFailure(status);
    }
}

void Analytics::InitializeAnalytics() {
    engine::AnalyticsService* service = Service();
    if (!service) {
        return;
    }
    DebugLog("Enabling data collection.");
    service->SetAnalyticsCollectionEnabled(true);
    DebugLog("Set user properties.");
    service->SetUserProperty(engine::AnalyticsService::kUserPropertySignUpMethod,
                             engine::AnalyticsService::PlatformName());
    service->SetSessionTimeout(kSessionTimeout);
    // Set before the event is raised, so listeners that look at the flag already find it true.
    analyticsInitialized = true;
    OnAnalyticsInit(GetWorld()).Raise();
}

void Analytics::AddLog(const AnalitycsEvent& event) {
    engine::AnalyticsService* service = Service();
    if (!service) {
        return;
    }
    if (event.parameters.empty()) {
        service->LogEvent(event.eventName);
    } else {
        service->LogEvent(event.eventName, event.parameters);
    }
}

void Analytics::DebugLog(std::string_view text) const {
    if (isDebug) {
        // The text is passed as an argument and not as the format string, so braces in an event
        // name or value are printed as they are.
        spdlog::info("{}", text);
    }
}

engine::AnalyticsService* Analytics::Service() const {
    return GetWorld().services.Get<engine::AnalyticsService>();
}

}  // namespace Tolvar
