#pragma once

#include <cstdint>
#include <glm/glm.hpp>

#include "engine/core/Handle.h"
#include "engine/core/Random.h"
#include "game/autoplay/AutopilotSkill.h"

namespace engine {
class Camera;
class World;
}  // namespace engine
class Ball;
class GameManager;
class GateMove;
class MissionScreen;
class PlayerInput;

// Plays the game the way a person does, through the window's input only: it taps the buttons it
// sees on the screens (start, no thanks, continue; now and then pause and then continue), and
// during a sublevel one finger steers the character into the ball's path, turns it towards an
// enemy tower (or the open gate) once the ball is caught, and lifts to throw. It reads the game's
// state to decide but never calls the game to act.
//
// Call BeforeFrame before every World::Tick; it feeds world.input for that frame.
class PlayerAutopilot {
public:
    PlayerAutopilot(AutopilotSkill skill, uint64_t seed);

    const AutopilotSkill& Skill() const { return skill; }

    void BeforeFrame(engine::World& world);

    // What the finger does now, for tests and diagnostics.
    enum class EnPhase { IDLE, MENU, RUN, AIM };
    EnPhase Phase() const { return phase; }
    // The floor point (x, z) the character is being steered to.
    glm::vec2 RunTarget() const { return runTarget; }

    // The point of a sliding goal's opening (now at `finish`) to throw at from `from` with a ball
    // flying at `throwSpeed`: where the opening will be when the ball gets there.
    static glm::vec2 LeadSlidingGoal(const GateMove& move, glm::vec2 finish, glm::vec2 from,
                                     float throwSpeed);
    // Whether a spinning bar will stand across the straight throw from `from` to `at` while a
    // ball flying at `throwSpeed` passes it: a player watches the bar turn and lets go when it will
    // be clear, since a line that is free now is often shut by the time the ball gets there.
    static bool SpinnerInTheWay(engine::World& world, glm::vec2 from, glm::vec2 at, float throwSpeed);

private:
    struct Arena {
        float wallInnerX = 4.5f;    // the side walls' inner faces are at +-this
        float playerGoalZ = -8.0f;  // the player's goal line
        float enemyGoalZ = 8.0f;
        bool measured = false;
    };

    void EnterPhase(EnPhase next, double now);
    // Taps what the screens and windows offer; true while they (not the match) have the finger.
    bool UseScreens(engine::World& world, const GameManager& manager, double now);
    void Tap(engine::World& world, glm::vec2 at, double now);
    void PlanPause(double now);
    // A full-screen ad: watched to its end (now and then left early), then closed by its button.
    bool UseAdOverlay(engine::World& world, double now);
    // The roulette (free spin, a video spin now and then, close), the coins window (its video or
    // close) and the rating (stars and rate, or close); false for any other window.
    bool UseRewardWindow(engine::World& world, const engine::GameObject& window, double now);
    // The lose screen: now and then the second chance while its video looks ready.
    bool UseSecondChance(engine::World& world, double now);
    // On the mission screen: the claimable rows one by one, the chest watched to its end, then
    // back.
    bool UseMissions(engine::World& world, double now);
    // Now and then the menu's missions button.
    bool UseMissionsButton(engine::World& world, double now);
    // Between levels in the menu: opens a box that is ready, now and then a locked one for a
    // video, and sometimes visits the shop; true while it has something to do there.
    bool UseMenu(engine::World& world, double now);
    // In the shop: buys the cheapest item it can afford on the first page of a tab, trying the
    // tabs in turn, then leaves.
    bool UseShop(engine::World& world, glm::vec2 back, double now);
    void Run(engine::World& world, GameManager& manager, PlayerInput& input, const Ball* ball, double now);
    void Aim(engine::World& world, GameManager& manager, PlayerInput& input, double now);
    void MeasureArena(engine::World& world, const GameManager& manager);

    // Where the character should stand now to meet the ball, before sloppiness, reading the ball's
    // heading `misreadDegrees` off.
    glm::vec2 ChooseRunTarget(const GameManager& manager, const PlayerInput& input, const Ball* ball,
                              float misreadDegrees) const;
    // The world point the throw goes for: a standing enemy tower (centre or an edge), else the
    // open goal, whichever the fan reaches with the widest berth from the other characters.
    glm::vec2 ChooseThrowTarget(engine::World& world, const GameManager& manager, const PlayerInput& input,
                                glm::vec2 from) const;
    // Window x (pixels) whose panel fraction turns the character to `yaw` degrees.
    float PixelXForYaw(const PlayerInput& input, float yaw, glm::vec2 window) const;

    bool OnScreen(glm::vec3 screen, glm::vec2 window) const;
    void Release(engine::World& world);
    // The mission screen, looked for across the tree again only once the tree has changed.
    const MissionScreen* FindMissionScreen(const engine::World& world);

    AutopilotSkill skill;
    engine::Random random;
    const engine::World* missionScreenWorld = nullptr;
    uint64_t missionScreenAt = 0;
    const MissionScreen* missionScreen = nullptr;
    Arena arena;
    engine::Handle<engine::Camera> mainCamera;

    EnPhase phase = EnPhase::IDLE;
    double phaseStarted = 0.0;
    bool overlayTapped = false;
    bool buttonTapped = false;
    double pauseAt = -1.0;  // a pause planned for this sublevel (real time), or none
    bool sublevelSeen = false;
    bool menuVisitDecided = false;
    bool visitMissions = false;
    bool fingerDown = false;
    int framesUntouched = 0;
    glm::vec2 finger{0.0f};

    double nextDecision = 0.0;
    glm::vec2 runTarget{0.0f};
    glm::vec2 sloppiness{0.0f};
    double ballBesideSince = -1.0;  // a free ball has been right beside the character since then
    double backOffUntil = 0.0;      // stepping back from such a ball until then
    // Where the character stood when a run last made headway, and when: a run that makes none
    // (a tower or a pinned ball in the way) walks round the obstacle.
    glm::vec2 progressAt{0.0f};
    double progressSince = -1.0;
    double rePressAt = 0.0;

    float aimNoiseDegrees = 0.0f;
    glm::vec2 aimTarget{0.0f};
    bool aimTargetChosen = false;
    double aimSettledSince = -1.0;
    double nextTargetChoice = 0.0;  // a blocked line is looked at again from then on

    bool adSeen = false;
    double adLeaveAt = -1.0;        // a video left this early (real time), or watched to its end
    double loseScreenSince = -1.0;  // the second chance has been on screen since then
    bool takeSecondChance = false;
    bool secondChanceTapped = false;
    // The menu's plan for this visit, drawn when the main screen is first seen.
    bool menuPlanned = false;
    bool planBoxVideo = false;
    bool planShop = false;
    double boxAdsSince = -1.0;  // the video offer of a locked box has been up since then
    bool boxVideoTapped = false;
    int shopTab = -1;      // the tab looked at, -1 until the open one has been seen
    int shopTabsSeen = 0;  // tabs looked at on this visit
    bool shopDone = false;
    // The shop's tab that shows as open (its button lit), -1 while none does.
    static int OpenShopTab(engine::World& world);
    const engine::GameObject* plannedWindow = nullptr;  // the window the plans below were made for
    int videoSpinsPlanned = 0;
    bool watchPlanned = false;
    int starsPlanned = 0;  // 0: the rating is closed
    bool menuVisitPlanned = false;
};
