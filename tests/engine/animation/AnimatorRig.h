/*
 * Sets up a small animated object for the animator tests: a controller in JSON, a world that loads
 * it from temporary content, one bone to measure and a probe that records events. The constructor
 * builds all of it without ticking, so a test starts before the first state has played. The tests
 * find places in kController by its exact text and by index, such as transition 6 or curve 1, so
 * rewording or reordering the JSON means changing them too. State D has no clip, and the
 * transitions from "*" stand first in the list.
 */
#pragma once

#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimationComponents.h"
#include "engine/animation/AnimationEventListener.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "tests/engine/content/ContentTestSupport.h"
#include "tests/engine/content/TempContent.h"

namespace animationtest {

// Swing moves the arm from x 0 to 1 and turns it 0..90 degrees about x over one second; Hold
// parks it at x 5, Up at y 7. A loops Swing; C plays it once and holds until 0.6; E plays it
// once and stays.
inline constexpr const char* kController = R"({"animatorController": {
  "parameters": {"go": {"type": "trigger"}, "once": {"type": "trigger"}, "n": {"type": "int"},
                 "f": {"type": "float"}, "rate": {"type": "float", "default": 1},
                 "bx": {"type": "float"}, "by": {"type": "float"}},
  "clips": {
    "Swing": {"length": 1,
              "curves": [{"path": "Arm", "property": "position", "interpolation": "linear",
                          "keys": [[0, 0, 0, 0], [1, 1, 0, 0]]},
                         {"path": "Arm", "property": "rotation", "interpolation": "linear",
                          "keys": [[0, 0, 0, 0], [1, 90, 0, 0]]}],
              "events": [{"time": 0, "name": "Start"}, {"time": 0.5, "name": "Half"},
                         {"time": 1, "name": "End"}]},
    "Hold": {"length": 2, "curves": [{"path": "Arm", "property": "position", "keys": [[0, 5, 0, 0]]}]},
    "Up": {"length": 2, "curves": [{"path": "Arm", "property": "position", "keys": [[0, 0, 7, 0]]}],
           "events": [{"time": 0.5, "name": "UpStep"}]}
  },
  "defaultState": "A",
  "states": [
    {"name": "A", "clip": "Swing"},
    {"name": "B", "clip": "Hold"},
    {"name": "C", "clip": "Swing", "loop": false, "uninterruptibleUntil": 0.6},
    {"name": "D"},
    {"name": "E", "clip": "Swing", "loop": false},
    {"name": "Blend", "blend": {"x": "bx", "y": "by", "motions": [{"clip": "Hold", "position": [0, 0]},
                                                                 {"clip": "Up", "position": [0, 2]}]},
     "speedParameter": "rate", "speedRange": [0.5, 2]}
  ],
  "transitions": [
    {"from": "*", "to": "D", "conditions": [{"parameter": "n", "equals": 3}]},
    {"from": "*", "to": "E", "conditions": [{"trigger": "once"}]},
    {"from": "*", "to": "Blend", "conditions": [{"parameter": "n", "equals": 9}]},
    {"from": "A", "to": "B", "conditions": [{"trigger": "go"}], "duration": 0.4},
    {"from": "A", "to": "B", "conditions": [{"parameter": "n", "less": -1}]},
    {"from": "A", "to": "C", "conditions": [{"parameter": "f", "greater": 0.5}]},
    {"from": "C", "to": "A", "exitTime": 1},
    {"from": "D", "to": "A", "conditions": [{"parameter": "f", "less": -1}], "notBefore": 2}
  ]
}})";

// Notes every animation event it is handed.
class EventProbe : public engine::Component, public engine::AnimationEventListener {
public:
    // The name is copied into a string, because the view need not stay valid after the call.
    void OnAnimationEvent(std::string_view eventName) override { events.emplace_back(eventName); }
    std::vector<std::string> events;
};

// A rig "Rig" with one bone "Arm", an Animator playing Anim/Test and an event probe, in a world
// whose content library holds the controller.
class AnimatorRig {
public:
    // The JSON is a parameter so that a test can pass an edited controller. The file is written
    // before the library is asked for it.
    explicit AnimatorRig(const std::string& controllerJson = kController) {
        content.Write("resources/Anim/Test.json", controllerJson);
        engine::ComponentRegistry registry;
        engine::RegisterAnimationComponents(registry);
        world.SetContent(std::make_unique<engine::ContentLibrary>(content.Root(), std::move(registry)));
        rig = world.CreateObject("Rig");
        arm = &world.CreateObject("Arm", rig)->GetTransform();
        // No curve holds z 3, so this rest position shows whether a pose has been written: the
        // first position curve played replaces it with z 0.
        arm->SetLocalPosition({0.0f, 0.0f, 3.0f});
        animator = rig->AddComponent<engine::Animator>();
        const auto controller =
            engine::ContentLibrary::Of(world)->Load<engine::AnimatorController>("Anim/Test");
        // A constructor cannot use gtest's ASSERT macros, which return from the function, so a
        // failed load is recorded here together with the library's errors and the setup goes on.
        EXPECT_TRUE(controller) << DumpErrors(*engine::ContentLibrary::Of(world));
        animator->controller = engine::Asset<engine::AnimatorController>("Anim/Test", controller);
        probe = rig->AddComponent<EventProbe>();
    }

    // Ticks in steps of frame until seconds are covered, rounding up: 1.3 at 0.07 gives 19 ticks,
    // or 1.33 seconds. The small margin absorbs the error of adding: ten times 0.1 sums to
    // slightly under 1.0, and without the margin Run(1.0) would tick an eleventh time.
    void Run(double seconds, double frame = 0.1) {
        for (double t = 0.0; t < seconds - 1e-9; t += frame) {
            world.Tick(frame);
        }
    }
    // From the start of A into C (f > 0.5), then f back to 0 so that only C's own gates hold it.
    void EnterC() {
        // The first tick enters A; the condition set after it is met in the second, which leaves C
        // at time 0. Times that a test runs after this call are therefore times within C.
        world.Tick(0.1);
        animator->SetFloat("f", 0.6f);
        world.Tick(0.1);
        // ASSERT leaves this helper and not the calling test, which goes on after the failure has
        // been recorded.
        ASSERT_EQ(animator->CurrentStateName(), "C");
        animator->SetFloat("f", 0.0f);
    }
    float ArmX() const { return arm->LocalPosition().x; }
    // The size of the whole turn, whatever its axis. Swing turns the arm about x alone, so for it
    // this is the x angle.
    float ArmAngle() const { return glm::degrees(glm::angle(arm->LocalRotation())); }

    // Declared before the world and so destroyed after it: the content folder object outlives the
    // library that reads from it.
    TempContent content;
    engine::World world;
    engine::GameObject* rig = nullptr;
    engine::Transform* arm = nullptr;
    engine::Animator* animator = nullptr;
    EventProbe* probe = nullptr;
};

}  // namespace animationtest
