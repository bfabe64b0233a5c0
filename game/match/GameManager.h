#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/content/Asset.h"
#include "engine/content/InterfaceRef.h"
#include "engine/content/Prefab.h"
#include "engine/content/Schema.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/tween/SequenceHandle.h"
#include "game/characters/IBot.h"
#include "game/core/Singleton.h"
#include "game/match/EnPlayingSide.h"

namespace engine {
class GameObject;
class ParticleSystem;
}  // namespace engine
class SideManager;
class ColorsManager;
class CameraPosition;
class PlayerInput;
class CharacterMove;
class PlayerBallController;
class AnimationController;
class MainScreen;
class BoxesManager;

// Runs the match: the persisted level counter and the sublevel counter, the start of a level,
// the end of each sublevel when the ball enters a finish zone, second chances, and the way
// back to the menu. It picks each half's layout from the level and sublevel numbers and owns
// the current ball.
class GameManager : public Singleton<GameManager> {
public:
    // Listeners take the new value.
    using IntEvent = engine::Event<int>;

    // A field bot or goalkeeper of the current sublevel.
    struct BotInfo {
        engine::InterfaceRef<IBot> input;
        engine::Handle<CharacterMove> characterMove;
    };

    static void Describe(engine::Schema<GameManager>& s);

    // --- scene references and settings
    engine::Handle<SideManager> playerSide;
    engine::Handle<SideManager> enemySide;
    engine::Handle<ColorsManager> colorsManager;
    engine::Handle<CameraPosition> cameraPosition;
    engine::Handle<PlayerInput> playerInput;
    engine::Handle<CharacterMove> playerCharacterMove;
    engine::Handle<PlayerBallController> playerBallController;
    std::vector<BotInfo> bots;
    engine::Asset<engine::Prefab> ballTemplate;
    engine::Handle<engine::GameObject> ball;
    float finishRotateTime = 0.3f;     // seconds
    float playerFinishAngle = 135.0f;  // degrees
    float botFinishAngle = 180.0f;     // degrees
    int countAdditionalAttempts = 1;
    int currentAttempt = 0;
    int countPlayerLocation = 3;
    int countEnemyLocation = 3;
    int countNonRandomLevels = 10;
    int countSublevelsInLevel = 3;
    engine::Handle<engine::ParticleSystem> winCracker;
    engine::Handle<MainScreen> mainScreen;
    engine::Handle<BoxesManager> boxesManager;
    engine::Handle<engine::GameObject> gameScreen;
    engine::Handle<engine::GameObject> winScreen;
    engine::Handle<engine::GameObject> loseScreen;
    engine::Handle<engine::GameObject> rewardAfterLevelScreen;
    int indexSpawnPlayerLocation = -1;
    int indexSpawnEnemyLocation = -1;
    bool IsGame = false;
    float levelTime = 0.0f;  // seconds of play in the current sublevel
    int currentIndexLocation = 0;

    // --- counters
    int Level() const { return level; }
    // Stores "Level" (on every write) and raises ChangeLevelEvent.
    void SetLevel(int value);
    int Sublevel() const { return sublevel; }
    // Raises ChangeSublevelEvent; never stored.
    void SetSublevel(int value);
    IntEvent& ChangeLevelEvent() { return changeLevelEvent; }
    IntEvent& ChangeSublevelEvent() { return changeSublevelEvent; }
    // Raised when a sublevel ends, with true when the player scored.
    engine::Event<bool>& SublevelEndEvent() { return sublevelEndEvent; }

    // --- the match
    void StartGame();
    void FinishGame(EnPlayingSide loseSide);
    void StartNextSublevel();
    void StartSecondChance();
    void ResetLevel();
    void AddLevelCounter();
    void LoadPlayerTowers();
    void CreateEnemyObjects();
    void CreateBall(EnPlayingSide state);
    // Hooks a spawned character (field bot or goalkeeper) up to the ball and the bot list.
    void InitCharacter(engine::GameObject* character, EnPlayingSide side);

    // Planar (x, z) position of the player's character; the arena centre when there is none.
    glm::vec2 PlayerCharacterPosition() const;
    // True while the next sublevel is scheduled and not yet started.
    bool IsNextSublevelPending() const { return sequenceNextSublevel.IsActive(); }
    // True from start-up and ResetLevel until StartGame: the arena waits behind the menu.
    bool IsInMenu() const { return inMenu; }

    void Start() override;
    void Update() override;

private:
    // Shows a screen (with the top bar's balance when `withMoney`) and runs `onShown` once it has
    // appeared; without a UI manager or that screen in the scene it counts as appeared at once.
    void ShowScreenThen(const engine::Handle<engine::GameObject>& screen, const char* name, bool withMoney,
                        std::function<void()> onShown);
    void TraceSideBuilt(const SideManager& side, int layout, int gateSettings) const;
    void UpdateViewBar(float value);
    void PlayPlayerAnimation(void (AnimationController::*play)());
    void PlayBotAnimations(void (AnimationController::*play)());
    void ShowTutorialStep(int index);

    int level = 0;
    int sublevel = 0;
    IntEvent changeLevelEvent;
    IntEvent changeSublevelEvent;
    engine::Event<bool> sublevelEndEvent;
    engine::SequenceHandle sequenceNextSublevel;
    bool inMenu = true;
};
