#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/tween/SequenceHandle.h"

namespace engine {
class Button;
class GameObject;
class Text;
class Transform;
}  // namespace engine

// One reward-box slot in the menu. A held box is locked while its timer runs and free once it has
// run out; the timer goes on in real time while the box is hidden or the game is closed: it is
// saved with the local time on deactivation and on going to the background, and the time that
// passed is taken off when it is loaded again.
class Box : public engine::Component {
public:
    static void Describe(engine::Schema<Box>& s);

    int id = 0;
    float timer = 0.0f;  // seconds left; 0 opens free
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
    // The coins of a coins prize, drawn when it is revealed (its screen shows them) and paid on
    // collecting.
    int PrizeCoins() const { return prizeCoins; }
    bool IsSpawn() const;

    std::string KeyHeld() const;
    std::string KeyTimer() const;
    std::string KeyLastTime() const;

    // "HH:MM:SS" of whole hours, minutes and seconds; hours may run to three digits.
    static std::string TimerText(float seconds);

    void Spawn();
    void Show();
    void Hide();
    void Tap();
    void OpenForAds();
    void MoveDown();
    void HideSpawnedRewardObject();

    void SaveTimer();
    void LoadTimer();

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
    // A box whose time has run out says so where its timer was, glows and hops now and then.
    void ShowReady(bool ready);
    void ShowPrizeBurst(const glm::vec3& at);
    void SetPlayerControl(bool active);

    bool spawnedIsMoney = false;
    int prizeCoins = 0;
    bool unreadableTimeLogged = false;
    engine::SequenceHandle sequence;
    engine::SequenceHandle readyHop;
};
