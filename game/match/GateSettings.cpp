/*
 * Binds the record's fields to their stored names, with limits on the numeric ones.
 */
#include "game/match/GateSettings.h"

void GateSettings::Describe(engine::Schema<GateSettings>& s) {
    s.Field("Side", &GateSettings::Side);
    s.Field("percentGateMove", &GateSettings::percentGateMove, engine::FieldRange::Percent());
    s.Field("percentSpawnGoalkeeper", &GateSettings::percentSpawnGoalkeeper, engine::FieldRange::Percent());
    // Gate::SpawnGoalkeeper treats -1 as a random pick.
    s.Field("indexGoalkeeper", &GateSettings::indexGoalkeeper, engine::FieldRange::Between(-1.0, 1000.0));
}
