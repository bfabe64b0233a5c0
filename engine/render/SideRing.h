#pragma once

#include "engine/content/Asset.h"
#include "engine/content/Color.h"
#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/render/Material.h"

namespace engine {

// A ring on the floor round an object's feet in the colour of a material (a side's tower
// material, whose colour is live), so a character in a suit of any colour still shows which side
// it plays for. A rim of `rimColor` on both edges keeps the ring readable on a floor of its own
// colour; `fill` lays a soft disc of the colour inside. The GL renderer draws every ring with the
// contact shadows: the discs in their batch, the rings in one more draw. The ring scales with its
// object (a bot shrinking away takes its ring along).
// Content: {"type": "SideRing", "material": "Materials/TowerPlayer", "radius": 0.7, "width": 0.14,
//           "rimColor": "#FFFFFF", "rimWidth": 0.05, "fill": 0.3}
class SideRing : public Component {
public:
    static void Describe(Schema<SideRing>& s);

    Asset<Material> material;                // the ring takes this material's colour as it is now
    Color color{1.0f};                       // the ring's colour when it has no material
    float radius = 0.7f;                     // metres from the centre to the middle of the ring
    float width = 0.14f;                     // metres across the coloured band
    Color rimColor{0.0f, 0.0f, 0.0f, 0.0f};  // transparent: no rim
    float rimWidth = 0.05f;                  // metres the rim shows beyond each edge of the band
    float fill = 0.0f;                       // opacity of the disc inside, 0..1
    float floorHeight = 0.0f;                // world height of the floor the ring lies on

    // The band's colour this frame, opaque.
    Color RingColor() const;
    // How much the ring is drawn at: its object's scale, so it shrinks away with its object.
    float DrawScale() const;
};

}  // namespace engine
