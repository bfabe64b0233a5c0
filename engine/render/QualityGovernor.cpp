/*
 * Collects frame times into a window, takes its median and moves the level by it, then ignores
 * some frames before measuring again.
 */
#include "engine/render/QualityGovernor.h"

#include <algorithm>

namespace engine {

QualityGovernor::QualityGovernor(int count, Settings s, int startLevel)
    : settings(s),
      levelCount(std::max(count, 1)),
      level(std::clamp(startLevel, 0, levelCount - 1)),
      skip(s.warmupFrames),
      tooSlow(static_cast<size_t>(levelCount), false) {
    window.reserve(static_cast<size_t>(std::max(settings.windowFrames, 1)));
}

bool QualityGovernor::AddFrame(double seconds) {
    if (skip > 0) {
        --skip;
        return false;
    }
    window.push_back(seconds);
    if (static_cast<int>(window.size()) < std::max(settings.windowFrames, 1)) {
        return false;
    }
    const auto middle = window.begin() + static_cast<std::ptrdiff_t>(window.size() / 2);
    // Only the middle element needs its sorted place, and the reordering does no harm as the
    // window is cleared next.
    std::nth_element(window.begin(), middle, window.end());
    const double median = *middle;
    window.clear();
    int next = level;
    if (median > settings.budgetSeconds * settings.overBudget && level + 1 < levelCount) {
        // Only the level being left is marked, not one skipped over. With the default settings a
        // 20 ms median steps down one level (limit about 18.3 ms) and 40 ms steps down two (limit
        // about 33.3 ms).
        tooSlow[static_cast<size_t>(level)] = true;
        const int step = median > settings.budgetSeconds * settings.farOverBudget ? 2 : 1;
        next = std::min(level + step, levelCount - 1);
    } else if (median < settings.budgetSeconds * settings.underBudget && level > 0 &&
               !tooSlow[static_cast<size_t>(level - 1)]) {
        next = level - 1;
    }
    if (next == level) {
        return false;
    }
    level = next;
    // The first frames at a new level pay for new buffers and shaders.
    skip = std::max(settings.warmupFrames / 2, 1);
    return true;
}

}  // namespace engine
