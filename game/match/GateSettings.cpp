#include "game/match/GateSettings.h"

void GateSettings::Describe(engine::Schema<GateSettings>& s) {
    s.Field("Side", &GateSettings::Side);
    s.Field("percentGateMove", &GateSettings::percentGateMove);
    s.Field("percentSpawnGoalkeeper", &GateSettings::percentSpawnGoalkeeper);
    s.Field("indexGoalkeeper", &GateSettings::indexGoalkeeper);
}
