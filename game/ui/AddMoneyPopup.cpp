/*
 * Builds one tween sequence on the caller's handle: slide to the shown position, activate the
 * object, wait, slide back, deactivate. The steps hold handles rather than raw pointers, so a
 * label destroyed midway turns the remaining ones into no-ops.
 */
#include "game/ui/AddMoneyPopup.h"

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

void AddMoneyPopup::Show(engine::Text& label, int count, float downPosition, float upPosition,
                         engine::SequenceHandle& sequence, engine::Component& owner) {
    label.text = fmt::format("+{}", count);
    // The caller must pass the same handle for the same label; otherwise an earlier sequence would
    // keep writing the same y as the new one.
    if (sequence.IsActive()) {
        sequence.Kill(false);
    }
    auto* rect = label.GetGameObject().GetComponent<engine::RectTransform>();
    if (!rect) {
        return;
    }
    engine::Handle<engine::RectTransform> moved(rect);
    const auto moveY = [moved](float y) {
        return engine::Tweens::To<float>(
            *moved.Get(), [moved] { return moved ? moved->anchoredPosition.y : 0.0f; },
            [moved](const float& value) {
                if (engine::RectTransform* r = moved.Get()) {
                    r->anchoredPosition.y = value;
                }
            },
            y, kSlideSeconds);
    };
    engine::Handle<engine::GameObject> shown(&label.GetGameObject());
    const auto setShown = [shown](bool active) {
        // A restarted label can already be visible, and then the activation step has nothing to
        // change.
        if (engine::GameObject* object = shown.Get(); object && object->ActiveSelf() != active) {
            object->SetActive(active);
        }
    };
    sequence = engine::Tweens::NewSequence();
    sequence.Append(moveY(downPosition))
        .AppendCallback([setShown] { setShown(true); })
        .AppendInterval(kShownSeconds)
        .Append(moveY(upPosition))
        .AppendCallback([setShown] { setShown(false); });
    sequence.SetTarget(owner);
}
