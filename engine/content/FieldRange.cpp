/*
 * Checks raw JSON numbers against a field's limits and words those limits for the error message.
 * Check calls itself for arrays, so nested lists are tested number by number, while values of
 * other kinds pass.
 */
#include "engine/content/FieldRange.h"

#include <fmt/format.h>

#include "engine/content/DecodeContext.h"

namespace engine {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

std::string Number(double value) {
    return fmt::format("{}", value);
}

}  // namespace

std::string FieldRange::Describe() const {
    const bool low = min != -kInfinity;
    const bool high = max != kInfinity;
    if (low && high) {
        // Above 0 and up to 60 reads "above 0 and at most 60".
        return minExcluded ? "above " + Number(min) + " and at most " + Number(max)
                           : Number(min) + " to " + Number(max);
    }
    if (low) {
        return (minExcluded ? "above " : "at least ") + Number(min);
    }
    if (high) {
        return "at most " + Number(max);
    }
    return "any number";
}

bool FieldRange::Check(const nlohmann::json& value, DecodeContext& ctx) const {
    if (value.is_number()) {
        const double number = value.get<double>();
        if (!Holds(number)) {
            // Huge integers print as written; doubles briefly.
            const std::string shown = value.is_number_float() ? Number(number) : value.dump();
            return ctx.Fail("must be " + Describe() + ", got " + shown);
        }
        return true;
    }
    if (!value.is_array()) {
        return true;
    }
    bool ok = true;
    // With a step of 3, seven elements leave 1 over and fail; their values are still checked
    // below.
    if (lengthMultipleOf > 1 && value.size() % lengthMultipleOf != 0) {
        ok = ctx.Fail(fmt::format("needs a multiple of {} elements, got {}", lengthMultipleOf, value.size()));
    }
    if (min == -kInfinity && max == kInfinity) {
        return ok;
    }
    for (size_t i = 0; i < value.size(); ++i) {
        ctx.Push(i);
        FieldRange elements = *this;
        // The step applies to the outer array's length alone; kept, a step of 3 would refuse
        // nested pairs.
        elements.lengthMultipleOf = 0;
        ok = elements.Check(value[i], ctx) && ok;
        ctx.Pop();
    }
    return ok;
}

}  // namespace engine
