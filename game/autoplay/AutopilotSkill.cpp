/*
 * Binds the autopilot's skill values to content: Describe names each field and its allowed range,
 * Register adds the record type, and Load fetches one by name, which requires Register to have
 * run.
 */
#include "game/autoplay/AutopilotSkill.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/content/ContentLibrary.h"

void AutopilotSkill::Describe(engine::Schema<AutopilotSkill>& s) {
    s.Field("reactionDelay", &AutopilotSkill::reactionDelay, engine::FieldRange::Between(0.0, 10.0));
    // The throw error is drawn from minus to plus this value, so 180 already covers every
    // direction.
    s.Field("aimNoise", &AutopilotSkill::aimNoise, engine::FieldRange::Between(0.0, 180.0));
    s.Field("interceptSloppiness", &AutopilotSkill::interceptSloppiness,
            engine::FieldRange::Between(0.0, 100.0));
    s.Field("readError", &AutopilotSkill::readError, engine::FieldRange::Between(0.0, 180.0));
    s.Field("aimHoldTime", &AutopilotSkill::aimHoldTime, engine::FieldRange::Between(0.0, 10.0));
    s.Field("defendDepth", &AutopilotSkill::defendDepth, engine::FieldRange::Between(0.0, 100.0));
    // The margin applies at both edges: at 0.4, a 1080-pixel width leaves 432 to 648 usable, and
    // 0.5 would leave nothing.
    s.Field("screenMargin", &AutopilotSkill::screenMargin, engine::FieldRange::Between(0.0, 0.4));
}

void AutopilotSkill::Register(engine::ComponentRegistry& registry) {
    registry.RegisterRecord<AutopilotSkill>("AutopilotSkill");
}

std::shared_ptr<const AutopilotSkill> AutopilotSkill::Load(engine::ContentLibrary& content,
                                                           const std::string& name) {
    // "normal" becomes the path "Autopilot/normal".
    return content.Load<AutopilotSkill>("Autopilot/" + name);
}
