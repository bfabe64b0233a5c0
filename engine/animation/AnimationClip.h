#pragma once

#include <array>
#include <functional>
#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/BonePose.h"
#include "engine/content/EnumNames.h"

namespace engine {

class DecodeContext;

enum class EnCurveProperty { POSITION, ROTATION, SCALE };
enum class EnInterpolation { LINEAR, SMOOTH };

template <>
struct EnumNames<EnCurveProperty> {
    static constexpr std::array<std::string_view, 3> names{"position", "rotation", "scale"};
};
template <>
struct EnumNames<EnInterpolation> {
    static constexpr std::array<std::string_view, 2> names{"linear", "smooth"};
};

// Keyframed local pose curves of some bones plus named moments. Content (inside a controller):
//   {"length": 0.6,
//    "curves": [{"path": "Model/Hips/ArmL", "property": "rotation", "interpolation": "smooth",
//                "keys": [[0, 0, 0, 0], [0.3, -80, 0, 0]]}],
//    "events": [{"time": 0.2, "name": "AttackEvent"}]}
// Keys are [time, x, y, z]: seconds, strictly increasing, within the length; rotations are local
// Euler degrees (interpolated per axis, so a key may swing more than half a turn). Smooth
// interpolation eases in and out of every key.
class AnimationClip {
public:
    struct Key {
        float time = 0.0f;
        glm::vec3 value{0.0f};
    };
    struct Curve {
        size_t bone = 0;  // index into the controller's bone paths
        EnCurveProperty property = EnCurveProperty::POSITION;
        EnInterpolation interpolation = EnInterpolation::LINEAR;
        std::vector<Key> keys;

        glm::vec3 Evaluate(float time) const;
    };
    struct Event {
        float time = 0.0f;
        std::string name;
    };

    // Maps a bone path to its index; `pointer` is where the path was written, for messages.
    using BoneIndexer = std::function<size_t(const std::string& path, const std::string& pointer)>;

    // Decodes the clip object at the context's current pointer; nothing when it had errors.
    static std::optional<AnimationClip> Decode(const nlohmann::json& object, DecodeContext& ctx,
                                               const BoneIndexer& boneIndex);

    float Length() const { return length; }
    const std::vector<Curve>& Curves() const { return curves; }
    const std::vector<Event>& Events() const { return events; }

    // Writes the curves at `time` (seconds, clamped to the clip) over `pose`, which holds one
    // entry per controller bone; bones without a curve keep what `pose` had.
    void Sample(float time, std::vector<BonePose>& pose) const;
    // Events passed when normalized time moves from `from` (exclusive; inclusive when
    // `includeStart`) to `to` (inclusive). A looping clip meets its events once per pass; a
    // clip that does not loop only on its first.
    void CollectEvents(double from, double to, bool includeStart, bool loop,
                       std::vector<std::string>& out) const;

private:
    float length = 1.0f;
    std::vector<Curve> curves;
    std::vector<Event> events;
};

}  // namespace engine
