#include "game/autoplay/AutopilotSkill.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/content/ContentLibrary.h"

void AutopilotSkill::Describe(engine::Schema<AutopilotSkill>& s) {
    s.Field("reactionDelay", &AutopilotSkill::reactionDelay);
    s.Field("aimNoise", &AutopilotSkill::aimNoise);
    s.Field("interceptSloppiness", &AutopilotSkill::interceptSloppiness);
    s.Field("readError", &AutopilotSkill::readError);
    s.Field("aimHoldTime", &AutopilotSkill::aimHoldTime);
    s.Field("defendDepth", &AutopilotSkill::defendDepth);
    s.Field("screenMargin", &AutopilotSkill::screenMargin);
}

void AutopilotSkill::Register(engine::ComponentRegistry& registry) {
    registry.RegisterRecord<AutopilotSkill>("AutopilotSkill");
}

std::shared_ptr<const AutopilotSkill> AutopilotSkill::Load(engine::ContentLibrary& content,
                                                           const std::string& name) {
    return content.Load<AutopilotSkill>("Autopilot/" + name);
}
