#include "game/GameComponents.h"

#include "engine/audio/AudioComponents.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/render/RenderComponents.h"
#include "engine/ui/UiComponents.h"
#include "game/characters/Ball.h"
#include "game/core/SaveManager.h"
#include "game/core/StartLoadingScreen.h"
#include "game/match/CameraPosition.h"
#include "game/match/ColorsManager.h"
#include "game/match/FinishZone.h"
#include "game/match/GameManager.h"
#include "game/match/Gate.h"
#include "game/match/GateMove.h"
#include "game/match/GateSettings.h"
#include "game/match/Obstacles.h"
#include "game/match/ProgressLevel.h"
#include "game/match/SideManager.h"
#include "game/match/Tower.h"
#include "game/services/Analytics.h"
#include "game/services/Analytics_OnClickSendEvent.h"
#include "game/services/Crashlytics.h"
#include "game/services/SoundManager.h"
#include "game/services/VibrateManager.h"

void RegisterGameComponents(engine::ComponentRegistry& registry) {
    engine::RegisterPhysicsComponents(registry);
    engine::RegisterRenderComponents(registry);
    engine::RegisterUiComponents(registry);
    engine::RegisterAudioComponents(registry);

    registry.Register<SaveManager>("SaveManager");
    registry.Register<SoundManager>("SoundManager");
    registry.Register<VibrateManager>("VibrateManager");
    registry.Register<GameManager>("GameManager");
    registry.Register<SideManager>("SideManager");
    registry.Register<Tower>("Tower");
    registry.Register<Gate>("Gate");
    registry.Register<GateMove>("GateMove");
    registry.Register<FinishZone>("FinishZone");
    registry.RegisterRecord<GateSettings>("GateSettings");
    registry.Register<ColorsManager>("ColorsManager");
    registry.Register<CameraPosition>("CameraPosition");
    registry.Register<ProgressLevel>("ProgressLevel");
    registry.Register<StartLoadingScreen>("StartLoadingScreen");
    registry.Register<Obstacles>("Obstacles");
    registry.Register<Ball>("Ball");
    registry.Register<Tolvar::Analytics>("Tolvar.Analytics");
    registry.Register<Tolvar::Crashlytics>("Tolvar.Crashlytics");
    registry.Register<Analytics_OnClickSendEvent>("Analytics_OnClickSendEvent");
}
