#pragma once

#include "engine/content/Schema.h"
#include "engine/core/Component.h"

namespace engine {

// A soft dark disc on the floor under an object (a character's feet, a tower's base), so that it
// reads as standing on the floor where the light's shadow falls to one side. The GL renderer
// draws every disc in one blended batch over the opaque surfaces; a disc fades as its object
// rises above the floor and is gone at `fadeHeight`.
// Content: {"type": "ContactShadow", "radius": 0.5, "strength": 0.45, "floorHeight": 0,
//           "fadeHeight": 1.5}
class ContactShadow : public Component {
public:
    static void Describe(Schema<ContactShadow>& s);

    float radius = 0.5f;       // metres, at full size on the floor
    float strength = 0.45f;    // darkness at the centre, 0..1
    float floorHeight = 0.0f;  // world height of the floor the disc lies on
    float fadeHeight = 1.5f;   // metres above the floor where the disc has faded out

    // Darkness at the centre for an object whose origin is at world height `y`: `strength` on
    // the floor (or below it), falling off smoothly to none at `fadeHeight` above it.
    float OpacityAt(float y) const;
};

}  // namespace engine
