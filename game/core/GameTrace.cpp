/*
 * Stamps each event with the current world's time, and drops it when there is no world or trace
 * log.
 */
#include "game/core/GameTrace.h"

#include "engine/core/World.h"
#include "engine/platform/TraceLog.h"

void GameTrace(std::string_view event, const nlohmann::json& fields) {
    engine::World* world = engine::World::Current();
    if (!world) {
        return;
    }
    if (engine::TraceLog* trace = world->services.Get<engine::TraceLog>()) {
        trace->Emit(world->time.time, event, fields);
    }
}
