#include "game/GameComponents.h"

#include "engine/animation/AnimationComponents.h"
#include "engine/audio/AudioComponents.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/render/RenderComponents.h"
#include "engine/ui/UiComponents.h"
#include "game/characters/AnimationController.h"
#include "game/characters/ArrowSelectMove.h"
#include "game/characters/Ball.h"
#include "game/characters/BotBallController.h"
#include "game/characters/BotInput.h"
#include "game/characters/CharacterMove.h"
#include "game/characters/GoalkeeperInput.h"
#include "game/characters/PlayerBallController.h"
#include "game/characters/PlayerInput.h"
#include "game/characters/TakeBall.h"
#include "game/characters/TutorialHideButton.h"
#include "game/characters/TutorialManager.h"
#include "game/characters/ViewTargetLine.h"
#include "game/core/SaveManager.h"
#include "game/core/StartLoadingScreen.h"
#include "game/match/CameraFraming.h"
#include "game/match/CameraPosition.h"
#include "game/match/ColorsManager.h"
#include "game/match/FinishZone.h"
#include "game/match/GameManager.h"
#include "game/match/Gate.h"
#include "game/match/GateMove.h"
#include "game/match/GateSettings.h"
#include "game/match/GoalCelebration.h"
#include "game/match/Obstacles.h"
#include "game/match/ProgressLevel.h"
#include "game/match/SideManager.h"
#include "game/match/StartGameHint.h"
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
    engine::RegisterAnimationComponents(registry);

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
    registry.Register<CameraFraming>("CameraFraming");
    registry.Register<GoalCelebration>("GoalCelebration");
    registry.Register<ProgressLevel>("ProgressLevel");
    registry.Register<StartGameHint>("StartGameHint");
    registry.Register<StartLoadingScreen>("StartLoadingScreen");
    registry.Register<Obstacles>("Obstacles");
    registry.Register<Ball>("Ball");
    registry.Register<PlayerInput>("PlayerInput");
    registry.Register<PlayerBallController>("PlayerBallController");
    registry.Register<ViewTargetLine>("ViewTargetLine");
    registry.Register<ArrowSelectMove>("ArrowSelectMove");
    registry.Register<TutorialManager>("TutorialManager");
    registry.Register<TutorialHideButton>("TutorialHideButton");
    registry.Register<CharacterMove>("CharacterMove");
    registry.Register<TakeBall>("TakeBall");
    registry.Register<BotInput>("BotInput");
    registry.Register<BotBallController>("BotBallController");
    registry.Register<GoalkeeperInput>("GoalkeeperInput");
    registry.Register<AnimationController>("AnimationController");
    registry.Register<Tolvar::Analytics>("Tolvar.Analytics");
    registry.Register<Tolvar::Crashlytics>("Tolvar.Crashlytics");
    registry.Register<Analytics_OnClickSendEvent>("Analytics_OnClickSendEvent");
}
