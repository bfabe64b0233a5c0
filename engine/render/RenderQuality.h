#pragma once

#include <span>

namespace engine {

// What the renderer spends on one frame. Levels run from the full look (0) down to the cheapest.
struct RenderQuality {
    int shadowMapSize = 1024;  // texels a side; 0 draws no shadows
    int shadowTaps = 4;        // comparisons per lit pixel: 4 soft, 1 hard
    int samples = 0;           // multisamples of the 3D pass; 0 or 1: none
    // Side of the 3D pass's buffer as a share of the window's, scaled up on the copy into it
    // (only without multisamples). The UI is drawn over it at full size, so texts stay sharp.
    float renderScale = 1.0f;
    // Moving casters (characters, balls, flying blocks) in the shadow map; without them only the
    // cached map of the still ones is sampled and their contact shadows carry them.
    bool movingShadows = true;
    // Edges of the 3D picture smoothed on its way into the window, a pass that costs no more
    // memory than the picture itself (without multisamples only).
    bool edgeSmoothing = true;

    bool operator==(const RenderQuality&) const = default;

    // The shipped levels, best first. The best smooths the picture's edges in one pass over it
    // rather than multisampling: in a software rasteriser four samples cost more time than that
    // pass, and they hold four colours and depths of every pixel (some 12 MB at 540 x 960, where
    // the pass needs the picture alone). The smoothing goes first, and the second level keeps the
    // best one's soft shadow edge and its shaders, so stepping between them builds none; the soft
    // edge stays until the third level, which draws the 3D pass at three quarters of the window's
    // side, since every lit pixel's shadow lookup costs a software driver more than its shading.
    // The last draws it at 0.6 of the side with the same shaders, so stepping down to it builds
    // none, and leaves moving casters to their contact shadows: drawing them over a copy of the
    // cached map each frame costs nearly what drawing the whole map does. Few levels also mean few shader
    // builds in such a driver, which keeps every build it ever made.
    static std::span<const RenderQuality> Levels();
};

}  // namespace engine
