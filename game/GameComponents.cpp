/*
 * Fills a component registry with the engine's component groups and then the game's own types,
 * each tied to the string that content knows it by. Control runs straight down one function with
 * no branches: the engine helpers first, then one call for each game type. `Register` takes the
 * types that sit on objects and `RegisterRecord` those that content stores as data. The function
 * keeps no state; its whole result lies in the registry passed in, so it has to run before content
 * that names these types is loaded.
 */
#include "game/GameComponents.h"

#include "engine/animation/AnimationComponents.h"
#include "engine/audio/AudioComponents.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/platform/AdNetworkSettings.h"
#include "engine/render/RenderComponents.h"
#include "engine/ui/UiComponents.h"
#include "game/boxes/Box.h"
#include "game/boxes/BoxAdsScreen.h"
#include "game/boxes/BoxRewardScreen.h"
#include "game/boxes/BoxesManager.h"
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
#include "game/economy/CheckAds.h"
#include "game/economy/CheckAdsController.h"
#include "game/economy/GetMoneyWindow.h"
#include "game/economy/MoneyAnimation.h"
#include "game/economy/MoneyManager.h"
#include "game/economy/RouletteUI.h"
#include "game/economy/RouletteWindow.h"
#include "game/economy/StartReward.h"
#include "game/match/CameraFraming.h"
#include "game/match/CameraPosition.h"
#include "game/match/ColorsManager.h"
#include "game/match/FinishZone.h"
#include "game/match/GameManager.h"
#include "game/match/GameScreen.h"
#include "game/match/Gate.h"
#include "game/match/GateMove.h"
#include "game/match/GateSettings.h"
#include "game/match/GoalCelebration.h"
#include "game/match/GoalReveal.h"
#include "game/match/LoseScreen.h"
#include "game/match/MainScreen.h"
#include "game/match/Obstacles.h"
#include "game/match/ProgressLevel.h"
#include "game/match/RewardAfterLevelScreen.h"
#include "game/match/SideManager.h"
#include "game/match/Tower.h"
#include "game/match/ViewLens.h"
#include "game/match/WinScreen.h"
#include "game/missions/MissionChestAnimation.h"
#include "game/missions/MissionData.h"
#include "game/missions/MissionProgressViewManager.h"
#include "game/missions/MissionProgressViewUI.h"
#include "game/missions/MissionScreen.h"
#include "game/missions/MissionViewManager.h"
#include "game/missions/MissionViewUI.h"
#include "game/missions/MissionsManager.h"
#include "game/services/AdsManager.h"
#include "game/services/Analytics.h"
#include "game/services/Analytics_OnClickSendEvent.h"
#include "game/services/AndroidRateWindow.h"
#include "game/services/Crashlytics.h"
#include "game/services/IosRateWindow.h"
#include "game/services/LocalizationBase.h"
#include "game/services/LocalizationManager.h"
#include "game/services/Localizations.h"
#include "game/services/RateManager.h"
#include "game/services/SoundManager.h"
#include "game/services/VibrateManager.h"
#include "game/shop/AreaItem.h"
#include "game/shop/BallItem.h"
#include "game/shop/CharacterItem.h"
#include "game/shop/CharacterSkin.h"
#include "game/shop/ShopElement.h"
#include "game/shop/ShopGroup.h"
#include "game/shop/ShopManager.h"
#include "game/shop/ShopScreen.h"
#include "game/ui/BannerClearance.h"
#include "game/ui/BannerResizer.h"
#include "game/ui/DontSleepMode.h"
#include "game/ui/FPSDisplay.h"
#include "game/ui/LoginWindow.h"
#include "game/ui/NotchController.h"
#include "game/ui/Notification.h"
#include "game/ui/PauseWindow.h"
#include "game/ui/ScreenBackground.h"
#include "game/ui/ScreenShot.h"
#include "game/ui/SettingsWindow.h"
#include "game/ui/ShadowSetting.h"
#include "game/ui/UIDefaultAnimation.h"
#include "game/ui/UIManager.h"
#include "game/ui/UIOverrideAnimation.h"
#include "game/ui/UpBarManager.h"
#include "game/ui/UtilitCloseWindow.h"
#include "game/ui/UtilitieRestart.h"

// Each call pairs a C++ type with a string literal, and the compiler checks only the type.
// Renaming a class leaves content working as long as the string stays, while changing the string
// cuts off the content that uses it. A new component needs its header included above and a line of
// its own here.
void RegisterGameComponents(engine::ComponentRegistry& registry) {
    // The helpers write to the same registry as the lines below, so engine and game types share
    // one set of names, and a game type needs a name that no helper uses.
    engine::RegisterPhysicsComponents(registry);
    engine::RegisterRenderComponents(registry);
    engine::RegisterUiComponents(registry);
    engine::RegisterAudioComponents(registry);
    engine::RegisterAnimationComponents(registry);

    // From here on each call passes just a type and a name, and none uses what another returned,
    // so a new line can go beside the types it belongs with.
    registry.Register<SaveManager>("SaveManager");
    registry.Register<SoundManager>("SoundManager");
    registry.Register<VibrateManager>("VibrateManager");
    registry.Register<GameManager>("GameManager");
    registry.Register<SideManager>("SideManager");
    registry.Register<Tower>("Tower");
    registry.Register<Gate>("Gate");
    registry.Register<GateMove>("GateMove");
    registry.Register<FinishZone>("FinishZone");
    // A record among components: content keeps it as an entry of its own instead of listing it on
    // an object. Choose between the two calls by what the type is, not by its neighbours in this
    // list.
    registry.RegisterRecord<GateSettings>("GateSettings");
    registry.Register<ColorsManager>("ColorsManager");
    registry.Register<CameraPosition>("CameraPosition");
    registry.Register<CameraFraming>("CameraFraming");
    registry.Register<ViewLens>("ViewLens");
    registry.Register<GoalCelebration>("GoalCelebration");
    registry.Register<GoalReveal>("GoalReveal");
    registry.Register<ProgressLevel>("ProgressLevel");
    registry.Register<MoneyManager>("MoneyManager");
    registry.Register<RouletteUI>("RouletteUI");
    registry.Register<RouletteWindow>("RouletteWindow");
    registry.Register<StartReward>("StartReward");
    registry.Register<GetMoneyWindow>("GetMoneyWindow");
    registry.Register<RateManager>("RateManager");
    registry.Register<AndroidRateWindow>("AndroidRateWindow");
    registry.Register<IosRateWindow>("IosRateWindow");
    registry.Register<MoneyAnimation>("MoneyAnimation");
    registry.Register<MainScreen>("MainScreen");
    registry.Register<GameScreen>("GameScreen");
    registry.Register<WinScreen>("WinScreen");
    registry.Register<LoseScreen>("LoseScreen");
    registry.Register<RewardAfterLevelScreen>("RewardAfterLevelScreen");
    registry.Register<UpBarManager>("UpBarManager");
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
    // A type inside a namespace gets a dot in its content name where C++ has `::`. The dot is
    // plain text in the literal and is not derived from the scope, so moving the class to another
    // namespace changes the template argument and can leave the string as it is.
    registry.Register<Tolvar::Analytics>("Tolvar.Analytics");
    registry.Register<Tolvar::Crashlytics>("Tolvar.Crashlytics");
    // This class stands outside the namespace of the two above, so its name has no prefix; the
    // underscore belongs to the class name.
    registry.Register<Analytics_OnClickSendEvent>("Analytics_OnClickSendEvent");
    registry.Register<LocalizationManager>("LocalizationManager");
    registry.Register<LocalizationBase>("LocalizationBase");
    registry.Register<Localizations>("Localizations");
    registry.Register<UIManager>("UIManager");
    registry.Register<UIDefaultAnimation>("UIDefaultAnimation");
    registry.Register<UIOverrideAnimation>("UIOverrideAnimation");
    registry.Register<Notification>("Notification");
    registry.Register<ScreenBackground>("ScreenBackground");
    // This name and the next repeat the spelling of their classes exactly. Content has to carry
    // the same spelling, so respelling the string on one side alone would break the link.
    registry.Register<UtilitCloseWindow>("UtilitCloseWindow");
    registry.Register<UtilitieRestart>("UtilitieRestart");
    registry.Register<PauseWindow>("PauseWindow");
    registry.Register<SettingsWindow>("SettingsWindow");
    registry.Register<ShadowSetting>("ShadowSetting");
    registry.Register<LoginWindow>("LoginWindow");
    // The one engine type that the game registers by itself instead of through the helpers at the
    // top. Its namespace is left out of the name, so content says "AdNetworkSettings" with no dot,
    // unlike the mission types below.
    registry.RegisterRecord<engine::AdNetworkSettings>("AdNetworkSettings");
    // No header included above is named after this class, so its declaration comes in through one
    // of the others. Removing an include that looks spare can leave this line without its type.
    registry.Register<AdMob>("AdMob");
    registry.Register<AdsManager>("AdsManager");
    registry.Register<CheckAdsController>("CheckAdsController");
    registry.Register<CheckAds>("CheckAds");
    registry.Register<BannerResizer>("BannerResizer");
    registry.Register<NotchController>("NotchController");
    registry.Register<DontSleepMode>("DontSleepMode");
    registry.Register<FPSDisplay>("FPSDisplay");
    registry.Register<BannerClearance>("BannerClearance");
    registry.Register<ScreenShot>("ScreenShot");
    registry.RegisterRecord<BallItem>("BallItem");
    // The only record among the mission types; the others, down to `MissionChestAnimation`, are
    // components.
    registry.RegisterRecord<MissionSystem::MissionData>("MissionSystem.MissionData");
    registry.Register<MissionSystem::MissionsManager>("MissionSystem.MissionsManager");
    registry.Register<MissionSystem::MissionViewUI>("MissionSystem.MissionViewUI");
    registry.Register<MissionSystem::MissionViewManager>("MissionSystem.MissionViewManager");
    // Declared outside `MissionSystem` although its neighbours are inside, so its content name has
    // no prefix. "MissionSystem.MissionScreen" would name nothing registered here.
    registry.Register<MissionScreen>("MissionScreen");
    registry.Register<MissionSystem::MissionProgressViewUI>("MissionSystem.MissionProgressViewUI");
    registry.Register<MissionSystem::MissionProgressViewManager>("MissionSystem.MissionProgressViewManager");
    registry.Register<MissionSystem::MissionChestAnimation>("MissionSystem.MissionChestAnimation");
    // This and the next line are records like `BallItem` above, while the shop's manager, screen,
    // group and element below are components.
    registry.RegisterRecord<CharacterItem>("CharacterItem");
    registry.RegisterRecord<AreaItem>("AreaItem");
    // Close in name to `CharacterItem` but of the other kind: this one is a component, to be put
    // on an object.
    registry.Register<CharacterSkin>("CharacterSkin");
    registry.Register<ShopManager>("ShopManager");
    registry.Register<ShopScreen>("ShopScreen");
    registry.Register<ShopGroup>("ShopGroup");
    registry.Register<ShopElement>("ShopElement");
    registry.Register<Box>("Box");
    registry.Register<BoxesManager>("BoxesManager");
    registry.Register<BoxAdsScreen>("BoxAdsScreen");
    // No closing step follows the last call. `AutopilotSkill` is not in this list: it has a
    // `Register` of its own, called next to this function, so a run that loads autopilot records
    // needs both calls.
    registry.Register<BoxRewardScreen>("BoxRewardScreen");
}
