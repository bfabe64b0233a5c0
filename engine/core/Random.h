#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <random>

namespace engine {

// The one seeded generator every draw of the game goes through. The draws are defined here
// (not by the standard library's distributions) so a seed gives the same game everywhere.
class Random {
public:
    explicit Random(uint64_t seed = 0) { SetSeed(seed); }

    void SetSeed(uint64_t seed);
    uint64_t Seed() const { return seed; }
    // A seed for the `stream`-th generator made from `seed`: far apart for neighbouring streams,
    // the same on every run.
    static uint64_t StreamSeed(uint64_t seed, uint64_t stream);

    // Uniform integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    int Range(int minInclusive, int maxExclusive);
    // Uniform float in [minInclusive, maxInclusive] (both ends included).
    float Range(float minInclusive, float maxInclusive);
    // Uniform in [0, 1], both ends included.
    float Value();
    // Uniform over the unit disc.
    glm::vec2 InsideUnitCircle();
    // True with the given chance in percent: draws 0..99 and compares it with the percentage.
    bool Percent(int percent) { return Range(0, 100) < percent; }

private:
    uint32_t Next() { return static_cast<uint32_t>(engine()); }
    uint32_t Below(uint32_t bound);

    uint64_t seed = 0;
    std::mt19937 engine;
};

}  // namespace engine
