#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/tween/SequenceHandle.h"
#include "game/boxes/BoxesManager.h"

namespace engine {
class Button;
class GameObject;
class Text;
class Transform;
}  // namespace engine
class CoinsOnTheWay;

// One reward-box slot in the menu. A held box is locked until the UTC moment stored when it
// dropped, and free from then on; the timer shown is read off the clock, so it runs in real time
// whether the box is shown, hidden or the game closed. It never reads more than the cooldown: a
// clock put back cannot lock the box longer, one put forward opens it. An opened box's prize is
// drawn and stored with the emptied slot in one write before the opening is shown.
class Box : public engine::Component {
public:
    static void Describe(engine::Schema<Box>& s);

    int id = 0;
    float timer = 0.0f;  // seconds left as last read off the clock; 0 opens free
    float defaultPositionY = 0.85f;
    float defaultRotateY = 45.0f;
    float endPositionY = 19.0f;
    float moveTime = 0.5f;
    float prependScaleTime = 1.0f;
    float scaleTime = 0.5f;
    float spawnPositionY = 3.0f;
    engine::Handle<engine::GameObject> effect;
    engine::Handle<engine::Text> timerView;
    engine::Handle<engine::Button> buttonTap;
    engine::Handle<engine::Transform> spawnedRewardObject;
    bool currentStateIsFree = false;

    bool SpawnedIsMoney() const { return spawnedIsMoney; }
    bool IsSpawn() const;

    std::string KeyHeld() const;
    std::string KeyTimer() const;
    std::string KeyLastTime() const;
    std::string KeyUnlockAt() const;

    // "HH:MM:SS" of whole hours, minutes and seconds; hours may run to three digits.
    static std::string TimerText(float seconds);

    void Spawn();
    void Show();
    void Hide();
    void Tap();
    void OpenForAds();
    void MoveDown();
    void HideSpawnedRewardObject();

    // Reads the stored unlock moment (or an older save's timer and local time, which it then
    // replaces) and the seconds left from it.
    void LoadTimer();
    // The coins of an opened box's coin prize, stored already and shown when the prize is taken.
    std::shared_ptr<CoinsOnTheWay> TakeCoinsOnTheWay();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;

private:
    void MoveUp();
    void Open();
    void Reveal();
    void ShowTimerView(bool show);
    void SetPlayerControl(bool active);
    int Cooldown() const;
    int64_t NowUtc();
    void StoreUnlockAt(int64_t at);
    // Seconds the stored timer of an older save has left, by the local time stored with it.
    float LegacySecondsLeft();
    void ShowSecondsLeft();

    bool spawnedIsMoney = false;
    bool unreadableTimeLogged = false;
    bool farFutureLogged = false;
    int64_t unlockAt = 0;
    BoxesManager::Prize prize;
    std::shared_ptr<CoinsOnTheWay> coinsOnTheWay;
    engine::SequenceHandle sequence;
};
