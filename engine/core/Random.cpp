/*
 * Each draw takes whole outputs from one engine, so a result depends on the seed and on how many
 * draws came before it.
 */
#include "engine/core/Random.h"

#include <cmath>

namespace engine {

void Random::SetSeed(uint64_t value) {
    seed = value;
    std::seed_seq sequence{static_cast<uint32_t>(value), static_cast<uint32_t>(value >> 32)};
    engine.seed(sequence);
}

uint64_t Random::StreamSeed(uint64_t value, uint64_t stream) {
    // splitmix64 over the pair: one step scatters the bits of both.
    uint64_t z = value + (stream + 1) * 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

uint32_t Random::Below(uint32_t bound) {
    // Rejection keeps every value equally likely.
    const uint32_t limit = static_cast<uint32_t>(-bound) % bound;
    // For bound 100 the limit is 2^32 mod 100 = 96, so 0..95 are redrawn and the rest divide
    // evenly by 100. A bound of 0 would divide by zero.
    for (;;) {
        const uint32_t r = Next();
        if (r >= limit) {
            return r % bound;
        }
    }
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) {
        return minInclusive;
    }
    // Widened first because INT_MIN to INT_MAX overflows int.
    const uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    return static_cast<int>(static_cast<int64_t>(minInclusive) + Below(span));
}

float Random::Value() {
    // 24 random bits over 2^24 - 1 reaches both 0 and 1 exactly.
    return static_cast<float>(Next() >> 8) / static_cast<float>((1u << 24) - 1u);
}

float Random::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * Value();
}

glm::vec2 Random::InsideUnitCircle() {
    const float angle = Range(0.0f, 6.2831853f);
    // The root spreads points evenly by area: a quarter of the draws land within radius 0.5, which
    // covers a quarter of the disc.
    const float radius = std::sqrt(Value());
    return {radius * std::cos(angle), radius * std::sin(angle)};
}

}  // namespace engine
