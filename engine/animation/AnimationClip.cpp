/*
 * Reads keyframed bone animation from JSON, then plays it by writing bone poses and listing the
 * named events a step passes. Decoding reports faults to the DecodeContext and yields a clip only
 * if it added none. Sampling relies on what decoding ensured: a curve has at least one key, its
 * key times strictly rise, and the length is above zero. Sample takes seconds, while CollectEvents
 * counts in passes, where 1.0 is one full clip length.
 */
#include "engine/animation/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/content/DecodeContext.h"
#include "engine/content/FieldCodec.h"

namespace engine {

namespace {

// Goes on after a fault so that one run reports as many as possible. On false, `out` may be half
// filled and must be dropped.
bool DecodeCurve(const nlohmann::json& object, DecodeContext& ctx, float length,
                 const AnimationClip::BoneIndexer& boneIndex, AnimationClip::Curve& out) {
    if (!object.is_object()) {
        return ctx.Fail("expected a curve {\"path\", \"property\", \"keys\"}, got " +
                        DecodeContext::TypeName(object));
    }
    // The context may already hold errors from elsewhere; only an increase over this count is the
    // curve's own.
    const size_t before = ctx.ErrorCount();
    ctx.CheckKeys(object, {"path", "property", "interpolation", "keys"}, "a curve");
    const auto path = object.find("path");
    const auto keys = object.find("keys");
    if (path == object.end() || !path->is_string() || path->get<std::string>().empty()) {
        ctx.Fail("a curve needs \"path\": the bone's path from the animated object");
    }
    if (const auto property = object.find("property"); property == object.end()) {
        ctx.Fail("a curve needs \"property\" (position, rotation or scale)");
    } else {
        ctx.Push("property");
        DecodeValue(*property, ctx, out.property);
        ctx.Pop();
    }
    if (const auto interpolation = object.find("interpolation"); interpolation != object.end()) {
        ctx.Push("interpolation");
        DecodeValue(*interpolation, ctx, out.interpolation);
        ctx.Pop();
    }
    if (keys == object.end() || !keys->is_array() || keys->empty()) {
        ctx.Fail("a curve needs \"keys\": a non-empty array of [time, x, y, z]");
    } else {
        ctx.Push("keys");
        for (size_t i = 0; i < keys->size(); ++i) {
            ctx.Push(i);
            glm::vec4 raw(0.0f);
            // Positions in metres, angles in degrees, scales: all far inside this.
            if (FieldRange::Between(-1e4, 1e4).Check((*keys)[i], ctx) &&
                DecodeNumbers((*keys)[i], ctx, raw, "a key [time, x, y, z]")) {
                if (raw.x < 0.0f || raw.x > length) {
                    ctx.Fail("key time " + std::to_string(raw.x) + " is outside the clip (0 to " +
                             std::to_string(length) + ")");
                } else if (!out.keys.empty() && raw.x <= out.keys.back().time) {
                    // An equal time is refused too, because Evaluate's binary search needs one
                    // clear order.
                    ctx.Fail("key times must increase");
                }
                // [0.5, 1, 2, 3] becomes time 0.5 with value (1, 2, 3). A key with a bad time is
                // still added, but the error count already rejects the curve.
                out.keys.push_back({raw.x, glm::vec3(raw.y, raw.z, raw.w)});
            }
            ctx.Pop();
        }
        ctx.Pop();
    }
    if (ctx.ErrorCount() != before) {
        return false;
    }
    // `path` is known to be a non-empty string here, as anything else returned above. The pushed
    // name makes the pointer given to boneIndex lead to the path in the JSON.
    ctx.Push("path");
    out.bone = boneIndex(path->get<std::string>(), ctx.Pointer());
    ctx.Pop();
    return true;
}

// Sine and cosine of half of `radians`; a still axis (most curves turn about one or two) skips
// the trigonometry.
glm::vec2 HalfSinCos(float radians) {
    const float half = radians * 0.5f;
    if (half == 0.0f) {
        // Returns (sine, cosine); passing `half` on instead of 0 keeps the sign of a negative
        // zero, as std::sin does.
        return {half, 1.0f};
    }
    return {std::sin(half), std::cos(half)};
}

// QuatFromEuler with the product Ry * Rx * Rz written out: the terms the axis quaternions'
// zeros cancel are left out and the rest keep their order, so the result is the same (up to the
// sign of a zero) for a fraction of the work; clips turn many bones every frame.
glm::quat RotationFromEuler(const glm::vec3& degrees) {
    const glm::vec3 r = glm::radians(degrees);
    // In each pair x is the sine and y the cosine. A turn of 90 degrees about Y alone gives aw =
    // ay = 0.707 and ax = az = 0, so the result is (w, x, y, z) = (0.707, 0, 0.707, 0).
    const glm::vec2 x = HalfSinCos(r.x);
    const glm::vec2 y = HalfSinCos(r.y);
    const glm::vec2 z = HalfSinCos(r.z);
    // (w, x, y, z) of Ry * Rx...
    const float aw = y.y * x.y;
    const float ax = y.y * x.x;
    const float ay = y.x * x.y;
    const float az = -(y.x * x.x);
    // ...times Rz.
    return glm::normalize(
        glm::quat(aw * z.y - az * z.x, ax * z.y + ay * z.x, ay * z.y - ax * z.x, aw * z.x + az * z.y));
}

}  // namespace

// Holds the first value before the first key and the last value after the last one. `keys` must
// not be empty.
glm::vec3 AnimationClip::Curve::Evaluate(float time) const {
    if (!(time > keys.front().time)) {  // NaN included
        return keys.front().value;
    }
    if (time >= keys.back().time) {
        return keys.back().value;
    }
    const auto next =
        std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& k) { return t < k.time; });
    // The early returns leave a time strictly between the first and last key, so both neighbours
    // exist and their times differ. A time exactly on a middle key makes that key `a`, with u = 0.
    const Key& b = *next;
    const Key& a = *(next - 1);
    float u = (time - a.time) / (b.time - a.time);
    if (interpolation == EnInterpolation::SMOOTH) {
        // Eases in and out: between keys at 1 s and 3 s, time 1.5 gives u = 0.25, which becomes
        // 0.0625 * 2.5 = 0.156.
        u = u * u * (3.0f - 2.0f * u);
    }
    return glm::mix(a.value, b.value, u);
}

std::optional<AnimationClip> AnimationClip::Decode(const nlohmann::json& object, DecodeContext& ctx,
                                                   const BoneIndexer& boneIndex) {
    if (!object.is_object()) {
        ctx.Fail("expected a clip {\"length\", \"curves\", \"events\"}, got " +
                 DecodeContext::TypeName(object));
        return std::nullopt;
    }
    const size_t before = ctx.ErrorCount();
    ctx.CheckKeys(object, {"length", "curves", "events"}, "a clip");
    AnimationClip clip;
    // The length is read before curves and events because their times are checked against it.
    if (const auto length = object.find("length"); length == object.end()) {
        ctx.Fail("a clip needs \"length\" in seconds");
    } else {
        ctx.Push("length");
        // Event times are divided by the length: a tiny one makes them huge.
        if (FieldRange::Between(0.001, 3600.0).Check(*length, ctx)) {
            DecodeValue(*length, ctx, clip.length);
        }
        ctx.Pop();
    }
    ctx.ForEachElement(object, "curves", "curves", [&](const nlohmann::json& element) {
        Curve curve;
        if (DecodeCurve(element, ctx, clip.length, boneIndex, curve)) {
            clip.curves.push_back(std::move(curve));
        }
    });
    ctx.ForEachElement(object, "events", "events", [&](const nlohmann::json& e) {
        if (!e.is_object() || !e.contains("time") || !e.contains("name")) {
            ctx.Fail("expected an event {\"time\": seconds, \"name\": \"...\"}");
            return;
        }
        ctx.CheckKeys(e, {"time", "name"}, "an event");
        Event event;
        ctx.Push("time");
        // The range is checked only if the number decoded, so a wrong type is not reported twice.
        if (DecodeValue(e["time"], ctx, event.time) && (event.time < 0.0f || event.time > clip.length)) {
            ctx.Fail("event time " + std::to_string(event.time) + " is outside the clip (0 to " +
                     std::to_string(clip.length) + ")");
        }
        ctx.Pop();
        ctx.Push("name");
        if (DecodeValue(e["name"], ctx, event.name) && event.name.empty()) {
            ctx.Fail("an event needs a name");
        }
        ctx.Pop();
        clip.events.push_back(std::move(event));
    });
    if (ctx.ErrorCount() != before) {
        return std::nullopt;
    }
    // Events at the same time keep their order from the JSON, and CollectEvents can tell a pass in
    // time order.
    std::stable_sort(clip.events.begin(), clip.events.end(),
                     [](const Event& a, const Event& b) { return a.time < b.time; });
    return clip;
}

// Writes only the properties that have curves, so the rest of `pose` stays as the caller left it.
// `pose` must cover every bone index the curves use. Time does not wrap here: past the end, the
// last pose holds.
void AnimationClip::Sample(float time, std::vector<BonePose>& pose) const {
    // A NaN passes through clamp, and the key search would then read past the last key.
    const float t = std::isfinite(time) ? std::clamp(time, 0.0f, length) : 0.0f;
    for (const Curve& curve : curves) {
        BonePose& bone = pose[curve.bone];
        const glm::vec3 value = curve.Evaluate(t);
        switch (curve.property) {
            case EnCurveProperty::POSITION:
                bone.position = value;
                break;
            case EnCurveProperty::ROTATION:
                // The blend was done on the angles, not the quaternions: halfway from 350 to 10
                // degrees is 180, the long way round.
                bone.rotation = RotationFromEuler(value);
                break;
            case EnCurveProperty::SCALE:
                bone.scale = value;
                break;
        }
    }
}

// Appends the events after `from` up to and including `to`. Leaving out the start keeps
// back-to-back steps from telling an event twice; `includeStart` lets a first step catch an event
// at time 0.
void AnimationClip::CollectEvents(double from, double to, bool includeStart, bool loop,
                                  std::vector<std::string>& out) const {
    if (!std::isfinite(from) || !std::isfinite(to) || to < from || (to == from && !includeStart)) {
        return;
    }
    // However far one step jumps, only its last few passes tell their events: no loop over countless passes.
    const double firstPass = loop ? std::max(std::floor(from), std::floor(to) - 8.0) : 0.0;
    // Looping from 0.9 to 1.1 visits passes 0 and 1, so an event at time 0 is told at 1.0. A jump
    // from 0 to 100 visits only passes 92 to 100. Without looping, only pass 0 counts.
    const double lastPass = loop ? std::floor(to) : 0.0;
    for (double pass = firstPass; pass <= lastPass; pass += 1.0) {
        for (const Event& event : events) {
            // In a clip of 2 s, an event at 0.5 s falls at 3.25 in pass 3.
            const double at = pass + static_cast<double>(event.time) / static_cast<double>(length);
            if ((at > from || (includeStart && at == from)) && at <= to) {
                out.push_back(event.name);
            }
        }
    }
}

}  // namespace engine
