/*
 * Reads a range from a JSON number or pair and draws values from it.
 */
#include "engine/render/FloatRange.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "engine/content/DecodeContext.h"
#include "engine/content/FieldCodec.h"
#include "engine/core/Random.h"

namespace engine {

float FloatRange::Draw(Random& random) const {
    return IsConstant() ? min : random.Range(min, max);
}

bool FieldCodec<FloatRange>::Decode(const nlohmann::json& value, DecodeContext& ctx, Patch<FloatRange>& out) {
    if (value.is_number()) {
        out = AssignPatch(FloatRange(value.get<float>()));
        return true;
    }
    glm::vec2 pair(0.0f);
    // Tested ahead of DecodeNumbers so that the message can name the type found.
    if (!value.is_array()) {
        return ctx.Fail("expected a number or a range [min, max], got " + DecodeContext::TypeName(value));
    }
    if (!DecodeNumbers(value, ctx, pair, "a number or a range [min, max]")) {
        return false;
    }
    // Equal ends are accepted: [3, 3] becomes a constant, while [5, 2] fails. `out` is written
    // only on success.
    if (pair.x > pair.y) {
        return ctx.Fail(fmt::format("the range [{}, {}] runs backwards (min above max)", pair.x, pair.y));
    }
    out = AssignPatch(FloatRange(pair.x, pair.y));
    return true;
}

}  // namespace engine
