#pragma once

#include <span>

namespace engine {

// What the renderer spends on one frame. Levels run from the full look (0) down to the cheapest.
struct RenderQuality {
    int shadowMapSize = 1024;  // texels a side; 0 draws no shadows
    int shadowTaps = 9;        // comparisons per lit pixel: 9 soft, 4 softer-cheap, 1 hard
    int samples = 4;           // multisamples of the 3D pass; 0 or 1: none
    // Side of the 3D pass's buffer as a share of the window's, scaled up on the copy into it
    // (only without multisamples). The UI is drawn over it at full size, so texts stay sharp.
    float renderScale = 1.0f;
    // Moving casters (characters, balls, flying blocks) in the shadow map; without them only the
    // cached map of the still ones is sampled and their contact shadows carry them.
    bool movingShadows = true;

    bool operator==(const RenderQuality&) const = default;

    // The shipped levels, best first. Multisamples are the dearest part of a frame in a software
    // rasteriser (two cost nearly what four do), so they go first, all at once; the soft shadow
    // edge stays until the third level, which draws the 3D pass at three quarters of the window's
    // side, since every lit pixel's shadow lookup costs a software driver more than its shading.
    // The last draws it at 0.6 of the side with the same shaders, so stepping down to it builds
    // none, and leaves moving casters to their contact shadows: drawing them over a copy of the
    // cached map each frame costs nearly what drawing the whole map does. Few levels also mean few shader
    // builds in such a driver, which keeps every build it ever made.
    static std::span<const RenderQuality> Levels();
};

}  // namespace engine
