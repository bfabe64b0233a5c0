#pragma once

#include <memory>
#include <optional>
#include <ostream>

#include "game/autoplay/PlayerAutopilot.h"
#include "game/autoplay/SublevelTally.h"

namespace engine {
class World;
}

// The app's side of --autoplay and --levels: lets the autopilot (if any) feed the input before
// each frame, prints one line per sublevel that ends and a summary at the end, and says when
// the asked number of levels has ended. The line of a sublevel that ends its level waits until
// the level's screens are over (back in the menu, or playing again) and then carries the coins.
class LevelRunner {
public:
    LevelRunner(std::unique_ptr<PlayerAutopilot> autopilot, std::optional<int> levels, std::ostream& out);

    void BeforeFrame(engine::World& world);
    void AfterFrame(engine::World& world);
    // The asked number of levels has ended.
    bool Done() const;
    // Nothing has ended for so long that the run cannot be going anywhere.
    bool Stalled(const engine::World& world) const;
    // A sublevel was stuck, or a screen stopped answering.
    bool WentWrong() const;
    // Prints a line still waiting for its level's screens first.
    void PrintSummary();

private:
    std::unique_ptr<PlayerAutopilot> autopilot;
    std::optional<int> levels;
    std::ostream& out;
    void Print(SublevelResult result);

    SublevelTally tally;
    double lastProgress = 0.0;
    std::optional<SublevelResult> held;
    int levelsPrinted = 0;
};
