#pragma once

#include <memory>
#include <string>

#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

namespace engine {
class Image;
class SceneLoadOperation;
class Text;
}  // namespace engine

// The start-up screen: loads the game scene in the background and shows how far it got as a
// percentage and a fill bar; the engine switches to the game scene once it is ready.
class StartLoadingScreen : public engine::Component {
public:
    static void Describe(engine::Schema<StartLoadingScreen>& s);

    engine::Handle<engine::Text> progress;  // may be empty
    engine::Handle<engine::Image> bar;      // may be empty
    float currentValueProgress = 0.0f;      // the value shown, 0..1
    float targetValueProgress = 0.0f;       // what the load reports, 0..1
    std::string nextSceneName = "Game";

    void Start() override;
    // One frame of the screen: takes the load's progress and moves the shown value towards it.
    void UpdateProgress(float loadProgress);

private:
    // The shown value climbs by at most this much per frame.
    static constexpr float kStepPerFrame = 0.1f;

    engine::Routine LoadAsync();

    std::shared_ptr<engine::SceneLoadOperation> operation;
};
