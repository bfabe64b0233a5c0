/*
 * Compares each frame's shadow casters with the last frame's, matched by key, to find those that
 * have stood still long enough for the cached map. Update refreshes the tracks and the still flags
 * by index, and raises stale when the map would differ; it stays raised until the caller has
 * redrawn and calls MarkDrawn.
 */
#include "engine/render/StaticShadowCache.h"

#include <algorithm>

namespace engine {

// At least 1: with 0 a caster would count as still in the very frame it appears or moves.
StaticShadowCache::StaticShadowCache(int settle) : settleFrames(std::max(settle, 1)) {}

void StaticShadowCache::Reset() {
    tracks.clear();
    still.clear();
    stillCount = 0;
    stale = true;
}

void StaticShadowCache::Update(std::span<const Caster> casters, const glm::vec3& direction, int size) {
    if (direction != lightDirection || size != mapSize) {
        lightDirection = direction;
        mapSize = size;
        stale = true;
    }
    for (auto& [key, track] : tracks) {
        track.seen = false;
    }
    still.assign(casters.size(), false);
    stillCount = 0;
    for (size_t i = 0; i < casters.size(); ++i) {
        const Caster& caster = casters[i];
        auto [it, inserted] = tracks.try_emplace(caster.key);
        Track& track = it->second;
        const bool changed =
            inserted || caster.deforming || track.mesh != caster.mesh || track.model != caster.model;
        track.seen = true;
        if (changed) {
            track.mesh = caster.mesh;
            track.model = caster.model;
            track.stillFrames = 0;
        } else {
            // The cap stops the count from growing while a caster rests. With 45, the 45th
            // unchanged frame in a row makes it still.
            track.stillFrames = std::min(track.stillFrames + 1, settleFrames);
        }
        const bool isStill = track.stillFrames >= settleFrames;
        // Moving out of the map and settling into it both change what the map must show.
        if (isStill != track.inMap) {
            stale = true;
        }
        still[i] = isStill;
        stillCount += isStill ? 1 : 0;
    }
    for (auto it = tracks.begin(); it != tracks.end();) {
        if (!it->second.seen) {
            stale = stale || it->second.inMap;  // a still caster went away
            it = tracks.erase(it);
        } else {
            ++it;
        }
    }
    // Without a change inMap already equals the still flags, so it needs rewriting only here.
    if (stale) {
        // The redraw that follows puts exactly the still casters into the map.
        for (size_t i = 0; i < casters.size(); ++i) {
            tracks[casters[i].key].inMap = still[i];
        }
    }
}

}  // namespace engine
