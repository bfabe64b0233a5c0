/*
 * Drives a match from menu to result and keeps its counters. Start restores the stored level and
 * builds the player's half; StartGame adds the ball and the enemy half and sets IsGame, the flag
 * that lets time count and a goal be accepted. FinishGame clears the flag, settles the sublevel,
 * then schedules StartNextSublevel or shows a win or losing screen. StartSecondChance resumes a
 * lost sublevel, and ResetLevel goes back to the menu. These steps share the ball handle and the
 * bots list, so a new ball must be handed to the characters and must exist before new bots are set
 * up.
 */
#include "game/match/GameManager.h"

#include "game/boxes/BoxesManager.h"
#include "game/missions/MissionsManager.h"

#include <spdlog/spdlog.h>

#include <limits>

#include "engine/content/ContentLibrary.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/Tweens.h"
#include "game/characters/AnimationController.h"
#include "game/characters/Ball.h"
#include "game/characters/CharacterMove.h"
#include "game/characters/PlayerBallController.h"
#include "game/characters/PlayerInput.h"
#include "game/characters/TutorialManager.h"
#include "game/core/GameTrace.h"
#include "game/core/SaturatingSum.h"
#include "game/core/SaveKeys.h"
#include "game/core/SaveManager.h"
#include "game/match/CameraPosition.h"
#include "game/match/ColorsManager.h"
#include "game/match/Gate.h"
#include "game/match/MainScreen.h"
#include "game/match/SideManager.h"
#include "game/match/Tower.h"
#include "game/match/WinScreen.h"
#include "game/services/AnalyticsEventer.h"
#include "game/ui/UIManager.h"

// Registers the fields that content can set, each under its own name, with bounds for the numbers.
// Run-time state such as bots, ball, currentAttempt, IsGame and levelTime is left out, since the
// match fills it in itself.
void GameManager::Describe(engine::Schema<GameManager>& s) {
    s.Field("playerSide", &GameManager::playerSide);
    s.Field("enemySide", &GameManager::enemySide);
    s.Field("colorsManager", &GameManager::colorsManager);
    s.Field("cameraPosition", &GameManager::cameraPosition);
    s.Field("playerInput", &GameManager::playerInput);
    s.Field("playerCharacterMove", &GameManager::playerCharacterMove);
    s.Field("playerBallController", &GameManager::playerBallController);
    s.Field("ballTemplate", &GameManager::ballTemplate);
    s.Field("finishRotateTime", &GameManager::finishRotateTime, engine::FieldRange::Between(0.0, 60.0));
    s.Field("playerFinishAngle", &GameManager::playerFinishAngle, engine::FieldRange::Degrees());
    s.Field("botFinishAngle", &GameManager::botFinishAngle, engine::FieldRange::Degrees());
    s.Field("countAdditionalAttempts", &GameManager::countAdditionalAttempts,
            engine::FieldRange::Between(0.0, 1000.0));
    s.Field("countPlayerLocation", &GameManager::countPlayerLocation,
            engine::FieldRange::Between(1.0, 1000.0));
    s.Field("countEnemyLocation", &GameManager::countEnemyLocation, engine::FieldRange::Between(1.0, 1000.0));
    s.Field("countNonRandomLevels", &GameManager::countNonRandomLevels,
            engine::FieldRange::Between(0.0, 1000.0));
    // The lower bound of 1 matters to FinishGame, which finds the last sublevel by testing whether
    // sublevel + 1 equals this count: sublevel + 1 starts at 1, so a count of 0 would not be met.
    s.Field("countSublevelsInLevel", &GameManager::countSublevelsInLevel,
            engine::FieldRange::Between(1.0, 100.0));
    s.Field("winCracker", &GameManager::winCracker);
    s.Field("mainScreen", &GameManager::mainScreen);
    s.Field("gameScreen", &GameManager::gameScreen);
    s.Field("winScreen", &GameManager::winScreen);
    s.Field("loseScreen", &GameManager::loseScreen);
    s.Field("rewardAfterLevelScreen", &GameManager::rewardAfterLevelScreen);
    s.Field("boxesManager", &GameManager::boxesManager);
    // -1 has to stay inside the range because it means that no layout index is forced.
    s.Field("indexSpawnPlayerLocation", &GameManager::indexSpawnPlayerLocation,
            engine::FieldRange::Between(-1.0, 1000.0));
    s.Field("indexSpawnEnemyLocation", &GameManager::indexSpawnEnemyLocation,
            engine::FieldRange::Between(-1.0, 1000.0));
}

// ---------------------------------------------------------------- counters

void GameManager::SetLevel(int value) {
    // The member changes before the store and the event, so a listener that calls Level() already
    // reads the new value. There is no test for an unchanged value: setting the same level again
    // still writes and raises.
    level = value;
    SaveManager::SetKey(SaveKeys::kLevel, level);
    changeLevelEvent.Raise(level);
}

void GameManager::SetSublevel(int value) {
    sublevel = value;
    changeSublevelEvent.Raise(sublevel);
}

void GameManager::AddLevelCounter() {
    // The counter only grows; at its top it stays there rather than wrap to a negative level.
    SetLevel(level < std::numeric_limits<int>::max() ? level + 1 : level);
    // Runs after SetLevel, so listeners of the level event still see the old sublevel; those of
    // the sublevel event see both new values.
    SetSublevel(0);
}

// ---------------------------------------------------------------- lifecycle

void GameManager::Start() {
    if (colorsManager) {
        colorsManager->ChangeCurrentPair();
    }
    if (MainScreen* screen = mainScreen.Get()) {
        // The subscription holds a handle instead of the raw pointer, so a level change after the
        // screen has gone finds nothing and does no harm.
        engine::Handle<MainScreen> shown(screen);
        // Subscribed before SetLevel below, so the restored level reaches the menu's view through
        // the same event as later changes.
        changeLevelEvent.Subscribe([shown](int value) {
            if (MainScreen* view = shown.Get()) {
                view->UpdateLevelView(value);
            }
        });
    }
    int stored = SaveManager::GetKey(SaveKeys::kLevel, 0);
    if (stored < 0) {
        // Only written by this counter, which never goes below 0: the store was edited.
        spdlog::warn("The stored level {} is negative; playing from the first level", stored);
        stored = 0;
    }
    // Going through SetLevel also writes the value back, which replaces a negative stored level
    // with 0.
    SetLevel(stored);
    // Needs the restored level, because the layout index is derived from it. The enemy half waits
    // for StartGame.
    LoadPlayerTowers();
}

void GameManager::Update() {
    // Time counts during play alone: the menu, the pause between sublevels and the result screens
    // add nothing to levelTime.
    if (IsGame) {
        levelTime += GetWorld().time.deltaTime;
    }
}

// ---------------------------------------------------------------- the match

void GameManager::StartGame() {
    inMenu = false;
    if (BoxesManager* boxes = boxesManager.Get()) {
        boxes->HideBoxes();
    }
    if (colorsManager) {
        // The new pair must be drawn before CreateBall, which copies CurrentColor into the ball;
        // the other way round the ball would wear the previous colours.
        colorsManager->ChangeCurrentPair();
    }
    CreateBall(EnPlayingSide::PLAYER);
    // Attempts are counted per level, not per sublevel: StartNextSublevel leaves this alone, so a
    // second chance used in the first sublevel still counts in the third.
    currentAttempt = 0;
    if (cameraPosition) {
        cameraPosition->MoveToGamePosition();
    }
    ShowScreenThen(gameScreen, "game", false, nullptr);
    // Comes after CreateBall because InitCharacter gives each bot whatever ball exists at that
    // moment.
    CreateEnemyObjects();
    if (PlayerInput* input = playerInput.Get()) {
        // Undoes the move to the start that ResetLevel asked for, then hands control to the
        // player.
        input->IsMoveToStart = false;
        input->IsActive = true;
    }
    levelTime = 0.0f;
    IsGame = true;
    if (TutorialManager* tutorial = TutorialManager::Instance()) {
        tutorial->ResetShowStatus();
    }
    // The tutorial step belongs to the first sublevel of the first level. StartSecondChance does
    // not pass through here, so a retry does not schedule it again.
    if (level == 0 && sublevel == 0) {
        Invoke(0.7f, [this] { ShowTutorialStep(0); });
    }
    GameTrace("levelStart", {{"level", level}, {"sublevel", sublevel}});
}

void GameManager::FinishGame(EnPlayingSide loseSide) {
    // A decided sublevel stays decided: the shrinking ball can still be swept into a sliding
    // goal's zone, and a second finish would schedule a second next sublevel.
    if (!IsGame) {
        return;
    }
    // Cleared before anything else happens, so that a further call made while this one is still at
    // work returns at the test above.
    IsGame = false;
    if (PlayerInput* input = playerInput.Get()) {
        input->IsActive = false;
    }
    UpdateViewBar(0.0f);
    // The bots stay in the list after they are switched off: the animations below, the shrinking
    // on a win and a second chance all still need them.
    for (const BotInfo& bot : bots) {
        if (bot.input) {
            bot.input->SetIsActive(false);
        }
        if (CharacterMove* move = bot.characterMove.Get()) {
            move->RotateTo(botFinishAngle, finishRotateTime);
        }
    }

    if (engine::GameObject* current = ball.Get()) {
        // The ball stops where it is, bursts, and shrinks away.
        if (auto* body = current->GetComponent<engine::Rigidbody>()) {
            body->SetVelocity(glm::vec3(0.0f));
            body->SetAngularVelocity(glm::vec3(0.0f));
            // Without its body the ball is out of the physics simulation, which leaves the scale
            // tween below as the one thing acting on it here.
            GetWorld().Destroy(body);
        }
        if (auto* ballComponent = current->GetComponent<Ball>()) {
            // The effect is spawned by the Ball component, so it has to come before that component
            // is destroyed.
            ballComponent->SpawnDestroyEffect();
            GetWorld().Destroy(ballComponent);
        }
        // The shrink takes a full second, and CreateBall or ResetLevel may destroy the ball
        // sooner. The handle then yields null and the callback does nothing.
        engine::Handle<engine::GameObject> shrinking(current);
        engine::Tweens::Scale(current->GetTransform(), 0.0f, 1.0f).OnComplete([shrinking] {
            if (engine::GameObject* object = shrinking.Get()) {
                object->GetWorld().Destroy(object);
            }
        });
    }

    UpdateViewBar(0.0f);
    if (CharacterMove* move = playerCharacterMove.Get()) {
        move->RotateTo(playerFinishAngle, finishRotateTime);
    }

    // The argument names the side whose goal was entered, so the player wins when it is ENEMY.
    const bool won = loseSide == EnPlayingSide::ENEMY;
    // Seconds are rounded to two decimals: 12.3456 becomes 1234.56, rounds to 1235 and is traced
    // as 12.35.
    GameTrace("sublevelEnd", {{"level", level},
                              {"sublevel", sublevel},
                              {"result", won ? "win" : "lose"},
                              {"seconds", std::round(levelTime * 100.0f) / 100.0f}});
    // Raised while level and sublevel still hold the numbers of the sublevel that just ended; they
    // move on later, in StartNextSublevel or AddLevelCounter.
    sublevelEndEvent.Raise(won);
    if (won) {
        // One goal ends one sublevel, so each win adds a single step to all three goal missions.
        for (const char* id : {"Score5Goals", "Score10Goals", "Score20Goals"}) {
            MissionSystem::MissionsManager::AddLevel(id, 1.0f);
        }
        const SideManager* ownSide = playerSide.Get();
        if (ownSide && ownSide->gate && ownSide->gate->IsOpen) {
            MissionSystem::MissionsManager::AddLevel("WinWithOpenedGate", 1.0f);
        }
        // The limit is strict: 59.9 seconds counts, exactly 60 does not. After a second chance the
        // time of the lost attempt is included, since StartSecondChance does not reset levelTime.
        if (levelTime < 60.0f) {
            MissionSystem::MissionsManager::AddLevel("WinFor60Sec", 1.0f);
        }
        SaveManager::SetKey(SaveKeys::kTutorialComplete, true);
        // Sublevels count from 0. With countSublevelsInLevel at 3, wins in sublevels 0 and 1 lead
        // to the next sublevel, while a win in sublevel 2 gives 3 and falls through to the level's
        // end.
        if (sublevel + 1 != countSublevelsInLevel) {
            PlayPlayerAnimation(&AnimationController::Cheer);
            // The timeline is a 0.5 s pause, a 0.5 s shrink and another 0.5 s pause, so the next
            // sublevel starts after 1.5 s, or after 1 s when there is no bot to shrink.
            // IsNextSublevelPending reports on this sequence, and ResetLevel kills it.
            sequenceNextSublevel = engine::Tweens::NewSequence();
            sequenceNextSublevel.AppendInterval(0.5f);
            bool firstShrink = true;
            for (const BotInfo& bot : bots) {
                if (CharacterMove* move = bot.characterMove.Get()) {
                    // The bots shrink together, after the first pause.
                    const engine::TweenHandle shrink =
                        engine::Tweens::Scale(move->GetTransform(), 0.0f, 0.5f);
                    firstShrink ? sequenceNextSublevel.Append(shrink) : sequenceNextSublevel.Join(shrink);
                    firstShrink = false;
                }
            }
            sequenceNextSublevel.AppendInterval(0.5f).AppendCallback([this] { StartNextSublevel(); });
            sequenceNextSublevel.SetTarget(*this);
            return;
        }
        // Asked at the last sublevel. The player's half is not rebuilt between sublevels, so the
        // count is read from the side that has stood since the level began or since a second
        // chance rebuilt it.
        if (ownSide && ownSide->CountCrashesTowers == 0) {
            MissionSystem::MissionsManager::AddLevel("ClearWin", 1.0f);
        }
        PlayPlayerAnimation(&AnimationController::Win);
        PlayBotAnimations(&AnimationController::Lose);
        if (winCracker) {
            winCracker->Play();
        }
        {
            // The won level, its box and its coins are one write: a quit on the way to the win
            // screen neither loses them nor lets the level be won again for a second box.
            const SaveTransaction transaction;
            if (BoxesManager* boxes = boxesManager.Get()) {
                boxes->AddBox();
            }
            if (WinScreen* win = winScreen ? winScreen->GetComponent<WinScreen>() : nullptr) {
                win->DecideReward();
            }
            // The counter itself moves on once the win screen is up.
            SaveManager::SetKey(SaveKeys::kLevel, SaturatingAdd(level, 1));
        }
        // Copied first because ShowScreenThen may run its callback before it returns, which would
        // already have raised level; the log and the trace below must name the level that was won.
        const int completed = level;
        // The callback may run well after this call, so it goes through a handle and is skipped if
        // the manager is gone by then.
        engine::Handle<GameManager> self(this);
        ShowScreenThen(winScreen, "win", true, [self] {
            if (GameManager* manager = self.Get()) {
                manager->AddLevelCounter();
            }
        });
        AnalyticsEventer::AddLog("LevelComplete",
                                 {AnalyticsEventer_Parameter("Index", std::to_string(completed))});
        GameTrace("levelComplete", {{"level", completed}});
    } else {
        PlayPlayerAnimation(&AnimationController::Lose);
        PlayBotAnimations(&AnimationController::Win);
        if (cameraPosition) {
            cameraPosition->MoveToPlayer();
        }
        // With one additional attempt, the first loss finds currentAttempt at 0 and shows the lose
        // screen; StartSecondChance raises it to 1, so the next loss in the same level goes to the
        // reward screen.
        if (currentAttempt < countAdditionalAttempts) {
            ShowScreenThen(loseScreen, "lose", false, nullptr);
        } else {
            ShowScreenThen(rewardAfterLevelScreen, "rewardAfterLevel", false, nullptr);
        }
        AnalyticsEventer::AddLog("LoseSublevel",
                                 {AnalyticsEventer_Parameter("Index", std::to_string(currentIndexLocation))});
    }
}

void GameManager::StartNextSublevel() {
    levelTime = 0.0f;
    IsGame = true;
    // Must precede CreateEnemyObjects, which works the sublevel number into the layout index.
    SetSublevel(sublevel + 1);
    UpdateViewBar(0.0f);
    if (enemySide) {
        if (enemySide->gate) {
            enemySide->gate->Close();
        }
        enemySide->DestroyAllObjects();
    }
    // Emptied before the new enemy half is built, because InitCharacter appends to this list; old
    // entries would otherwise mix with the new bots.
    bots.clear();
    // Replaces the previous ball. The player's half is left as it stands, with the damage it took
    // in earlier sublevels.
    CreateBall(EnPlayingSide::PLAYER);
    CreateEnemyObjects();
    if (PlayerInput* input = playerInput.Get()) {
        // FinishGame switched the input off, so each way back into play has to switch it on again.
        input->IsActive = true;
    }
    GameTrace("sublevelStart", {{"level", level}, {"sublevel", sublevel}});
}

void GameManager::StartSecondChance() {
    AnalyticsEventer::AddLog("SecondChance", {});
    // Resumes the same sublevel: the enemy half, the bots and the sublevel number are kept, and
    // levelTime runs on from where it stopped.
    IsGame = true;
    UpdateViewBar(0.0f);
    if (PlayerInput* input = playerInput.Get()) {
        input->IsMoveToStart = true;
    }
    ++currentAttempt;
    ShowScreenThen(gameScreen, "game", false, nullptr);
    if (cameraPosition) {
        cameraPosition->MoveToGamePosition();
    }
    if (playerSide && playerSide->gate) {
        playerSide->gate->Close();
    }
    // The player's towers are all gone (its gate only opens when the last falls); a fresh
    // layout goes up a moment later.
    Invoke(0.5f, [this] { LoadPlayerTowers(); });
    // Hands the new ball to the player's character but not to the bots, which is why the loop
    // below exists.
    CreateBall(EnPlayingSide::PLAYER);
    if (PlayerInput* input = playerInput.Get()) {
        input->IsActive = true;
    }
    const engine::GameObject* current = ball.Get();
    for (const BotInfo& bot : bots) {
        if (CharacterMove* move = bot.characterMove.Get()) {
            // The bots outlived the old ball, so their reference is replaced, with null if no ball
            // could be created. New bots get theirs in InitCharacter instead.
            move->Ball.Reset(current ? &current->GetTransform() : nullptr);
        }
        if (bot.input) {
            bot.input->SetIsActive(true);
        }
    }
    PlayPlayerAnimation(&AnimationController::EndFinish);
    PlayBotAnimations(&AnimationController::EndFinish);
    GameTrace("secondChance", {{"level", level}, {"sublevel", sublevel}, {"attempt", currentAttempt}});
}

void GameManager::ResetLevel() {
    // Cleared first, so that a goal reported during the clean-up is ignored by FinishGame.
    IsGame = false;
    inMenu = true;
    if (cameraPosition) {
        cameraPosition->MoveToMenuPosition();
    }
    if (CharacterMove* move = playerCharacterMove.Get()) {
        move->IsStop = false;
    }
    if (PlayerInput* input = playerInput.Get()) {
        input->IsDelayedStartCalculate = false;
    }
    if (engine::GameObject* current = ball.Get()) {
        GetWorld().Destroy(current);
        ball.Reset();
    }
    UpdateViewBar(0.0f);
    if (playerSide) {
        if (playerSide->gate) {
            playerSide->gate->Close();
        }
        playerSide->DestroyAllObjects();
    }
    // The old towers are removed at once and the new ones follow half a second later, chosen by
    // the level number at that time, which has already moved on if the level was won.
    Invoke(0.5f, [this] { LoadPlayerTowers(); });
    if (enemySide) {
        if (enemySide->gate) {
            enemySide->gate->Close();
        }
        enemySide->DestroyAllObjects();
    }
    bots.clear();
    // The level number is kept, so a level left or lost halfway is played again from its first
    // sublevel.
    SetSublevel(0);
    if (PlayerInput* input = playerInput.Get()) {
        input->IsMoveToStart = true;
    }
    PlayPlayerAnimation(&AnimationController::EndFinish);
    // A return to the menu may fall in the pause after a won sublevel. Left running, the sequence
    // would call StartNextSublevel and start play behind the menu.
    if (sequenceNextSublevel.IsActive()) {
        sequenceNextSublevel.Kill(false);
    }
    GameTrace("menu", {{"level", level}});
}

// ---------------------------------------------------------------- layouts

void GameManager::LoadPlayerTowers() {
    if (!playerSide) {
        return;
    }
    // Ten levels share one layout: levels 0 to 9 use index 0, level 25 uses index 2.
    int index = level / 10;
    if (index >= countPlayerLocation) {
        index = GetWorld().random.Range(0, countPlayerLocation);
    }
    // With no forced index the gate settings keep following the level even when the layout is
    // random: at level 30 with three layouts, index 3 is out of range and is redrawn, while
    // gateSettings stays 3.
    const int gateSettings = indexSpawnPlayerLocation == -1 ? level / 10 : index;
    playerSide->CreateObjects(index, gateSettings);
    TraceSideBuilt(*playerSide, index, gateSettings);
}

void GameManager::CreateEnemyObjects() {
    if (!enemySide) {
        return;
    }
    if (indexSpawnEnemyLocation != -1) {
        enemySide->CreateObjects(indexSpawnEnemyLocation, indexSpawnEnemyLocation);
        TraceSideBuilt(*enemySide, indexSpawnEnemyLocation, indexSpawnEnemyLocation);
        return;
    }
    int index;
    int gateSettings;
    if (level < countNonRandomLevels) {
        // Early levels have a fixed layout for each sublevel, three to a level: level 4, sublevel
        // 2 gives 4 * 3 + 2 = 14, and the gate settings use the same number.
        index = level * 3 + sublevel;
        gateSettings = index;
    } else {
        // From countNonRandomLevels on, each sublevel draws its layout afresh, and -1 is passed in
        // place of a gate settings index.
        index = GetWorld().random.Range(0, countEnemyLocation);
        gateSettings = -1;
    }
    enemySide->CreateObjects(index, gateSettings);
    // Remembered for the LoseSublevel log, which reports the layout and not the level.
    currentIndexLocation = index;
    TraceSideBuilt(*enemySide, index, gateSettings);
}

// Describes a side as it was just built, for the trace; it changes nothing. Empty tower entries
// are skipped, positions are rounded to hundredths (1.234 becomes 1.23), and a side without a gate
// is traced with a null gate.
void GameManager::TraceSideBuilt(const SideManager& side, int layout, int gateSettings) const {
    nlohmann::json towers = nlohmann::json::array();
    for (const auto& tower : side.Towers) {
        if (tower) {
            const glm::vec3 p = tower->GetTransform().Position();
            towers.push_back({{"blocks", tower->views.size()},
                              {"x", std::round(p.x * 100.0) / 100.0},
                              {"z", std::round(p.z * 100.0) / 100.0}});
        }
    }
    nlohmann::json gate = nullptr;
    if (side.gate) {
        gate = {{"percentGateMove", side.gate->PercentGateMove},
                {"percentSpawnGoalkeeper", side.gate->PercentSpawnGoalkeeper},
                {"indexGoalkeeper", side.gate->IndexGoalkeeper}};
    }
    GameTrace("sideBuilt", {{"side", SideName(side.side)},
                            {"layout", layout},
                            {"gateSettings", gateSettings},
                            {"objects", side.GetTransform().ChildCount()},
                            {"towers", towers},
                            {"gate", gate}});
}

void GameManager::CreateBall(EnPlayingSide state) {
    // Keeps to one ball at a time. The previous one may still be shrinking after a goal, and its
    // tween copes with the early removal. The handle is emptied here so that it does not name a
    // dying object if creation fails below.
    if (engine::GameObject* previous = ball.Get()) {
        GetWorld().Destroy(previous);
        ball.Reset();
    }
    const engine::Handle<SideManager>& side = state == EnPlayingSide::ENEMY ? enemySide : playerSide;
    if (!ballTemplate || !side) {
        spdlog::error("GameManager on '{}' has no ball template or side to place the ball on",
                      GetGameObject().PathName());
        return;
    }
    engine::GameObject* created =
        ballTemplate->Instantiate(GetWorld(), side->ballStartPosition, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    ball.Reset(created);
    // The colours are set right after the ball is made, from the pair in force now: first for the
    // player, second for the enemy.
    if (auto* ballComponent = created->GetComponent<Ball>(); ballComponent && colorsManager) {
        ballComponent->ColorPlayer = colorsManager->CurrentColor.firstColor;
        ballComponent->ColorEnemy = colorsManager->CurrentColor.secondColor;
    }
    if (CharacterMove* move = playerCharacterMove.Get()) {
        move->Ball.Reset(&created->GetTransform());
    }
}

// Gives a new character the current ball and, if it carries an IBot, activates it and adds it to
// bots. A null character is ignored.
void GameManager::InitCharacter(engine::GameObject* character, EnPlayingSide side) {
    if (!character) {
        return;
    }
    GameTrace("characterSpawned", {{"name", character->name}, {"side", SideName(side)}});
    CharacterMove* move = character->GetComponent<CharacterMove>();
    if (move) {
        const engine::GameObject* current = ball.Get();
        move->Ball.Reset(current ? &current->GetTransform() : nullptr);
    }
    // A character without an IBot keeps the ball it was given but is not listed, so the loops over
    // bots pass it by.
    const engine::InterfaceRef<IBot> bot = engine::InterfaceRef<IBot>::FirstOn(*character);
    if (!bot) {
        return;
    }
    bot->SetIsActive(true);
    // The side passed on is the opposing one: a bot of the ENEMY half receives playerSide.
    bot->SetSide(side == EnPlayingSide::ENEMY ? playerSide.Get() : enemySide.Get());
    // The movement handle is empty if the character has no CharacterMove, so code that walks the
    // list tests it before use.
    bots.push_back({bot, engine::Handle<CharacterMove>(move)});
}

glm::vec2 GameManager::PlayerCharacterPosition() const {
    if (const CharacterMove* character = playerCharacterMove.Get()) {
        const glm::vec3 p = character->GetTransform().Position();
        return {p.x, p.z};
    }
    return glm::vec2(0.0f);
}

void GameManager::ShowScreenThen(const engine::Handle<engine::GameObject>& screen, const char* name,
                                 bool withMoney, std::function<void()> onShown) {
    if (!UIManager::Find() || !screen) {
        // The UI manager traces the screens it shows; without one (or without the screen), say
        // which it would have been and go on as if it had appeared.
        GameTrace("screen", {{"name", name}});
        // In this case the callback runs before the function returns, so callers must not count on
        // a delay.
        if (onShown) {
            onShown();
        }
        return;
    }
    // The money element is requested only when withMoney is set; otherwise that argument stays
    // empty.
    UIManager::ShowScreen(screen.Get(), std::nullopt,
                          withMoney ? UIManager::Request(UIManager::ElementState()) : std::nullopt,
                          std::nullopt, std::move(onShown));
}

void GameManager::UpdateViewBar(float value) {
    if (PlayerBallController* bar = playerBallController.Get()) {
        bar->UpdateViewBar(value);
    }
}

// Takes the animation as a pointer to member, so one function does the null tests for each of
// them. A missing character or controller means that no animation plays and the match goes on.
void GameManager::PlayPlayerAnimation(void (AnimationController::*play)()) {
    if (const CharacterMove* move = playerCharacterMove.Get()) {
        if (AnimationController* animation = move->animationController.Get()) {
            (animation->*play)();
        }
    }
}

// The same for the listed bots, each tested on its own, so one without a controller does not keep
// the others from playing.
void GameManager::PlayBotAnimations(void (AnimationController::*play)()) {
    for (const BotInfo& bot : bots) {
        if (const CharacterMove* move = bot.characterMove.Get()) {
            if (AnimationController* animation = move->animationController.Get()) {
                (animation->*play)();
            }
        }
    }
}

void GameManager::ShowTutorialStep(int index) {
    if (TutorialManager* tutorial = TutorialManager::Instance()) {
        tutorial->ShowStep(index);
    }
}
