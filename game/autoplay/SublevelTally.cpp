/*
 * Turns what the game shows after each frame into a list of finished sublevels, and formats that
 * list as text for logs. AfterFrame drives it, once per frame: it notes mission claims, then
 * either watches the screens or follows the sublevel in play, and returns a result in the frame
 * where one ends or a wait runs out. Both paths append to the same results list, which Summary
 * later totals, while Line formats a single entry. The in-play state (playing, held,
 * playStartedAt, chanceOpen) carries over between frames, so catches, throws and second chances
 * are found by comparing one frame with the one before.
 */
#include "game/autoplay/SublevelTally.h"

#include "game/missions/MissionsManager.h"

#include "engine/platform/AdNetwork.h"

#include <fmt/format.h>

#include <map>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "game/autoplay/AutoplayQueries.h"
#include "game/characters/AnimationController.h"
#include "game/characters/Ball.h"
#include "game/characters/CharacterMove.h"
#include "game/characters/PlayerInput.h"
#include "game/characters/TakeBall.h"
#include "game/match/GameManager.h"
#include "game/match/Gate.h"
#include "game/match/SideManager.h"
#include "game/ui/UIManager.h"

namespace {

// These words go into the lines that Line builds, so changing one changes the output format.
const char* ResultName(EnSublevelResult result) {
    switch (result) {
        case EnSublevelResult::WIN:
            return "win";
        case EnSublevelResult::LOSE:
            return "lose";
        case EnSublevelResult::STUCK:
            return "stuck";
        case EnSublevelResult::STUCK_UI:
            return "stuck-ui";
    }
    // Reached only by a value outside the enumerators, since each case above returns.
    return "?";
}

// A missing ball or player input reads as not held, so the caller needs no checks of its own.
bool BallHeldByPlayer(engine::World& world, const GameManager& manager) {
    const Ball* ball = CurrentBall(manager);
    const PlayerInput* input = FindPlayerInput(world, manager);
    return ball && input && IsHeldByPlayer(*ball, *input);
}

// The check that a screen exists matters: with no current screen and no win screen set, two nulls
// would compare equal and a loss would pass for a win.
bool ShowsWinScreen(const GameManager& manager) {
    const UIManager* ui = UIManager::Find();
    return ui && ui->CurrentScreen() && ui->CurrentScreen() == manager.winScreen.Get();
}

}  // namespace

// WatchScreens compares this text from frame to frame to tell whether the screens move on, so
// whatever is put in here also decides what restarts its wait.
std::string SublevelTally::DescribeScreens(engine::World& world) {
    // A full-screen ad covers the screens: its countdown is what moves on it.
    if (const engine::AdNetwork* network = engine::AdNetwork::Of(world);
        network && network->Overlay().IsShowing()) {
        return "ad " + network->Overlay().Describe(network->Now());
    }
    const UIManager* ui = UIManager::Find();
    if (!ui) {
        return "none";
    }
    const engine::GameObject* screen = ui->CurrentScreen();
    std::string text = screen ? screen->name : "none";
    text += " windows [";
    for (size_t i = 0; i < ui->windows.size(); ++i) {
        const engine::GameObject* window = ui->windows[i].Get();
        // A window handle that no longer resolves still takes its place in the list as "?", so the
        // text changes when a window's object goes away.
        text += (i ? ", " : "") + (window ? window->name : std::string("?"));
    }
    return text + "]";
}

// Returns a result only when the description has stayed the same for stuckUiSeconds. Any change,
// such as a window opening or an ad's countdown moving, starts the wait again.
std::optional<SublevelResult> SublevelTally::WatchScreens(engine::World& world) {
    const std::string seen = DescribeScreens(world);
    // Unscaled time keeps running while the game's own time is slowed or stopped, so a wait under
    // a pause window is measured too.
    const double now = world.time.unscaledTime;
    if (seen != screensSeen) {
        screensSeen = seen;
        screensSince = now;
        return std::nullopt;
    }
    if (now - screensSince < stuckUiSeconds) {
        return std::nullopt;
    }
    // Reported once per wait; the next report comes after another full wait.
    screensSince = now;
    const GameManager* manager = GameManager::Find();
    SublevelResult stuck;
    stuck.level = manager ? manager->Level() : 0;
    stuck.sublevel = manager ? manager->Sublevel() : 0;
    stuck.result = EnSublevelResult::STUCK_UI;
    // The length of the wait, not play time; Summary leaves these entries out of its means.
    stuck.seconds = static_cast<float>(stuckUiSeconds);
    stuck.screen = seen;
    results.push_back(stuck);
    return stuck;
}

// Claims are inferred from how the count of complete missions moves between two calls. The first
// call only records a starting value, so missions completed before the run are not counted.
void SublevelTally::WatchMissions() {
    const MissionSystem::MissionsManager* missions = MissionSystem::MissionsManager::Find();
    if (!missions) {
        return;
    }
    const int count = missions->CountCompleteMissions();
    // With a strip of 5, going from 2 to 3 is one claim, and going from 4 to 0 (4 + 1 - 5) is a
    // claim plus a chest. The inequality test below matters for a strip of 1, where the second
    // formula gives the old count and an idle frame would otherwise count as a claim.
    if (lastClaimCount) {
        if (count == *lastClaimCount + 1) {
            ++missionsClaimed;
        } else if (count != *lastClaimCount &&
                   count == *lastClaimCount + 1 - missions->countCompleteMissionsForReward) {
            // The claim that fills the strip takes the chest with it, in the same frame.
            ++missionsClaimed;
            ++chestsOpened;
            if (!firstChestLevel) {
                const GameManager* manager = GameManager::Find();
                firstChestLevel = manager ? manager->Level() : 0;
            }
        }
    }
    lastClaimCount = count;
}

// Call once per frame, after the world has moved on. Returns a value only in the frame where a
// sublevel ends or a screen has stood still too long.
std::optional<SublevelResult> SublevelTally::AfterFrame(engine::World& world) {
    WatchMissions();
    GameManager* manager = GameManager::Find();
    if (!manager) {
        // Without a manager the sublevel in progress is dropped and leaves no result.
        playing = false;
        return std::nullopt;
    }
    const UIManager* ui = UIManager::Find();
    const engine::AdNetwork* network = engine::AdNetwork::Of(world);
    if ((ui && ui->TopWindow()) || (network && network->Overlay().IsShowing())) {
        // A window (the pause) or an ad holds the game, in play or not: only its buttons lead on.
        return WatchScreens(world);
    }
    if (!playing) {
        if (manager->IsInMenu()) {
            chanceOpen = false;  // the lost level will be played again from its start
        }
        if (!manager->IsGame) {
            return WatchScreens(world);
        }
        // A fresh sublevel's clock starts at 0; a second chance goes on with the lost one's clock,
        // and what came before it was another attempt.
        playStartedAt = 0.0f;
        if (chanceOpen && !results.empty() && results.back().result == EnSublevelResult::LOSE) {
            // Back in play after a lost sublevel without the menu between: a second chance, so
            // the level has not ended.
            results.back().endsLevel = false;
            results.back().secondChance = true;
            // The loss was counted as a level's end when it was recorded. Only the stored entry is
            // corrected: the copy returned in that earlier frame still says the level ended.
            --levelsEnded;
            playStartedAt = lostAt;
        }
        chanceOpen = false;
        playing = true;
        held = false;
        current = SublevelResult{};
        current.level = manager->Level();
        current.sublevel = manager->Sublevel();
    }
    // For a second chance the clock runs on: lost at 40 s and ended at 55 s gives 15 s for this
    // attempt, so the two entries do not overlap.
    const float attemptSeconds = manager->levelTime - playStartedAt;
    if (manager->IsGame) {
        const bool heldNow = BallHeldByPlayer(world, *manager);
        // Catches and throws are the changes of held, so a ball kept for many frames counts once.
        // A hold that ends because the ball itself is gone is not a throw.
        if (heldNow && !held) {
            ++current.catches;
        } else if (!heldNow && held && manager->ball) {
            ++current.throws;
        }
        held = heldNow;
        if (attemptSeconds <= stuckSeconds) {
            return std::nullopt;
        }
        // Described before ResetLevel, so that the report shows the field as it was when the cap
        // passed.
        lastStuckReport = DescribeArena(world);
        current.result = EnSublevelResult::STUCK;
        current.seconds = attemptSeconds;
        // As the pause window's menu does: the level ends and the screens go home with it, or the
        // game screen would stay up over a menu that nobody can leave.
        manager->ResetLevel();
        UIManager::BackToMainScreen();
        current.endsLevel = true;
        ++levelsEnded;
    } else {
        current.seconds = attemptSeconds;
        // Play has stopped, so the outcome is read from what the manager and the screens show
        // next. A loss is what remains when no sign of a win is found.
        if (manager->IsNextSublevelPending()) {
            current.result = EnSublevelResult::WIN;
        } else if (manager->Level() != current.level || ShowsWinScreen(*manager)) {
            // The last sublevel of the level was won: the win screen is up (the level counter
            // moves on once it has appeared).
            current.result = EnSublevelResult::WIN;
        } else {
            current.result = EnSublevelResult::LOSE;
        }
        // A win with another sublevel pending keeps the level going; a loss or the last win ends
        // it. A loss may be taken back if play resumes without the menu between.
        current.endsLevel = current.result == EnSublevelResult::LOSE || !manager->IsNextSublevelPending();
        chanceOpen = current.result == EnSublevelResult::LOSE;
        lostAt = manager->levelTime;
        levelsEnded += current.endsLevel;
    }
    playing = false;
    // The description is never empty, so clearing this makes the next screen begin a fresh wait.
    screensSeen.clear();
    results.push_back(current);
    return current;
}

// A one-line snapshot of the match. Each part is looked up with its own null checks, so it can be
// called with no manager or no ball.
std::string SublevelTally::DescribeArena(engine::World& world) const {
    const GameManager* manager = GameManager::Find();
    std::string text;
    if (const engine::GameObject* ballObject = manager ? manager->ball.Get() : nullptr) {
        const glm::vec3 p = ballObject->GetTransform().Position();
        glm::vec3 v(0.0f);
        const Ball* ball = ballObject->GetComponent<Ball>();
        if (const engine::Rigidbody* body = ball ? ball->rig.Get() : nullptr) {
            v = body->Velocity();
        }
        text += fmt::format("ball at ({:.2f}, {:.2f}, {:.2f}) velocity ({:.2f}, {:.2f}) tied {} side {}", p.x,
                            p.y, p.z, v.x, v.z, ball && ball->IsTied,
                            ball && ball->CurrentSide == EnPlayingSide::PLAYER ? "player" : "enemy");
        // The carrier is named by its parent object when it has one, otherwise by its own name.
        if (const engine::Transform* carrier = ball ? ball->rootCharacter.Get() : nullptr) {
            text += fmt::format(" by {}", carrier->GetGameObject().Parent()
                                              ? carrier->GetGameObject().Parent()->name
                                              : carrier->GetGameObject().name);
        }
    } else {
        text += "no ball";
    }
    // What the player's side was doing: a held ball that never leaves shows here why.
    if (const PlayerInput* input = manager ? FindPlayerInput(world, *manager) : nullptr) {
        const TakeBall* trigger = input->playerTakeBall.Get();
        const AnimationController* animation = trigger ? trigger->animationController.Get() : nullptr;
        text += fmt::format(
            "; player input{}{}{}{}{} animation {}", input->IsActive ? " active" : " inactive",
            input->isTouch ? " touched" : "", input->isAiming ? " aiming" : "",
            input->IsDelayedStartCalculate ? " waiting-for-touch" : "",
            trigger && trigger->ball ? " holding" : "",
            animation && animation->animator ? animation->animator->CurrentStateName() : std::string("none"));
    }
    for (const CharacterMove* move : world.FindObjectsOfType<CharacterMove>()) {
        const glm::vec3 p = move->GetTransform().Position();
        text += fmt::format("; {} at ({:.2f}, {:.2f}){}{}", move->GetGameObject().name, p.x, p.z,
                            move->IsStop ? " stopped" : "", move->IsStun() ? " stunned" : "");
    }
    if (manager) {
        for (const SideManager* side : {manager->playerSide.Get(), manager->enemySide.Get()}) {
            if (side) {
                text += fmt::format(
                    "; {} towers {} gate {}", side->side == EnPlayingSide::PLAYER ? "player" : "enemy",
                    side->Towers.size(), side->gate && side->gate->IsOpen ? "open" : "closed");
            }
        }
    }
    return text;
}

std::string SublevelTally::Line(const SublevelResult& r) {
    std::string line = fmt::format("level {} sublevel {} result {} seconds {:.2f} catches {} throws {}",
                                   r.level, r.sublevel, ResultName(r.result), r.seconds, r.catches, r.throws);
    // Left out when unset, so a balance that was not read differs from a balance of 0.
    if (r.coins) {
        line += fmt::format(" coins {}", *r.coins);
    }
    if (r.items) {
        line += " items " + *r.items;
    }
    line += fmt::format(" missions {} chests {}", r.missionsClaimed, r.chestsOpened);
    if (r.secondChance) {
        line += " second-chance";
    }
    if (r.result == EnSublevelResult::STUCK_UI) {
        line += " screen " + r.screen;
    }
    return line;
}

// Each attempt counts as a sublevel of its own: one lost and then won on a second chance adds 2
// sublevels, 1 win and 1 loss.
std::string SublevelTally::Summary() const {
    struct Totals {
        int sublevels = 0;
        int wins = 0;
        int losses = 0;
        int stuck = 0;
        int stuckUi = 0;
        int secondChances = 0;
        double seconds = 0.0;
    };
    Totals all;
    std::map<int, Totals> byLevel;
    for (const SublevelResult& r : results) {
        if (r.result == EnSublevelResult::STUCK_UI) {
            ++all.stuckUi;  // a screen, not a sublevel
            continue;
        }
        // Each entry is added to the grand total and to its level, which the map creates at zero
        // on first use.
        for (Totals* t : {&all, &byLevel[r.level]}) {
            ++t->sublevels;
            t->wins += r.result == EnSublevelResult::WIN;
            t->losses += r.result == EnSublevelResult::LOSE;
            t->stuck += r.result == EnSublevelResult::STUCK;
            t->secondChances += r.secondChance;
            t->seconds += r.seconds;
        }
    }
    // Stuck sublevels count in the divisor: 3 wins, 1 loss and 1 stuck give 60.0%. With no
    // sublevels both figures are 0 instead of a division by zero.
    const auto rate = [](const Totals& t) { return t.sublevels ? 100.0 * t.wins / t.sublevels : 0.0; };
    const auto mean = [](const Totals& t) { return t.sublevels ? t.seconds / t.sublevels : 0.0; };
    std::string text = fmt::format(
        "summary sublevels {} wins {} losses {} stuck {} stuck-ui {} win rate {:.1f}% mean sublevel seconds "
        "{:.2f} second chances {}\n",
        all.sublevels, all.wins, all.losses, all.stuck, all.stuckUi, rate(all), mean(all), all.secondChances);
    text +=
        fmt::format("summary missions claimed {} chests opened {} first chest at level {}\n", missionsClaimed,
                    chestsOpened, firstChestLevel ? std::to_string(*firstChestLevel) : std::string("none"));
    // The map is ordered by key, so the levels come out in ascending order.
    for (const auto& [level, t] : byLevel) {
        text += fmt::format(
            "summary level {} sublevels {} wins {} losses {} stuck {} win rate {:.1f}% mean sublevel seconds "
            "{:.2f}\n",
            level, t.sublevels, t.wins, t.losses, t.stuck, rate(t), mean(t));
    }
    return text;
}
