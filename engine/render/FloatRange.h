#pragma once

#include <nlohmann/json_fwd.hpp>

#include "engine/content/Schema.h"

namespace engine {

class Random;

// A setting that is either a constant or drawn uniformly between two values, both included.
// Content writes a number (3) or a pair ([2, 5]).
struct FloatRange {
    float min = 0.0f;
    float max = 0.0f;

    FloatRange() = default;
    FloatRange(float value) : min(value), max(value) {}
    FloatRange(float lowest, float highest) : min(lowest), max(highest) {}

    bool IsConstant() const { return min == max; }
    // A constant takes no draw from the generator.
    float Draw(Random& random) const;
};

template <>
struct FieldCodec<FloatRange> {
    static bool Decode(const nlohmann::json& value, DecodeContext& ctx, Patch<FloatRange>& out);
};

}  // namespace engine
