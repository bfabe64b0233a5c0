#pragma once

#include <optional>
#include <string_view>

#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace Tolvar {

// Lets the crash reporter be tried out: once analytics is ready, and while the Analytics
// component's isThrowTestException is on, it reports a test exception at start-up and then
// every delayBetweenExceptions seconds of real time.
//
// The game's own flow throws nothing, so "raising" a test exception means recording a crash
// report through the analytics service and logging it; the code that raised it simply ends there
// and the game goes on.
class Crashlytics : public engine::Component {
public:
    static constexpr std::string_view kTestExceptionMessage = "Test exception please ignore!";

    static void Describe(engine::Schema<Crashlytics>& s);

    int delayBetweenExceptions = 60;  // seconds of real time

    float currentTimer = 0.0f;  // real seconds since the latest periodic test exception
    bool isInit = false;
    bool debug = false;  // copied from Analytics::isThrowTestException at Init

    // Called when analytics is ready.
    void Init();
    void ThrowTestException();

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    std::optional<engine::ListenerId> initListener;
};

}  // namespace Tolvar
