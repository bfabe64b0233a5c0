#pragma once

namespace engine {

// Shapes of progress over one loop of a tween. Every ease maps 0 to 0 and 1 to 1 exactly;
// BACK and ELASTIC overshoot in between.
enum class EnEase {
    LINEAR,
    IN_QUAD,
    OUT_QUAD,
    IN_OUT_QUAD,
    IN_CUBIC,
    OUT_CUBIC,
    IN_OUT_CUBIC,
    IN_QUART,
    OUT_QUART,
    IN_OUT_QUART,
    IN_QUINT,
    OUT_QUINT,
    IN_OUT_QUINT,
    IN_SINE,
    OUT_SINE,
    IN_OUT_SINE,
    IN_EXPO,
    OUT_EXPO,
    IN_OUT_EXPO,
    IN_CIRC,
    OUT_CIRC,
    IN_OUT_CIRC,
    IN_BACK,
    OUT_BACK,
    IN_OUT_BACK,
    IN_ELASTIC,
    OUT_ELASTIC,
    IN_OUT_ELASTIC,
    IN_BOUNCE,
    OUT_BOUNCE,
    IN_OUT_BOUNCE,
};

class Ease {
public:
    // The ease every new tween starts with (sequences start LINEAR so their timeline stays literal).
    static constexpr EnEase kDefault = EnEase::OUT_QUAD;

    // Eased progress for linear progress t; t is clamped to [0, 1].
    static float Evaluate(EnEase ease, float t);
};

}  // namespace engine
