#include "game/services/Crashlytics.h"

#include <spdlog/spdlog.h>

#include "engine/core/Handle.h"
#include "engine/core/World.h"
#include "engine/platform/AnalyticsService.h"
#include "game/services/Analytics.h"

namespace Tolvar {

void Crashlytics::Describe(engine::Schema<Crashlytics>& s) {
    s.Field("delayBetweenExceptions", &Crashlytics::delayBetweenExceptions,
            engine::FieldRange::Between(0.0, 1e6));
}

void Crashlytics::OnEnable() {
    const engine::Handle<Crashlytics> self(this);
    initListener = Analytics::OnAnalyticsInit(GetWorld()).Subscribe([self] {
        if (Crashlytics* crashlytics = self.Get()) {
            crashlytics->Init();
        }
    });
}

void Crashlytics::OnDisable() {
    if (initListener) {
        Analytics::OnAnalyticsInit(GetWorld()).Unsubscribe(*initListener);
        initListener.reset();
    }
}

void Crashlytics::Init() {
    const Analytics* analytics = Analytics::Instance();
    debug = analytics && analytics->isThrowTestException;
    isInit = true;
    // The start-up test exception follows the same switch as the periodic one: a player's
    // session must never carry a fake crash. It is the last thing Init does and nothing
    // propagates, so the other listeners of the ready notification still run.
    if (debug) {
        ThrowTestException();
    }
}

void Crashlytics::Update() {
    if (!isInit || !debug) {
        return;
    }
    if (currentTimer < static_cast<float>(delayBetweenExceptions)) {
        currentTimer += GetWorld().time.unscaledDeltaTime;
    } else {
        currentTimer = 0.0f;
        ThrowTestException();
    }
}

void Crashlytics::ThrowTestException() {
    spdlog::error("Test exception for the crash reporter: {}", kTestExceptionMessage);
    if (auto* service = GetWorld().services.Get<engine::AnalyticsService>()) {
        service->RecordException(kTestExceptionMessage, "Tolvar.Crashlytics");
    }
}

}  // namespace Tolvar
