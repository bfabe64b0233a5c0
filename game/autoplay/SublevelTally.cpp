#include "game/autoplay/SublevelTally.h"

#include <fmt/format.h>

#include <map>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "game/autoplay/AutoplayQueries.h"
#include "game/characters/Ball.h"
#include "game/characters/CharacterMove.h"
#include "game/characters/PlayerInput.h"
#include "game/characters/TakeBall.h"
#include "game/match/GameManager.h"
#include "game/match/Gate.h"
#include "game/match/SideManager.h"

namespace {

const char* ResultName(EnSublevelResult result) {
    switch (result) {
        case EnSublevelResult::WIN:
            return "win";
        case EnSublevelResult::LOSE:
            return "lose";
        case EnSublevelResult::STUCK:
            return "stuck";
    }
    return "?";
}

bool BallHeldByPlayer(engine::World& world, const GameManager& manager) {
    const Ball* ball = CurrentBall(manager);
    const PlayerInput* input = FindPlayerInput(world, manager);
    return ball && input && IsHeldByPlayer(*ball, *input);
}

}  // namespace

std::optional<SublevelResult> SublevelTally::AfterFrame(engine::World& world) {
    GameManager* manager = GameManager::Find();
    if (!manager) {
        playing = false;
        return std::nullopt;
    }
    if (!playing) {
        if (!manager->IsGame) {
            return std::nullopt;
        }
        playing = true;
        held = false;
        current = SublevelResult{};
        current.level = manager->Level();
        current.sublevel = manager->Sublevel();
    }
    if (manager->IsGame) {
        const bool heldNow = BallHeldByPlayer(world, *manager);
        if (heldNow && !held) {
            ++current.catches;
        } else if (!heldNow && held && manager->ball) {
            ++current.throws;
        }
        held = heldNow;
        if (manager->levelTime <= stuckSeconds) {
            return std::nullopt;
        }
        lastStuckReport = DescribeArena(world);
        current.result = EnSublevelResult::STUCK;
        current.seconds = manager->levelTime;
        manager->ResetLevel();
        ++levelsEnded;
    } else {
        current.seconds = manager->levelTime;
        if (manager->IsNextSublevelPending()) {
            current.result = EnSublevelResult::WIN;
        } else if (manager->Level() != current.level) {
            // The last sublevel of the level was won: the level counter has moved on.
            current.result = EnSublevelResult::WIN;
            ++levelsEnded;
        } else {
            current.result = EnSublevelResult::LOSE;
            ++levelsEnded;
        }
    }
    playing = false;
    results.push_back(current);
    return current;
}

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
    } else {
        text += "no ball";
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
    return fmt::format("level {} sublevel {} result {} seconds {:.2f} catches {} throws {}", r.level,
                       r.sublevel, ResultName(r.result), r.seconds, r.catches, r.throws);
}

std::string SublevelTally::Summary() const {
    struct Totals {
        int sublevels = 0;
        int wins = 0;
        int losses = 0;
        int stuck = 0;
        double seconds = 0.0;
    };
    Totals all;
    std::map<int, Totals> byLevel;
    for (const SublevelResult& r : results) {
        for (Totals* t : {&all, &byLevel[r.level]}) {
            ++t->sublevels;
            t->wins += r.result == EnSublevelResult::WIN;
            t->losses += r.result == EnSublevelResult::LOSE;
            t->stuck += r.result == EnSublevelResult::STUCK;
            t->seconds += r.seconds;
        }
    }
    const auto rate = [](const Totals& t) { return t.sublevels ? 100.0 * t.wins / t.sublevels : 0.0; };
    const auto mean = [](const Totals& t) { return t.sublevels ? t.seconds / t.sublevels : 0.0; };
    std::string text = fmt::format(
        "summary sublevels {} wins {} losses {} stuck {} win rate {:.1f}% mean sublevel seconds {:.2f}\n",
        all.sublevels, all.wins, all.losses, all.stuck, rate(all), mean(all));
    for (const auto& [level, t] : byLevel) {
        text += fmt::format(
            "summary level {} sublevels {} wins {} losses {} stuck {} win rate {:.1f}% mean sublevel seconds "
            "{:.2f}\n",
            level, t.sublevels, t.wins, t.losses, t.stuck, rate(t), mean(t));
    }
    return text;
}
