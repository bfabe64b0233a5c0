#pragma once

#include <cstddef>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>

namespace engine {

class DecodeContext;

// The sane values of a numeric field, stated next to the field in its schema:
//   s.Field("radius", &SphereCollider::radius, engine::FieldRange::Above(0.0));
// A number (or every number of an array or vector) outside it is a content error at its pointer.
// An array field may also require its length to be a multiple of a step (triangle indices).
struct FieldRange {
    double min = -std::numeric_limits<double>::infinity();
    double max = std::numeric_limits<double>::infinity();
    bool minExcluded = false;  // "above" rather than "at least"
    std::size_t lengthMultipleOf = 0;

    static FieldRange AtLeast(double lowest) { return {lowest}; }
    static FieldRange AtMost(double highest) { return {-std::numeric_limits<double>::infinity(), highest}; }
    static FieldRange Above(double lowest) { return {lowest, std::numeric_limits<double>::infinity(), true}; }
    static FieldRange Between(double lowest, double highest) { return {lowest, highest}; }
    // Above `lowest` and at most `highest`.
    static FieldRange AboveUpTo(double lowest, double highest) { return {lowest, highest, true}; }
    static FieldRange LengthMultipleOf(std::size_t step) {
        FieldRange range;
        range.lengthMultipleOf = step;
        return range;
    }

    // Ranges most fields share.
    static FieldRange Coordinate() { return Between(-kWorldExtent, kWorldExtent); }  // metres, any axis
    static FieldRange Length() { return Between(0.0, kWorldExtent); }                // metres, not negative
    static FieldRange Seconds() { return Between(0.0, 3600.0); }
    static FieldRange Percent() { return Between(0.0, 100.0); }
    static FieldRange Unit() { return Between(0.0, 1.0); }
    static FieldRange Degrees() { return Between(-36000.0, 36000.0); }
    static FieldRange Count() { return Between(0.0, 100000.0); }

    // Ten kilometres: nothing in a scene is further out, and physics and rendering stay exact.
    static constexpr double kWorldExtent = 1e4;

    bool Limits() const {
        return min != -std::numeric_limits<double>::infinity() ||
               max != std::numeric_limits<double>::infinity() || lengthMultipleOf > 1;
    }
    bool Holds(double value) const { return (minExcluded ? value > min : value >= min) && value <= max; }
    // "at least 0", "above 0", "0 to 100", "above 0 and at most 60", "at most 5".
    std::string Describe() const;

    // Checks `value` (a number, or an array of numbers and arrays) and reports through `ctx`
    // at each offending element's pointer. Strings, objects and null are left to the codec.
    bool Check(const nlohmann::json& value, DecodeContext& ctx) const;
};

}  // namespace engine
