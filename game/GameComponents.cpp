#include "game/GameComponents.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/render/RenderComponents.h"
#include "game/characters/Ball.h"
#include "game/core/SaveManager.h"
#include "game/match/ColorsManager.h"
#include "game/match/FinishZone.h"
#include "game/match/GameManager.h"
#include "game/match/Gate.h"
#include "game/match/GateMove.h"
#include "game/match/GateSettings.h"
#include "game/match/Obstacles.h"
#include "game/match/SideManager.h"
#include "game/match/Tower.h"
#include "game/services/Analytics.h"
#include "game/services/Analytics_OnClickSendEvent.h"
#include "game/services/Crashlytics.h"

void RegisterGameComponents(engine::ComponentRegistry& registry) {
    engine::RegisterPhysicsComponents(registry);
    engine::RegisterRenderComponents(registry);

    registry.Register<SaveManager>("SaveManager");
    registry.Register<GameManager>("GameManager");
    registry.Register<SideManager>("SideManager");
    registry.Register<Tower>("Tower");
    registry.Register<Gate>("Gate");
    registry.Register<GateMove>("GateMove");
    registry.Register<FinishZone>("FinishZone");
    registry.RegisterRecord<GateSettings>("GateSettings");
    registry.Register<ColorsManager>("ColorsManager");
    registry.Register<Obstacles>("Obstacles");
    registry.Register<Ball>("Ball");
    registry.Register<Tolvar::Analytics>("Tolvar.Analytics");
    registry.Register<Tolvar::Crashlytics>("Tolvar.Crashlytics");
    registry.Register<Analytics_OnClickSendEvent>("Analytics_OnClickSendEvent");
}
