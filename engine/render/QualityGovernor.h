#pragma once

#include <vector>

namespace engine {

// Picks a quality level from measured frame times: after a warm-up it takes the median of each
// window of frames and steps down while that is over budget (two levels at once when it is more
// than twice the budget), and one back up when a cheaper level runs well under half of it. A
// level it had to leave is never tried again, so a machine on the edge settles instead of
// flickering between two looks (and a software driver does not rebuild its shaders each time).
class QualityGovernor {
public:
    struct Settings {
        double budgetSeconds = 1.0 / 60.0;
        int warmupFrames = 30;       // loading and first-use costs are not the machine's pace
        int windowFrames = 45;       // frames per decision
        double overBudget = 1.1;     // median above budget times this: step down
        double underBudget = 0.5;    // median below budget times this: try one better
        double farOverBudget = 2.0;  // median above budget times this: skip a level
    };

    // Starts at `startLevel` (clamped), e.g. where the last run on this machine settled, so a slow
    // machine does not build the costliest level's buffers and shaders at every launch.
    QualityGovernor(int levelCount, Settings settings, int startLevel = 0);
    explicit QualityGovernor(int levelCount, int startLevel = 0)
        : QualityGovernor(levelCount, Settings{}, startLevel) {}

    // One frame's duration; true when the level changed.
    bool AddFrame(double seconds);
    int Level() const { return level; }

private:
    Settings settings;
    int levelCount;
    int level = 0;
    int skip;
    std::vector<double> window;
    std::vector<bool> tooSlow;  // levels left for being over budget
};

}  // namespace engine
