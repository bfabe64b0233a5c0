#include "app/LevelRunner.h"

#include <iostream>

#include "engine/core/World.h"

namespace {

// Longer than any sublevel may run before it is called stuck, plus the menu in between.
constexpr double kStallSeconds = 600.0;

}  // namespace

LevelRunner::LevelRunner(std::unique_ptr<PlayerAutopilot> pilot, std::optional<int> levelCount,
                         std::ostream& output)
    : autopilot(std::move(pilot)), levels(levelCount), out(output) {}

void LevelRunner::BeforeFrame(engine::World& world) {
    if (autopilot) {
        autopilot->BeforeFrame(world);
    }
}

void LevelRunner::AfterFrame(engine::World& world) {
    const std::optional<SublevelResult> ended = tally.AfterFrame(world);
    if (!ended) {
        return;
    }
    lastProgress = world.time.time;
    out << SublevelTally::Line(*ended) << std::endl;
    if (ended->result == EnSublevelResult::STUCK) {
        std::cerr << "towerball: level " << ended->level << " sublevel " << ended->sublevel
                  << " was still in play after " << ended->seconds
                  << " s; the runner sent the game back to the menu (GameManager::ResetLevel). "
                  << tally.LastStuckReport() << "\n";
    }
}

bool LevelRunner::Done() const {
    return levels && tally.LevelsEnded() >= *levels;
}

bool LevelRunner::Stalled(const engine::World& world) const {
    return world.time.time - lastProgress > kStallSeconds;
}

void LevelRunner::PrintSummary() const {
    out << tally.Summary() << std::flush;
}
