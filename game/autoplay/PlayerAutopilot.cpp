#include "game/autoplay/PlayerAutopilot.h"

#include <fmt/format.h>
#include <cstdlib>
#include "game/missions/Mission.h"
#include "game/missions/MissionChestAnimation.h"
#include "game/missions/MissionScreen.h"
#include "game/missions/MissionViewUI.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "engine/core/Euler.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/platform/AdNetwork.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/autoplay/AutoplayQueries.h"
#include "game/autoplay/ScreenButtons.h"
#include "game/characters/Ball.h"
#include "game/characters/CharacterMove.h"
#include "game/characters/PlayerInput.h"
#include "game/characters/TakeBall.h"
#include "game/characters/TutorialHideButton.h"
#include "game/characters/TutorialManager.h"
#include "game/characters/ViewTargetLine.h"
#include "game/core/Planar.h"
#include "game/economy/CheckAds.h"
#include "game/economy/GetMoneyWindow.h"
#include "game/economy/MoneyManager.h"
#include "game/economy/RouletteUI.h"
#include "game/match/FinishZone.h"
#include "game/match/GameManager.h"
#include "game/match/Gate.h"
#include "game/match/GateMove.h"
#include "game/match/Obstacles.h"
#include "game/match/SideManager.h"
#include "game/match/Tower.h"
#include "game/services/AndroidRateWindow.h"
#include "game/ui/UIManager.h"

namespace {

// How far ahead the ball's path is followed when looking for a meeting point.
constexpr float kLookAheadSeconds = 2.5f;
constexpr float kPathStep = 0.02f;
// A conservative running speed: the character speeds up with the distance to its target, so
// short runs are slower than its top speed.
constexpr float kRunSpeed = 9.0f;
// The pickup trigger sits in front of the character and the ball has a radius: meeting within
// this distance is a catch.
constexpr float kCatchReach = 0.9f;
// A free ball this close for this long is not going to be caught where the character stands; it
// steps back this far and for this long before running at it again.
constexpr float kBesideReach = 1.5f;
constexpr double kBesideSeconds = 1.5;
constexpr float kBackOffDistance = 2.0f;
constexpr double kBackOffSeconds = 0.6;
// The character stays this far behind the centre line and in front of its goal line.
constexpr float kCentreMargin = 0.6f;
constexpr float kGoalMargin = 1.0f;
// A run that moves the character less than this in this long is blocked; it steps this far aside.
constexpr float kHeadway = 0.25f;
constexpr double kBlockedSeconds = 1.2;
constexpr float kDetourDistance = 2.0f;
// A free ball in the strip before our goal line (where the character does not go) is waited
// for this far out, facing it, until it bounces clear: standing on it pins it to the walls.
constexpr float kStandOff = 2.2f;
// Lifts wait until the character faces within this of the aim, or for at most the timeout.
constexpr float kFacingTolerance = 1.5f;
constexpr double kAimTimeout = 1.0;
constexpr double kBurningAimTimeout = 3.0;
// The buttons the screens offer, tried in this order, and a window's way back (the pause
// window's continue, else any window's close).
constexpr const char* kScreenButtons[] = {"ButtonContinue", "ButtonNoThanks", "ButtonGet", "ButtonStart"};
// The menu between levels: a locked box is opened for a video on this share of visits, the
// shop on this share; the video offer is given up after this many seconds without a video.
constexpr int kBoxVideoPercent = 20;
constexpr int kShopPercent = 35;
constexpr double kBoxVideoWait = 4.0;
constexpr int kBoxSlots = 3;
constexpr int kShopTabs = 3;
constexpr int kShopCells = 8;
constexpr const char* kWindowButtons[] = {"ButtonContinue", "ButtonClose"};
constexpr const char* kButtonPause = "ButtonPause";
// The missions are looked at on this share of the menu's visits.
constexpr const char* kButtonMission = "ButtonMission";
constexpr const char* kButtonBack = "ButtonBack";
constexpr int kMissionsPercent = 40;
// Second chances: taken on this share of lose screens whose video looks ready, waited for this
// long when it does not yet; this share of videos is left early, this many seconds in.
constexpr const char* kButtonSecondChance = "ButtonSecondChance";
constexpr const char* kNotReadyLook = "NotReady";
constexpr int kSecondChancePercent = 70;
constexpr double kSecondChanceWait = 4.0;
constexpr int kLeaveVideoPercent = 15;
constexpr float kLeaveFrom = 0.8f;
constexpr float kLeaveTo = 3.0f;
// The reward windows: video spins on this share of roulettes (one or two), the coins window opened
// from this share of menu visits and its video taken on this share, the rating answered with
// stars on this share of prompts (closed otherwise).
constexpr int kVideoSpinPercent = 35;
constexpr int kOpenCoinsPercent = 12;
constexpr int kWatchCoinsPercent = 70;
constexpr int kRatePercent = 60;
constexpr const char* kButtonGetMoney = "ButtonGetMoney";
// Now and then a sublevel is paused: this share of them, this many real seconds in; the window
// is looked at this long before its continue is tapped.
constexpr int kPausePercent = 25;
constexpr float kPauseFrom = 3.0f;
constexpr float kPauseTo = 15.0f;
constexpr double kWindowLook = 0.5;
// A fresh press waits a frame after a lift so the UI sees the two apart.
constexpr double kRePressPause = 1.0 / 30.0;
// Frames a press may go without reaching the steering panel before it is lifted.
constexpr int kMissedPressFrames = 3;
// The widest yaw the fan allows can leave a tower just out of reach; anything beyond this many
// degrees outside it is not worth a throw while another target is in range.
constexpr float kOutOfFanPenalty = 5.0f;
// Throw choice: a catcher this far from the path or more counts as clear; how much clearance
// and distance weigh; how far off centre a tower or goal may be aimed at.
constexpr float kClearanceCap = 2.0f;
constexpr float kClearanceWeight = 3.0f;
constexpr float kDistanceWeight = 0.2f;
constexpr float kTowerEdge = 0.35f;
// The goal's 3 m mouth less the ball's radius leaves 1.2 m either side of its centre; aiming
// further in keeps a throw that strays by a few degrees off the posts.
constexpr float kGoalEdge = 0.6f;
// A sliding opening is narrower than the static one and its lead is a guess: aim less wide.
constexpr float kMovingGoalEdge = 0.5f;
// A throw whose straight line meets a wall or an obstacle short of the target bounces back: a
// player waits for a moving obstacle to clear, or picks another target. A hit within this much of
// the target counts as the target itself.
constexpr float kBlockedPenalty = 20.0f;
constexpr double kTargetChoicePause = 0.2;
constexpr float kTargetReach = 1.0f;
constexpr float kBallHeight = 0.3f;
constexpr float kBallRadius = 0.3f;
constexpr float kSpinnerStep = 0.1f;  // metres of the ball's flight between looks at a spinning bar

glm::vec3 Floor(glm::vec2 p) {
    return {p.x, 0.0f, p.y};
}

// Whether the straight throw from `from` to `at` meets something that stops the aim line first.
// The ball is as wide as its diameter, so its path is looked along at its centre and both edges.
bool LineBlocked(engine::World& world, const PlayerInput& input, glm::vec2 from, glm::vec2 at) {
    engine::PhysicsWorld* physics = engine::PhysicsWorld::Of(world);
    const ViewTargetLine* line = input.viewTargetLine.Get();
    const float length = glm::distance(from, at);
    if (!physics || !line || length <= kTargetReach) {
        return false;
    }
    const glm::vec2 d = (at - from) / length;
    const glm::vec2 across(-d.y, d.x);
    for (const float offset : {0.0f, -kBallRadius, kBallRadius}) {
        const glm::vec2 start = from + across * offset;
        engine::RaycastHit hit;
        if (physics->RaycastCloserThan(glm::vec3(start.x, kBallHeight, start.y), glm::vec3(d.x, 0.0f, d.y),
                                       length, length - kTargetReach, hit, line->mask)) {
            return true;
        }
    }
    return false;
}

float ThrowSpeed(const GameManager& manager) {
    const engine::GameObject* ballObject = manager.ball.Get();
    const Ball* ball = ballObject ? ballObject->GetComponent<Ball>() : nullptr;
    return ball ? ball->speed : 0.0f;
}

bool BallBurning(const GameManager& manager) {
    const engine::GameObject* ballObject = manager.ball.Get();
    const Ball* ball = ballObject ? ballObject->GetComponent<Ball>() : nullptr;
    return ball && ball->SuperMode;
}

// The bots and goalkeepers on their feet: they can catch a plain ball on its way.
std::vector<glm::vec2> StandingCatchers(const GameManager& manager) {
    std::vector<glm::vec2> catchers;
    for (const GameManager::BotInfo& bot : manager.bots) {
        const CharacterMove* move = bot.characterMove.Get();
        if (move && move->GetGameObject().ActiveInHierarchy() && !move->IsStun()) {
            catchers.push_back(Planar(move->GetTransform().Position()));
        }
    }
    return catchers;
}

// How near the nearest catcher stands to the straight throw from `from` to `at`, capped at `cap`.
float LineClearance(const std::vector<glm::vec2>& catchers, glm::vec2 from, glm::vec2 at, float cap) {
    float clearance = cap;
    const glm::vec2 path = at - from;
    const float length2 = glm::dot(path, path);
    for (const glm::vec2& c : catchers) {
        const float k = length2 > 0.0f ? std::clamp(glm::dot(c - from, path) / length2, 0.0f, 1.0f) : 0.0f;
        clearance = std::min(clearance, glm::distance(c, from + path * k));
    }
    return clearance;
}

// The pixels a rect covers in the window, from its canvas placement and scale.
bool ScreenRect(const engine::RectTransform& rect, glm::vec2& min, glm::vec2& max) {
    const engine::Canvas* root = rect.RootCanvas();
    if (!root) {
        return false;
    }
    const float k = root->ScaleFactor();
    const engine::UiRect placed = rect.CanvasRect();
    min = placed.min * k;
    max = (placed.min + placed.size) * k;
    return true;
}

}  // namespace

PlayerAutopilot::PlayerAutopilot(AutopilotSkill chosen, uint64_t seed) : skill(chosen), random(seed) {}

void PlayerAutopilot::EnterPhase(EnPhase next, double now) {
    if (phase != next) {
        phase = next;
        phaseStarted = now;
        aimSettledSince = -1.0;
        nextDecision = now;
    }
}

void PlayerAutopilot::Release(engine::World& world) {
    if (fingerDown) {
        world.input.ReleasePointer(finger);
        fingerDown = false;
    }
}

bool PlayerAutopilot::OnScreen(glm::vec3 screen, glm::vec2 window) const {
    const glm::vec2 margin = window * skill.screenMargin;
    return screen.z > 0.0f && screen.x >= margin.x && screen.y >= margin.y &&
           screen.x <= window.x - margin.x && screen.y <= window.y - margin.y;
}

void PlayerAutopilot::BeforeFrame(engine::World& world) {
    const double now = world.time.unscaledTime;
    if (buttonTapped) {
        // A tap is down for one frame and up the next, as a button wants it.
        Release(world);
        buttonTapped = false;
        rePressAt = now + kRePressPause;
        return;
    }
    if (overlayTapped) {
        // That touch belonged to the hint overlay, not to the steering panel.
        Release(world);
        overlayTapped = false;
        rePressAt = now + kRePressPause;
    }
    GameManager* manager = GameManager::Find();
    if (!manager) {
        Release(world);
        EnterPhase(EnPhase::IDLE, now);
        return;
    }
    MeasureArena(world, *manager);
    if (UseScreens(world, *manager, now)) {
        return;
    }

    // A hint that closes at a tap waits for a touch on its overlay; the others close as the
    // player does what they say, so play goes on under them.
    if (TutorialManager* tutorial = TutorialManager::Find()) {
        engine::GameObject* overlay = tutorial->stepsUIParent.Get();
        const bool tapHint = tutorial->ShownStep() >= 0 &&
                             tutorial->ClosingOf(tutorial->ShownStep()).on == TutorialManager::EnClose::TAP;
        if (overlay && overlay->ActiveInHierarchy() && tapHint) {
            Release(world);
            if (now - phaseStarted < skill.reactionDelay) {
                return;
            }
            for (auto* hide : world.FindObjectsOfType<TutorialHideButton>()) {
                glm::vec2 min, max;
                if (const auto* rect = hide->GetComponent<engine::RectTransform>();
                    rect && ScreenRect(*rect, min, max)) {
                    finger = (min + max) * 0.5f;
                    world.input.PressPointer(finger);
                    fingerDown = true;
                    overlayTapped = true;
                    phaseStarted = now;
                    return;
                }
            }
            return;
        }
    }

    if (!manager->IsGame) {
        Release(world);
        EnterPhase(EnPhase::IDLE, now);
        return;
    }
    PlayerInput* input = FindPlayerInput(world, *manager);
    if (!input || !input->IsActive) {
        Release(world);
        EnterPhase(EnPhase::IDLE, now);
        return;
    }
    const Ball* ball = CurrentBall(*manager);
    // A touch the panel never got (something else was on top) is lifted and tried again.
    if (fingerDown && !input->isTouch && ++framesUntouched > kMissedPressFrames) {
        Release(world);
        rePressAt = now + kRePressPause;
    }
    if (!fingerDown || input->isTouch) {
        framesUntouched = 0;
    }
    const bool caught =
        input->isAiming || input->IsDelayedStartCalculate || (ball && IsHeldByPlayer(*ball, *input));
    if (caught) {
        if (phase != EnPhase::AIM) {
            EnterPhase(EnPhase::AIM, now);
            aimNoiseDegrees = random.Range(-skill.aimNoise, skill.aimNoise);
            aimTargetChosen = false;
        }
        Aim(world, *manager, *input, now);
    } else {
        EnterPhase(EnPhase::RUN, now);
        Run(world, *manager, *input, ball, now);
    }
}

void PlayerAutopilot::Tap(engine::World& world, glm::vec2 at, double now) {
    Release(world);
    finger = at;
    world.input.PressPointer(finger);
    fingerDown = true;
    buttonTapped = true;
    // One tap per look: the next comes after another reaction delay if the screen is still up.
    phaseStarted = now;
}

void PlayerAutopilot::PlanPause(double now) {
    // About one sublevel in four is paused once, a few seconds in.
    pauseAt = random.Range(0, 100) < kPausePercent ? now + random.Range(kPauseFrom, kPauseTo) : -1.0;
}

bool PlayerAutopilot::UseAdOverlay(engine::World& world, double now) {
    const engine::AdNetwork* network = engine::AdNetwork::Of(world);
    const engine::AdOverlay* overlay = network ? &network->Overlay() : nullptr;
    if (!overlay || !overlay->IsShowing()) {
        adSeen = false;
        return false;
    }
    EnterPhase(EnPhase::MENU, now);
    Release(world);
    if (!adSeen) {
        adSeen = true;
        const bool video = overlay->ShowingFormat() == engine::AdFormat::REWARDED;
        adLeaveAt = video && random.Range(0, 100) < kLeaveVideoPercent
                        ? now + random.Range(kLeaveFrom, kLeaveTo)
                        : -1.0;
    }
    // Watching: the close button waits for the countdown, unless this one is being left.
    const bool leaving = adLeaveAt >= 0.0 && now >= adLeaveAt;
    if (!leaving && overlay->SecondsLeft(network->Now()) > 0) {
        phaseStarted = now;
        return true;
    }
    if (now - phaseStarted < skill.reactionDelay) {
        return true;
    }
    if (const auto found = ScreenButtons::Find(world, engine::AdOverlay::kCloseButtonName)) {
        Tap(world, found->centre, now);
    }
    return true;
}

bool PlayerAutopilot::UseSecondChance(engine::World& world, double now) {
    const auto found = ScreenButtons::Find(world, kButtonSecondChance);
    if (!found) {
        loseScreenSince = -1.0;
        secondChanceTapped = false;
        return false;
    }
    if (loseScreenSince < 0.0) {
        loseScreenSince = now;
        takeSecondChance = random.Range(0, 100) < kSecondChancePercent;
    }
    if (!takeSecondChance || secondChanceTapped) {
        return false;
    }
    // The greyed look says no video is ready: wait a little for one, then give up on it.
    const engine::GameObject* notReady = found->button->GetGameObject().FindChild(kNotReadyLook);
    if (notReady && notReady->ActiveInHierarchy()) {
        if (now - loseScreenSince > kSecondChanceWait) {
            takeSecondChance = false;
            return false;
        }
        return true;
    }
    secondChanceTapped = true;
    Tap(world, found->centre, now);
    return true;
}

bool PlayerAutopilot::UseRewardWindow(engine::World& world, const engine::GameObject& window, double now) {
    const auto tap = [&](std::string_view name) {
        if (const auto found = ScreenButtons::Find(world, name, &window)) {
            Tap(world, found->centre, now);
        }
        return true;
    };
    const bool fresh = plannedWindow != &window;
    plannedWindow = &window;
    if (const auto* roulette = window.GetComponent<RouletteUI>()) {
        if (fresh) {
            videoSpinsPlanned = random.Range(0, 100) < kVideoSpinPercent ? random.Range(1, 3) : 0;
        }
        if (roulette->banButtonSpin) {
            return true;  // the wheel is turning
        }
        if (roulette->isFreeSpin) {
            return tap("ButtonSpin");
        }
        const auto* ads = window.GetComponent<CheckAds>();
        if (videoSpinsPlanned > 0 && roulette->currentCountSpinForAds > 0 && ads && ads->IsAvailable()) {
            --videoSpinsPlanned;
            return tap("ButtonSpin");
        }
        return tap("ButtonClose");
    }
    if (window.GetComponent<GetMoneyWindow>()) {
        const auto* ads = window.GetComponent<CheckAds>();
        if (fresh) {
            watchPlanned = random.Range(0, 100) < kWatchCoinsPercent;
        }
        return tap(watchPlanned && ads && ads->IsAvailable() ? "ButtonAccept" : "ButtonClose");
    }
    if (const auto* rate = window.GetComponent<AndroidRateWindow>()) {
        if (fresh) {
            starsPlanned = random.Range(0, 100) < kRatePercent ? random.Range(1, 6) : 0;
        }
        if (starsPlanned == 0) {
            return tap("ButtonClose");
        }
        if (rate->currentCountStars != starsPlanned) {
            return tap(fmt::format("Star{}", starsPlanned - 1));
        }
        return tap("ButtonRate");
    }
    return false;
}

bool PlayerAutopilot::UseScreens(engine::World& world, const GameManager& manager, double now) {
    if (UseAdOverlay(world, now)) {
        return true;
    }
    const UIManager* ui = UIManager::Find();
    const engine::GameObject* window = ui ? ui->TopWindow() : nullptr;
    if (!window) {
        plannedWindow = nullptr;
    }
    if (window) {
        // A window (the pause) waits for its continue, or its close.
        EnterPhase(EnPhase::MENU, now);
        Release(world);
        if (now - phaseStarted >= skill.reactionDelay + kWindowLook &&
            !UseRewardWindow(world, *window, now)) {
            for (const char* name : kWindowButtons) {
                if (const auto found = ScreenButtons::Find(world, name, window)) {
                    Tap(world, found->centre, now);
                    break;
                }
            }
        }
        return true;
    }
    if (manager.IsGame) {
        menuVisitDecided = false;
        menuPlanned = false;
        if (!sublevelSeen) {
            sublevelSeen = true;
            PlanPause(now);
        }
        // Not while aiming: a lift there throws.
        if (pauseAt < 0.0 || now < pauseAt || phase != EnPhase::RUN) {
            return false;
        }
        const auto found = ScreenButtons::Find(world, kButtonPause);
        if (!found) {
            return false;
        }
        if (fingerDown) {
            Release(world);  // the steering finger comes off first, for a frame
            return true;
        }
        pauseAt = -1.0;
        Tap(world, found->centre, now);
        return true;
    }
    if (sublevelSeen) {
        menuVisitPlanned = false;
    }
    sublevelSeen = false;
    if (manager.IsNextSublevelPending()) {
        return false;
    }
    EnterPhase(EnPhase::MENU, now);
    Release(world);
    if (now - phaseStarted < skill.reactionDelay) {
        return true;
    }
    if (UseSecondChance(world, now)) {
        return true;
    }
    if (UseMissions(world, now)) {
        return true;
    }
    if (const auto coins = ScreenButtons::Find(world, kButtonGetMoney)) {
        // Once per visit to the menu.
        if (!menuVisitPlanned) {
            menuVisitPlanned = true;
            if (random.Range(0, 100) < kOpenCoinsPercent) {
                Tap(world, coins->centre, now);
                return true;
            }
        }
    }
    if (UseMenu(world, now)) {
        return true;
    }
    // Once nothing else in the menu wants a tap.
    if (UseMissionsButton(world, now)) {
        return true;
    }
    for (const char* name : kScreenButtons) {
        if (const auto found = ScreenButtons::Find(world, name)) {
            Tap(world, found->centre, now);
            break;
        }
    }
    return true;
}

const MissionScreen* PlayerAutopilot::FindMissionScreen(const engine::World& world) {
    if (missionScreenWorld != &world || missionScreenAt != world.HierarchyChanges()) {
        missionScreen = world.FindObjectOfType<MissionScreen>();
        missionScreenWorld = &world;
        missionScreenAt = world.HierarchyChanges();
    }
    return missionScreen;
}

bool PlayerAutopilot::UseMissions(engine::World& world, double now) {
    const MissionScreen* screen = FindMissionScreen(world);
    if (!screen || !screen->GetGameObject().ActiveInHierarchy()) {
        return false;
    }
    for (const auto* chest : world.FindObjectsOfType<MissionSystem::MissionChestAnimation>()) {
        if (chest->IsPlaying()) {
            return true;
        }
    }
    for (auto* row : world.FindObjectsOfType<MissionSystem::MissionViewUI>()) {
        if (!row->data || !row->data->CanPickUp() || !row->GetGameObject().ActiveInHierarchy()) {
            continue;
        }
        glm::vec2 centre;
        const engine::Button* button = row->GetComponent<engine::Button>();
        if (button && ScreenButtons::IsOnScreen(world, *button, centre)) {
            Tap(world, centre, now);
        }
        // A row that is fading in is waited for.
        return true;
    }
    if (const auto back = ScreenButtons::Find(world, kButtonBack, &screen->GetGameObject())) {
        Tap(world, back->centre, now);
        return true;
    }
    // The screen is still fading in.
    return true;
}

bool PlayerAutopilot::UseMissionsButton(engine::World& world, double now) {
    if (!ScreenButtons::Find(world, "ButtonStart")) {
        return false;
    }
    if (!menuVisitDecided) {
        menuVisitDecided = true;
        visitMissions = random.Range(0, 100) < kMissionsPercent;
    }
    const auto button = visitMissions ? ScreenButtons::Find(world, kButtonMission) : std::nullopt;
    if (!button) {
        return false;
    }
    visitMissions = false;
    Tap(world, button->centre, now);
    return true;
}

bool PlayerAutopilot::UseMenu(engine::World& world, double now) {
    if (const auto back = ScreenButtons::Find(world, "ButtonBack")) {
        return UseShop(world, back->centre, now);
    }
    if (const auto open = ScreenButtons::Find(world, "ButtonOpen")) {
        // The video offer of a locked box: watch one, or give up on it after a while.
        if (boxAdsSince < 0.0) {
            boxAdsSince = now;
            boxVideoTapped = false;
        }
        // Greyed, the offer has no video behind it yet: wait for one as for a second chance.
        const engine::GameObject* notReady = open->button->GetGameObject().FindChild(kNotReadyLook);
        const bool looksReady = !notReady || !notReady->ActiveInHierarchy();
        if (!boxVideoTapped && looksReady) {
            boxVideoTapped = true;
            Tap(world, open->centre, now);
        } else if (now - boxAdsSince > kBoxVideoWait) {
            if (const auto later = ScreenButtons::Find(world, "ButtonNoThanks")) {
                Tap(world, later->centre, now);
            }
        }
        return true;
    }
    boxAdsSince = -1.0;
    if (!ScreenButtons::Find(world, "ButtonStart")) {
        return false;
    }
    if (!menuPlanned) {
        menuPlanned = true;
        planBoxVideo = random.Range(0, 100) < kBoxVideoPercent;
        planShop = random.Range(0, 100) < kShopPercent;
    }
    // A locked box counts down under it ("00:09:59"); one whose time has run out says it is ready
    // instead (or shows nothing): open it.
    std::optional<ScreenButtons::Found> locked;
    for (int i = 0; i < kBoxSlots; ++i) {
        const auto slot = ScreenButtons::Find(world, "Slot" + std::to_string(i));
        if (!slot) {
            continue;
        }
        const engine::GameObject* timer = slot->button->GetGameObject().FindChild("Timer");
        const engine::Text* countdown = timer ? timer->GetComponent<engine::Text>() : nullptr;
        if (!timer || !timer->ActiveInHierarchy() || !countdown ||
            countdown->text.find(':') == std::string::npos) {
            Tap(world, slot->centre, now);
            return true;
        }
        locked = locked ? locked : slot;
    }
    if (planBoxVideo && locked) {
        planBoxVideo = false;
        Tap(world, locked->centre, now);
        return true;
    }
    if (planShop) {
        planShop = false;
        if (const auto shop = ScreenButtons::Find(world, "ButtonShop")) {
            shopTab = -1;
            shopTabsSeen = 0;
            shopDone = false;
            Tap(world, shop->centre, now);
            return true;
        }
    }
    return false;
}

bool PlayerAutopilot::UseShop(engine::World& world, glm::vec2 back, double now) {
    if (shopDone) {
        Tap(world, back, now);
        return true;
    }
    // The shop opens on the tab it was left on: start there and go round the others.
    if (shopTab < 0) {
        shopTab = OpenShopTab(world);
        if (shopTab < 0) {
            return true;  // the tabs are still coming in
        }
        shopTabsSeen = 1;
    }
    // What the cells show: a price plate with a coin and its price while the item is locked.
    const MoneyManager* money = MoneyManager::Find();
    const int balance = money ? money->Money() : 0;
    std::optional<ScreenButtons::Found> cheapest;
    int lowest = 0;
    int cellsSeen = 0;
    for (int i = 0; i < kShopCells; ++i) {
        const auto cell = ScreenButtons::Find(world, "Cell" + std::to_string(i));
        cellsSeen += cell ? 1 : 0;
        const engine::GameObject* plate = cell ? cell->button->GetGameObject().FindChild("Cost") : nullptr;
        if (!plate || !plate->ActiveInHierarchy()) {
            continue;
        }
        const engine::GameObject* coin = plate->FindChild("Coin");
        const engine::GameObject* value = plate->FindChild("Value");
        const engine::Text* text = value ? value->GetComponent<engine::Text>() : nullptr;
        if (!coin || !coin->ActiveInHierarchy() || !text) {
            continue;
        }
        const int price = std::atoi(text->text.c_str());
        if (price <= balance && (!cheapest || price < lowest)) {
            cheapest = cell;
            lowest = price;
        }
    }
    if (cellsSeen == 0) {
        return true;  // the page is still coming in
    }
    if (cheapest) {
        shopDone = true;
        Tap(world, cheapest->centre, now);
        return true;
    }
    if (shopTabsSeen < kShopTabs) {
        shopTab = (shopTab + 1) % kShopTabs;
        ++shopTabsSeen;
        if (const auto tab = ScreenButtons::Find(world, "Tab" + std::to_string(shopTab))) {
            Tap(world, tab->centre, now);
            return true;
        }
    }
    shopDone = true;
    Tap(world, back, now);
    return true;
}

int PlayerAutopilot::OpenShopTab(engine::World& world) {
    // The open tab is the one whose plate stands out: closed tabs keep a paler plate of their own.
    int open = -1;
    float brightest = 0.0f;
    float next = 0.0f;
    for (int i = 0; i < kShopTabs; ++i) {
        const auto tab = ScreenButtons::Find(world, "Tab" + std::to_string(i));
        const engine::Image* plate = tab ? tab->button->GetComponent<engine::Image>() : nullptr;
        const float alpha = plate ? plate->color.a : 0.0f;
        if (alpha > brightest) {
            next = brightest;
            brightest = alpha;
            open = i;
        } else {
            next = std::max(next, alpha);
        }
    }
    return brightest > 0.5f && brightest - next > 0.25f ? open : -1;
}

void PlayerAutopilot::MeasureArena(engine::World& world, const GameManager& manager) {
    if (arena.measured) {
        return;
    }
    arena.measured = true;
    float inner = 0.0f;
    // One side wall is enough: the arena is symmetric.
    const engine::GameObject* wall = world.FindWithTag("Wall");
    if (const auto* box = wall ? wall->GetComponent<engine::BoxCollider>() : nullptr) {
        const engine::Transform& t = wall->GetTransform();
        inner = std::abs(t.Position().x) - 0.5f * box->size.x * std::abs(t.LossyScale().x);
    }
    if (inner > 0.0f) {
        arena.wallInnerX = inner;
    }
    if (const SideManager* side = manager.playerSide.Get(); side && side->gate) {
        arena.playerGoalZ = side->gate->GetTransform().Position().z;
    }
    if (const SideManager* side = manager.enemySide.Get(); side && side->gate) {
        arena.enemyGoalZ = side->gate->GetTransform().Position().z;
    }
}

glm::vec2 PlayerAutopilot::ChooseRunTarget(const GameManager& manager, const PlayerInput& input,
                                           const Ball* ball, float misreadDegrees) const {
    const float towardsEnemy = arena.enemyGoalZ > arena.playerGoalZ ? 1.0f : -1.0f;
    const float centreZ = 0.5f * (arena.playerGoalZ + arena.enemyGoalZ);
    const float defendZ = arena.playerGoalZ + towardsEnemy * skill.defendDepth;
    glm::vec2 character = manager.PlayerCharacterPosition();
    if (const CharacterMove* move = input.characterMove.Get()) {
        character = Planar(move->GetTransform().Position());
    }
    if (!ball) {
        return {0.0f, defendZ};
    }
    const glm::vec2 at = Planar(ball->GetTransform().Position());
    glm::vec2 velocity(0.0f);
    if (const engine::Rigidbody* body = ball->rig.Get()) {
        velocity = Planar(body->Velocity());
    }
    // A person judges a flying ball's heading roughly, and better the nearer it comes.
    const float misread = glm::radians(misreadDegrees);
    velocity = glm::vec2(velocity.x * std::cos(misread) - velocity.y * std::sin(misread),
                         velocity.x * std::sin(misread) + velocity.y * std::cos(misread));
    const bool onOurHalf = (centreZ - at.y) * towardsEnemy > 0.0f;
    if (!ball->IsTied && glm::length(velocity) < 0.1f && onOurHalf) {
        return at;  // a ball lying still on our half (a fresh one): go and pick it up
    }
    if (ball->IsTied || glm::length(velocity) < 0.1f) {
        // A bot holds it: wait on the line between it and our goal.
        return {std::clamp(at.x * 0.6f, -arena.wallInnerX + 1.0f, arena.wallInnerX - 1.0f), defendZ};
    }
    // Follow the ball along its path, mirrored off the side walls, for the first point the
    // character can reach in time on its own half.
    const float limitX = arena.wallInnerX - 0.3f;
    glm::vec2 p = at;
    glm::vec2 v = velocity;
    for (float t = kPathStep; t <= kLookAheadSeconds; t += kPathStep) {
        p += v * kPathStep;
        if (p.x > limitX || p.x < -limitX) {
            p.x = std::clamp(p.x, -limitX, limitX);
            v.x = -v.x;
        }
        const float depth = (p.y - arena.playerGoalZ) * towardsEnemy;  // metres from our goal line
        const float toCentre = (centreZ - p.y) * towardsEnemy;         // metres before the centre line
        if (depth < kGoalMargin * 0.5f) {
            break;  // past our goal line: too late on this path
        }
        if (toCentre < kCentreMargin) {
            continue;
        }
        if (glm::distance(character, p) <= kRunSpeed * t + kCatchReach) {
            return p;
        }
    }
    const float depth = (at.y - arena.playerGoalZ) * towardsEnemy;
    const float toCentre = (centreZ - at.y) * towardsEnemy;
    if (depth > 0.0f && depth < kGoalMargin) {
        return {std::clamp(at.x, -arena.wallInnerX + 1.0f, arena.wallInnerX - 1.0f),
                arena.playerGoalZ + towardsEnemy * (kGoalMargin + kStandOff)};
    }
    if (toCentre > 0.0f && depth > 0.0f) {
        return at;  // on our half and out of reach on its path: chase it
    }
    return {std::clamp(at.x * 0.6f, -arena.wallInnerX + 1.0f, arena.wallInnerX - 1.0f), defendZ};
}

void PlayerAutopilot::Run(engine::World& world, GameManager& manager, PlayerInput& input, const Ball* ball,
                          double now) {
    if (now >= nextDecision && now >= backOffUntil) {
        nextDecision = now + std::max(skill.reactionDelay, 0.02f);
        sloppiness = random.InsideUnitCircle() * skill.interceptSloppiness;
        const float misread = random.Range(-skill.readError, skill.readError);
        runTarget = ChooseRunTarget(manager, input, ball, misread) + sloppiness;
        // A free ball right beside the character that still is not caught sits behind or beside it
        // (a corner pins it there): step back from it, so the next run meets it head on.
        const glm::vec2 character =
            input.characterMove ? Planar(input.characterMove->GetTransform().Position()) : runTarget;
        const bool ballBeside =
            ball && !ball->IsTied &&
            glm::distance(character, Planar(ball->GetTransform().Position())) < kBesideReach;
        if (!ballBeside) {
            ballBesideSince = -1.0;
        } else if (ballBesideSince < 0.0) {
            ballBesideSince = now;
        } else if (now - ballBesideSince >= kBesideSeconds) {
            const glm::vec2 at = Planar(ball->GetTransform().Position());
            const glm::vec2 away = character - at;
            const float length = glm::length(away);
            runTarget = at + (length > 1e-3f ? away / length : glm::vec2(0.0f, -1.0f)) * kBackOffDistance;
            backOffUntil = now + kBackOffSeconds;
            ballBesideSince = -1.0;
        }
        // A run that has not moved the character for a while is blocked (its own tower between
        // it and the ball): it walks sideways past the obstacle, towards the middle of the field.
        if (progressSince < 0.0 || glm::distance(character, progressAt) > kHeadway ||
            glm::distance(character, runTarget) < kCatchReach) {
            progressAt = character;
            progressSince = now;
        } else if (now - progressSince >= std::max(kBlockedSeconds, 2.0 * skill.reactionDelay)) {
            const float side = std::abs(character.x) > 0.3f ? (character.x > 0.0f ? -1.0f : 1.0f)
                                                            : (random.Range(0, 2) == 0 ? -1.0f : 1.0f);
            runTarget = character + glm::vec2(side * kDetourDistance, 0.0f);
            backOffUntil = now + kBackOffSeconds;
            progressAt = character;
            progressSince = now;
        }
        const float towardsEnemy = arena.enemyGoalZ > arena.playerGoalZ ? 1.0f : -1.0f;
        const float centreZ = 0.5f * (arena.playerGoalZ + arena.enemyGoalZ);
        const float nearZ = arena.playerGoalZ + towardsEnemy * kGoalMargin;
        const float farZ = centreZ - towardsEnemy * kCentreMargin;
        runTarget.x = std::clamp(runTarget.x, -arena.wallInnerX + 0.5f, arena.wallInnerX - 0.5f);
        runTarget.y = std::clamp(runTarget.y, std::min(nearZ, farZ), std::max(nearZ, farZ));
    }
    if (!mainCamera || !mainCamera->IsActiveAndEnabled()) {
        // Looked up once: a search of the scene every frame costs more than the steering.
        mainCamera.Reset(engine::Camera::Main(world));
    }
    engine::Camera* camera = mainCamera.Get();
    const engine::UiSystem* ui = engine::UiSystem::Of(world);
    if (!camera || !ui) {
        return;
    }
    const glm::vec2 window = ui->WindowSize();
    if (!fingerDown) {
        if (now < rePressAt) {
            return;
        }
        // Touch down on the character's own feet, so the finger's floor point and the target agree.
        const glm::vec2 character =
            input.characterMove ? Planar(input.characterMove->GetTransform().Position()) : runTarget;
        const glm::vec3 screen = camera->WorldToScreenPoint(Floor(character), window);
        finger = OnScreen(screen, window) ? glm::vec2(screen) : window * 0.5f;
        world.input.PressPointer(finger);
        fingerDown = true;
        return;
    }
    // The character goes to (press-time position) + (finger floor point - press floor point).
    const glm::vec2 wanted = runTarget + input.offsetPosition;
    const glm::vec3 screen = camera->WorldToScreenPoint(Floor(wanted), window);
    if (!OnScreen(screen, window)) {
        // The finger would leave the screen: lift and touch down again.
        Release(world);
        rePressAt = now + kRePressPause;
        return;
    }
    finger = glm::vec2(screen);
    world.input.MovePointer(finger);
}

glm::vec2 PlayerAutopilot::ChooseThrowTarget(engine::World& world, const GameManager& manager,
                                             const PlayerInput& input, glm::vec2 from) const {
    const SideManager* enemy = manager.enemySide.Get();
    const float fanLeft = input.leftValueAngle;
    const float fanRight = input.leftValueAngle + input.offsetValueAngle;
    // An edge of a tower keeps a plain ball clear of a bot by the tower; a burning ball goes
    // through bots, so it goes for the middle, where a throw that strays still hits.
    const bool burning = BallBurning(manager);
    std::vector<glm::vec2> candidates;
    if (enemy) {
        for (const auto& handle : enemy->Towers) {
            if (const Tower* tower = handle.Get()) {
                const glm::vec2 at = Planar(tower->GetTransform().Position());
                for (const float side : {0.0f, -kTowerEdge, kTowerEdge}) {
                    if (side == 0.0f || !burning) {
                        candidates.push_back(at + glm::vec2(side, 0.0f));
                    }
                }
            }
        }
    }
    if (candidates.empty() && enemy && enemy->gate && enemy->gate->IsOpen) {
        const Gate& gate = *enemy->gate;
        const GateMove* moving = gate.gateMove.Get();
        if (moving && moving->GetGameObject().ActiveInHierarchy() && gate.moveGateFinish) {
            const engine::GameObject* ballObject = manager.ball.Get();
            const Ball* ball = ballObject ? ballObject->GetComponent<Ball>() : nullptr;
            const glm::vec2 finish = Planar(gate.moveGateFinish->GetTransform().Position());
            const glm::vec2 led = ball ? LeadSlidingGoal(*moving, finish, from, ball->speed) : finish;
            // Either side of the led opening too: the one clear of the goalkeeper goes in.
            for (const float side : {0.0f, -kMovingGoalEdge, kMovingGoalEdge}) {
                candidates.push_back(led + glm::vec2(side, 0.0f));
            }
        }
    }
    if (candidates.empty() && enemy && enemy->gate && enemy->gate->IsOpen) {
        const Gate& gate = *enemy->gate;
        const glm::vec2 at = Planar(gate.staticGateFinish ? gate.staticGateFinish->GetTransform().Position()
                                                          : gate.GetTransform().Position());
        for (const float side : {0.0f, -kGoalEdge, kGoalEdge}) {
            candidates.push_back(at + glm::vec2(side, 0.0f));
        }
    }
    if (candidates.empty()) {
        return {0.0f, arena.enemyGoalZ};
    }
    const std::vector<glm::vec2> catchers = burning ? std::vector<glm::vec2>{} : StandingCatchers(manager);
    const auto score = [&](glm::vec2 at) {
        const float yaw = YawOf(at - from);
        const float outside = std::max({0.0f, fanLeft - yaw, yaw - fanRight});
        const float clearance = LineClearance(catchers, from, at, kClearanceCap);
        // Inside the fan first, then a free line, then clear of catchers, then near.
        return outside * kOutOfFanPenalty + (LineBlocked(world, input, from, at) ? kBlockedPenalty : 0.0f) -
               clearance * kClearanceWeight + glm::distance(from, at) * kDistanceWeight;
    };
    glm::vec2 best = candidates.front();
    float bestScore = score(best);
    for (size_t i = 1; i < candidates.size(); ++i) {
        if (const float s = score(candidates[i]); s < bestScore) {
            bestScore = s;
            best = candidates[i];
        }
    }
    return best;
}

glm::vec2 PlayerAutopilot::LeadSlidingGoal(const GateMove& move, glm::vec2 finish, glm::vec2 from,
                                           float throwSpeed) {
    const engine::Transform* slider = move.colliderObject.Get();
    if (!move.IsMove() || !slider || move.speed <= 0.0f || throwSpeed <= 0.0f ||
        move.rightColliderPosition <= move.leftColliderPosition) {
        return finish;
    }
    // Where the opening will be when a throw from `from` gets there, turning at the ends as it does.
    const float low = move.leftColliderPosition;
    const float high = move.rightColliderPosition;
    const float now = slider->LocalPosition().x;
    float travel = move.speed * glm::distance(from, finish) / throwSpeed;
    float x = now;
    bool left = move.moveIsLeft;
    while (travel > 0.0f) {
        const float room = left ? x - low : high - x;
        const float step = std::min(room, travel);
        x += left ? -step : step;
        travel -= step;
        if (travel > 0.0f) {
            left = !left;
        }
    }
    const engine::GameObject* frame = slider->GetGameObject().Parent();
    const glm::vec3 across =
        frame ? frame->GetTransform().Rotation() * glm::vec3(1.0f, 0.0f, 0.0f) : glm::vec3(1.0f, 0.0f, 0.0f);
    return finish + Planar(across) * (x - now);
}

bool PlayerAutopilot::SpinnerInTheWay(engine::World& world, glm::vec2 from, glm::vec2 at, float speed) {
    const float length = glm::distance(from, at);
    if (length <= 1e-3f || speed <= 0.0f) {
        return false;
    }
    const glm::vec2 d = (at - from) / length;
    for (const Obstacles* spinner : world.FindObjectsOfType<Obstacles>()) {
        const engine::BoxCollider* bar = spinner->GetComponent<engine::BoxCollider>();
        if (!spinner->canRotate || spinner->turnoverTime <= 0.0f || !bar) {
            continue;
        }
        const engine::Transform& transform = spinner->GetTransform();
        const glm::vec2 pivot = Planar(transform.Position());
        const float half = 0.5f * bar->size.x;
        const float reach = half + 0.5f * bar->size.z + kBallRadius;
        const float along = glm::dot(pivot - from, d);
        const glm::vec2 nearest = from + d * std::clamp(along, 0.0f, length);
        if (glm::distance(nearest, pivot) >= reach) {
            continue;
        }
        const float degreesPerSecond = (spinner->isInvertRotate ? -360.0f : 360.0f) / spinner->turnoverTime;
        // The ball's way past the bar's disc, looked at in short steps.
        const float enter = std::max(0.0f, along - reach);
        const float leave = std::min(length, along + reach);
        for (float travelled = enter; travelled <= leave; travelled += kSpinnerStep) {
            const float seconds = travelled / speed;
            const glm::quat turned =
                glm::angleAxis(glm::radians(degreesPerSecond * seconds), glm::vec3(0.0f, 1.0f, 0.0f)) *
                transform.Rotation();
            const glm::vec2 axis = Planar(turned * glm::vec3(1.0f, 0.0f, 0.0f));
            const glm::vec2 ballAt = from + d * travelled;
            const float onBar = std::clamp(glm::dot(ballAt - pivot, axis), -half, half);
            if (glm::distance(ballAt, pivot + axis * onBar) < 0.5f * bar->size.z + kBallRadius) {
                return true;
            }
        }
    }
    return false;
}

float PlayerAutopilot::PixelXForYaw(const PlayerInput& input, float yaw, glm::vec2 window) const {
    const float fraction = std::clamp((yaw - input.leftValueAngle) / input.offsetValueAngle, 0.0f, 1.0f);
    const float u = input.minAimValue + fraction * (input.maxAimValue - input.minAimValue);
    glm::vec2 min(0.0f), max(window);
    if (const engine::RectTransform* panel = input.GetComponent<engine::RectTransform>()) {
        if (!ScreenRect(*panel, min, max)) {
            min = glm::vec2(0.0f);
            max = window;
        }
    }
    return min.x + u * (max.x - min.x);
}

void PlayerAutopilot::Aim(engine::World& world, GameManager& manager, PlayerInput& input, double now) {
    const engine::UiSystem* ui = engine::UiSystem::Of(world);
    const glm::vec2 window = ui ? ui->WindowSize() : glm::vec2(1080.0f, 1920.0f);
    const engine::Transform* player = input.player.Get();
    const glm::vec2 from = player ? Planar(player->Position()) : manager.PlayerCharacterPosition();
    // The target is chosen once per catch, so the finger settles; a moving goal is followed.
    const Gate* gate = manager.enemySide ? manager.enemySide->gate.Get() : nullptr;
    const bool goalMoves =
        gate && gate->IsOpen && gate->gateMove && gate->gateMove->GetGameObject().ActiveInHierarchy();
    // A line that closes (a sliding obstacle) sends the finger to the best target again, at a
    // human pace rather than every frame. The line is only looked along when a decision needs it.
    // A burning ball (its fire shows) knocks over the bots in its way, so only walls and
    // obstacles stand between it and the target.
    const bool burning = BallBurning(manager);
    std::optional<bool> blocked;
    if (aimTargetChosen && (goalMoves || now >= nextTargetChoice)) {
        blocked = LineBlocked(world, input, from, aimTarget);
    }
    if (!aimTargetChosen || goalMoves || (blocked.value_or(false) && now >= nextTargetChoice)) {
        aimTarget = ChooseThrowTarget(world, manager, input, from);
        aimTargetChosen = true;
        nextTargetChoice = now + kTargetChoicePause;
        if (blocked.value_or(false)) {
            aimSettledSince = -1.0;
            blocked = LineBlocked(world, input, from, aimTarget);
        } else {
            blocked = false;
        }
    }
    const auto lineBlocked = [&] {
        if (!blocked) {
            blocked = LineBlocked(world, input, from, aimTarget);
        }
        return *blocked;
    };
    const glm::vec2 target = aimTarget;
    const float wantedYaw = YawOf(target - from) + aimNoiseDegrees;
    const float fanYaw =
        std::clamp(wantedYaw, input.leftValueAngle, input.leftValueAngle + input.offsetValueAngle);
    const float x = PixelXForYaw(input, fanYaw, window);
    if (!fingerDown) {
        // A catch with no finger down: the next touch starts aiming.
        if (now - phaseStarted < skill.reactionDelay || now < rePressAt) {
            return;
        }
        finger = {x, window.y * 0.5f};
        world.input.PressPointer(finger);
        fingerDown = true;
        return;
    }
    finger.x = x;
    world.input.MovePointer(finger);
    if (!input.isAiming) {
        return;
    }
    const float facing = player ? player->EulerAngles().y : fanYaw;
    const bool settled = std::abs(engine::DeltaAngle(facing, fanYaw)) <= kFacingTolerance;
    if (settled && aimSettledSince < 0.0) {
        aimSettledSince = now;
    }
    const bool reacted = now - phaseStarted >= skill.reactionDelay;
    const bool rested = aimSettledSince >= 0.0 && now - aimSettledSince >= skill.aimHoldTime && reacted &&
                        !lineBlocked() && !SpinnerInTheWay(world, from, target, ThrowSpeed(manager));
    // The burning ball is worth the wait for an obstacle to clear its line.
    const double timeout = burning ? kBurningAimTimeout : kAimTimeout;
    if (rested || now - phaseStarted >= skill.reactionDelay + timeout) {
        Release(world);
        rePressAt = now + kRePressPause;
    }
}
