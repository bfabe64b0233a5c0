#pragma once

#include <functional>
#include <vector>

#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/ui/UIManager.h"

namespace engine {
class CanvasGroup;
class GameObject;
}  // namespace engine

// The shared fader on the UI root: fades an element's canvas group in or out, frame by frame in
// real time (so it runs while the game is paused), one fade per group at a time. Every fade makes
// the UI root's group non-interactable while it starts and interactable again when it completes.
class UIDefaultAnimation : public engine::Component {
public:
    // One running fade.
    class AnimationProcess {
    public:
        // Takes effect at once: the root's group stops taking input, the element's opacity jumps to
        // the start value and, fading in from 0, the element's object is activated.
        AnimationProcess(engine::CanvasGroup* mainGroup, engine::CanvasGroup* localGroup, float startValue,
                         float finishValue, float time, std::function<void()> func);

        engine::Handle<engine::CanvasGroup> mainGroup;
        engine::Handle<engine::CanvasGroup> localGroup;
        float startValue = 0.0f;
        float finishValue = 1.0f;
        float time = 0.0f;
        std::function<void()> func;
        float interpolateValue = 0.0f;

        // The group's opacity is exactly the finish value (a destroyed group counts as done).
        bool IsComplete() const;
        // Writes the opacity for the progress so far, then moves the progress on; on completion a
        // fade-out deactivates the element, input comes back and the callback runs.
        void Advance(float unscaledDelta);
    };

    static void Describe(engine::Schema<UIDefaultAnimation>& s);

    std::vector<AnimationProcess> animationProcesses;
    engine::Handle<engine::CanvasGroup> mainCanvasGroup;

    // Fades `obj` in (`state` true) or out over the duration of its kind. Dropped, after its
    // start effects, while another fade runs on the same group.
    void AddProcess(engine::GameObject& obj, bool state, UIManager::EnTypeUI typeUI,
                    std::function<void()> func);
    // Fades only an element fully at the other end: in from opacity 0, out from opacity 1.
    void AddProcessOfNecessity(engine::GameObject& obj, bool state, UIManager::EnTypeUI typeUI);
    // Whether a fade runs on the object's group.
    bool IsFading(const engine::GameObject& obj) const;

    void Awake() override;
    void Update() override;
};
