#pragma once

#include <glm/glm.hpp>
#include <span>
#include <unordered_map>
#include <vector>

namespace engine {

// Keeps track of which shadow casters stand still, so their part of the shadow map is drawn once
// and reused until one of them moves, appears or goes, or the light or the map's size changes. The
// arena, goals and unbroken towers then cost nothing a frame; only what moves (characters, balls,
// flying blocks) is drawn over a copy of the cached map. No GL here: the renderer asks and draws.
class StaticShadowCache {
public:
    struct Caster {
        const void* key = nullptr;   // the same object frame after frame
        const void* mesh = nullptr;  // a new mesh is a change like a move
        glm::mat4 model{1.0f};
        bool deforming = false;  // blend shapes: never still
    };

    // A caster counts as still after this many frames without a change, so a body coming to rest
    // or a character pausing for a moment does not make the map be drawn over and over.
    explicit StaticShadowCache(int settleFrames = 45);

    // One frame's casters, in the order the renderer keeps them, and the light they are seen along.
    void Update(std::span<const Caster> casters, const glm::vec3& lightDirection, int mapSize);
    // Whether caster `index` of the last Update belongs in the cached map (and not in the frame's).
    bool IsStill(size_t index) const { return still[index]; }
    bool AnyStill() const { return stillCount > 0; }
    // The cached map no longer shows the still casters: draw it again, then call MarkDrawn.
    bool Stale() const { return stale; }
    void MarkDrawn() { stale = false; }
    // Forget everything (e.g. the map's contents were lost); the next Update starts over.
    void Reset();

private:
    struct Track {
        const void* mesh = nullptr;
        glm::mat4 model{1.0f};
        int stillFrames = 0;
        bool inMap = false;  // drawn into the cached map at its last redraw
        bool seen = false;
    };

    int settleFrames;
    std::unordered_map<const void*, Track> tracks;
    std::vector<bool> still;
    int stillCount = 0;
    glm::vec3 lightDirection{0.0f};
    int mapSize = 0;
    bool stale = true;
};

}  // namespace engine
