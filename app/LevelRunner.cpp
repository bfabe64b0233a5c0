/*
 * Keeps an unattended run moving and reports it frame by frame. BeforeFrame lets the autopilot
 * act, then AfterFrame asks the tally whether a sublevel ended and either prints its line or parks
 * it in held, from which a later AfterFrame or PrintSummary releases it. Print counts finished
 * levels as it writes them and Done compares that count with the target, so a parked level does
 * not count yet.
 */
#include "app/LevelRunner.h"

#include <fmt/format.h>

#include <algorithm>
#include <iostream>

#include "engine/core/World.h"
#include "game/economy/MoneyManager.h"
#include "game/match/GameManager.h"
#include "game/shop/ShopManager.h"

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
    // The held result is looked at before a new one is stored, so it waits at least until the next
    // frame. With no manager there are no screens to wait for, and it prints.
    if (held) {
        const GameManager* manager = GameManager::Find();
        if (!manager || manager->IsInMenu() || manager->IsGame) {
            if (manager && manager->IsGame && held->result == EnSublevelResult::LOSE) {
                // Back in play straight from the lose screen: a second chance, the level goes on.
                held->endsLevel = false;
                held->secondChance = true;
            }
            Print(*held);
            held.reset();
        }
    }
    if (!ended) {
        return;
    }
    // A stuck sublevel restarts the stall clock too.
    lastProgress = world.time.unscaledTime;
    if (ended->endsLevel && ended->result != EnSublevelResult::STUCK) {
        held = ended;
    } else {
        Print(*ended);
    }
    if (ended->result == EnSublevelResult::STUCK) {
        std::cerr << "towerball: level " << ended->level << " sublevel " << ended->sublevel
                  << " was still in play after " << ended->seconds
                  << " s; the runner sent the game back to the menu (GameManager::ResetLevel). "
                  << tally.LastStuckReport() << "\n";
    }
}

void LevelRunner::Print(SublevelResult result) {
    // The balance is read at print time, which is why a level's line is held back until its
    // screens are over.
    if (const MoneyManager* money = MoneyManager::Find()) {
        result.coins = money->Money();
    }
    result.missionsClaimed = tally.MissionsClaimed();
    result.chestsOpened = tally.ChestsOpened();
    if (const ShopManager* shop = ShopManager::Find()) {
        std::string items;
        for (const auto& [name, group] : {std::pair<const char*, const TabData*>{"balls", &shop->ballData},
                                          {"characters", &shop->characterData},
                                          {"arenas", &shop->areaData}}) {
            int owned = 0;
            for (int i = 0; i < static_cast<int>(group->Count()); ++i) {
                owned += ShopManager::IsOwned(group->savePrefix, i) ? 1 : 0;
            }
            // Builds text such as "balls 3/12 characters 1/4 arenas 2/5"; the first group gets no
            // leading space.
            items += fmt::format("{}{} {}/{}", items.empty() ? "" : " ", name, owned, group->Count());
        }
        result.items = items;
    }
    out << SublevelTally::Line(result) << std::endl;
    if (result.endsLevel) {
        ++levelsPrinted;
    }
}

bool LevelRunner::Done() const {
    // Without a target this stays false, however many levels end.
    return levels && levelsPrinted >= *levels;
}

// Until a sublevel ends, lastProgress is 0 and the limit is 600 s on the unscaled clock; after an
// end at 120 s it is 720 s.
bool LevelRunner::Stalled(const engine::World& world) const {
    // Real time: a pause (time scale 0) stops the game clock, not this one.
    return world.time.unscaledTime - lastProgress > kStallSeconds;
}

bool LevelRunner::WentWrong() const {
    const auto& results = tally.Results();
    return std::any_of(results.begin(), results.end(), [](const SublevelResult& r) {
        return r.result == EnSublevelResult::STUCK || r.result == EnSublevelResult::STUCK_UI;
    });
}

void LevelRunner::PrintSummary() {
    if (held) {
        Print(*held);
        held.reset();
    }
    out << tally.Summary() << std::flush;
}
