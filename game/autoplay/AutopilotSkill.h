#pragma once

#include <memory>
#include <string>

#include "engine/content/Schema.h"

namespace engine {
class ComponentRegistry;
class ContentLibrary;
}  // namespace engine

// How well the autopilot plays: how late it reacts, how far its throws stray, how well it reads a
// flying ball and how loosely it runs for it. Stored as content records Autopilot/<name> ("easy", "normal",
// "hard").
struct AutopilotSkill {
    static void Describe(engine::Schema<AutopilotSkill>& s);
    // Makes the record type known to content; the app and tests call it next to the game's own.
    static void Register(engine::ComponentRegistry& registry);
    // The record Autopilot/<name>; null (reported by the library when broken) if there is none.
    static std::shared_ptr<const AutopilotSkill> Load(engine::ContentLibrary& content,
                                                      const std::string& name);

    static constexpr const char* kDefaultName = "normal";

    float reactionDelay = 0.25f;       // seconds between seeing something and acting on it
    float aimNoise = 4.0f;             // degrees, the throw's yaw is off by up to this much
    float interceptSloppiness = 0.4f;  // metres, the run target is off by up to this much
    float readError = 0.0f;            // degrees, a flying ball's heading is misjudged by up to this much
    float aimHoldTime = 0.15f;         // seconds the finger rests on the aim before lifting
    float defendDepth = 3.5f;          // metres in front of the own goal line to wait at
    float screenMargin = 0.04f;        // fraction of the window kept clear at the edges
};
