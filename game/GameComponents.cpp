#include "game/GameComponents.h"

#include "engine/content/ComponentRegistry.h"
#include "game/core/SaveManager.h"
#include "game/services/Analytics.h"
#include "game/services/Analytics_OnClickSendEvent.h"
#include "game/services/Crashlytics.h"

void RegisterGameComponents(engine::ComponentRegistry& registry) {
    registry.Register<SaveManager>("SaveManager");
    registry.Register<Tolvar::Analytics>("Tolvar.Analytics");
    registry.Register<Tolvar::Crashlytics>("Tolvar.Crashlytics");
    registry.Register<Analytics_OnClickSendEvent>("Analytics_OnClickSendEvent");
}
