#pragma once

#include <optional>
#include <string>
#include <vector>

#include "game/autoplay/SublevelResult.h"

namespace engine {
class World;
}

// Watches the match from outside, frame by frame, and writes down every sublevel that ends: its
// level and number, won or lost, its play time and the player's catches and throws (seen as the
// ball being tied to and freed from the player's pickup trigger). Play resumed by a second chance
// is an attempt of its own, timed from its start. A sublevel still running after
// `stuckSeconds` of play in one attempt is recorded as stuck and ended with GameManager::ResetLevel — the one
// call into the game it makes, since no player input can leave a sublevel in play. Out of play,
// a screen (with its windows) that stays as it is for `stuckUiSeconds` of real time is recorded
// as stuck-ui: no button there has answered.
class SublevelTally {
public:
    explicit SublevelTally(float stuckSeconds = 180.0f, float stuckUiSeconds = 30.0f)
        : stuckSeconds(stuckSeconds), stuckUiSeconds(stuckUiSeconds) {}

    // Call after every World::Tick; returns the sublevel that ended in that frame, if any.
    std::optional<SublevelResult> AfterFrame(engine::World& world);

    const std::vector<SublevelResult>& Results() const { return results; }
    // Levels that have ended: lost, won through their last sublevel, or abandoned when stuck.
    int LevelsEnded() const { return levelsEnded; }
    // What the arena looked like when the latest stuck sublevel was abandoned.
    const std::string& LastStuckReport() const { return lastStuckReport; }

    // Claims and chests since the run began, seen as the missions manager's count of claims
    // going up by one, or (a claim that filled the strip and took its chest) down by the
    // threshold less one.
    int MissionsClaimed() const { return missionsClaimed; }
    int ChestsOpened() const { return chestsOpened; }
    // The level being played or last played when the first chest opened.
    std::optional<int> FirstChestLevel() const { return firstChestLevel; }

    // "level L sublevel S result win seconds T catches C throws N", then " coins B" when the
    // balance is known, " missions M chests K" and " screen NAME windows [A, B]" for stuck-ui.
    static std::string Line(const SublevelResult& result);
    // The screen the UI manager shows and the windows open over it, "none" without a manager.
    static std::string DescribeScreens(engine::World& world);
    // Totals, then one line per level seen: sublevels, wins, win rate, mean seconds.
    std::string Summary() const;

private:
    std::string DescribeArena(engine::World& world) const;
    std::optional<SublevelResult> WatchScreens(engine::World& world);
    void WatchMissions();

    float stuckSeconds;
    float stuckUiSeconds;
    std::string screensSeen;
    double screensSince = 0.0;
    std::vector<SublevelResult> results;
    int levelsEnded = 0;
    std::string lastStuckReport;

    std::optional<int> lastClaimCount;
    int missionsClaimed = 0;
    int chestsOpened = 0;
    std::optional<int> firstChestLevel;

    bool playing = false;
    bool chanceOpen = false;  // the latest sublevel was lost and the menu has not come since
    bool held = false;
    float playStartedAt = 0.0f;  // the game manager's play time when this attempt began
    float lostAt = 0.0f;         // its play time when the latest sublevel ended
    SublevelResult current;
};
