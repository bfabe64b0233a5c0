#pragma once

#include <chrono>
#include <string_view>

#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/platform/AnalyticsService.h"
#include "game/services/AnalitycsEvent.h"

namespace engine {
class World;
}

namespace Tolvar {

// Initialises the analytics backend when the scene starts and sends the game's events to it.
//
// The backend is the world's AnalyticsService. A world without one has no SDK: the component
// then takes the failed-dependency path (an error in the log, never initialised) and events go
// nowhere. This component also pumps the service each frame, which is how the backend's
// asynchronous answers reach the main thread.
//
// Instance and OnAnalyticsInit belong to the running world, so each world (and each test) has its
// own.
class Analytics : public engine::Component {
public:
    using EnDependencyStatus = engine::AnalyticsService::EnDependencyStatus;

    static constexpr std::chrono::seconds kSessionTimeout{30 * 60};

    static void Describe(engine::Schema<Analytics>& s);

    // Survive scene loads; a later instance then destroys itself.
    bool dntDestroyOnLoad = false;
    // Kept for the scene data; nothing reads it.
    bool destroyOnIOS = false;
    bool isDebug = false;
    // Lets Crashlytics raise its test exceptions.
    bool isThrowTestException = false;

    bool analyticsInitialized = false;
    // The latest answer of the dependency check.
    EnDependencyStatus dependencyStatus = EnDependencyStatus::UNAVAILABLE_OTHER;

    // The running world's instance, or null when there is none (or no world runs).
    static Analytics* Instance();
    // Raised once analytics is initialised; listeners take no argument.
    static engine::Event<>& OnAnalyticsInit(engine::World& world);

    // Hands the event to the backend (by name alone when it has no parameters), whether or not
    // initialisation has finished.
    void AddLog(const AnalitycsEvent& event);
    void DebugLog(std::string_view text) const;

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void OnDependenciesChecked(EnDependencyStatus status);
    void InitializeAnalytics();
    engine::AnalyticsService* Service() const;
};

}  // namespace Tolvar
